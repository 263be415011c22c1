#include "demodatabase.h"

#include "firebirdbuilder.h"
#include "sqlitebuilder.h"
#include "sqlscript.h"

#include <QRegularExpression>

#include <type_traits>

namespace db {

namespace {

enum class Content { Schema, SchemaAndDemo };

// The planner's statistics once the rows are in, so that a fresh database reads the report's
// rows in the order of its index as a loaded one does (without them SQLite guesses and may sort).
template<typename Builder>
QStringList statisticsStatements()
{
    if constexpr (std::is_same_v<Builder, FirebirdBuilder>) {
        // Firebird measured each index when it was created, over the empty tables.
        static const QRegularExpression createIndex(QStringLiteral("^CREATE INDEX (\\w+)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        QStringList statements;
        for (const QString &statement : schemaStatements()) {
            const QRegularExpressionMatch match = createIndex.match(statement);
            if (match.hasMatch())
                statements.append(QStringLiteral("SET STATISTICS INDEX ") + match.captured(1));
        }
        return statements;
    } else {
        return {QStringLiteral("ANALYZE")};
    }
}

template<typename Builder>
bool build(const QString &path, Content content, QString *error)
{
    QString ignored;
    QString *message = error ? error : &ignored;
    QStringList statements = schemaStatements();
    if (content == Content::SchemaAndDemo)
        statements += demoStatements() + statisticsStatements<Builder>();
    if constexpr (std::is_same_v<Builder, FirebirdBuilder>)
        statements += firebirdReaderStatements();
    // An empty script only comes from a build that lost its resources; never write an empty database.
    if (schemaStatements().isEmpty() || (content == Content::SchemaAndDemo && demoStatements().isEmpty())) {
        *message = QStringLiteral("%1: the schema or demo script is missing from the contabildb resources").arg(path);
        return false;
    }
    return Builder(path).build(statements, message);
}

} // namespace

QStringList schemaStatements()
{
    static const QStringList statements = SqlScript::fromResource(QStringLiteral("schema.sql"));
    return statements;
}

QStringList demoStatements()
{
    static const QStringList statements = SqlScript::fromResource(QStringLiteral("demo.sql"));
    return statements;
}

QStringList firebirdReaderStatements()
{
    static const QStringList statements = SqlScript::fromResource(QStringLiteral("firebird-readers.sql"));
    return statements;
}

bool createSqliteDemo(const QString &path, QString *error)
{
    return build<SqliteBuilder>(path, Content::SchemaAndDemo, error);
}

bool createFirebirdDemo(const QString &path, QString *error)
{
    return build<FirebirdBuilder>(path, Content::SchemaAndDemo, error);
}

bool createSqliteSchema(const QString &path, QString *error)
{
    return build<SqliteBuilder>(path, Content::Schema, error);
}

bool createFirebirdSchema(const QString &path, QString *error)
{
    return build<FirebirdBuilder>(path, Content::Schema, error);
}

} // namespace db
