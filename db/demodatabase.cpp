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
vcl::Result<> build(const QString &path, Content content)
{
    QStringList statements = schemaStatements();
    if (content == Content::SchemaAndDemo)
        statements += demoStatements() + statisticsStatements<Builder>();
    if constexpr (std::is_same_v<Builder, FirebirdBuilder>)
        statements += firebirdReaderStatements();
    // An empty script only comes from a build that lost its resources; never write an empty database.
    if (schemaStatements().isEmpty() || (content == Content::SchemaAndDemo && demoStatements().isEmpty())) {
        return vcl::ResultError(
            QStringLiteral("%1: the schema or demo script is missing from the contabildb resources").arg(path));
    }
    return Builder(path).build(statements);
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

vcl::Result<> createSqliteDemo(const QString &path)
{
    return build<SqliteBuilder>(path, Content::SchemaAndDemo);
}

vcl::Result<> createFirebirdDemo(const QString &path)
{
    return build<FirebirdBuilder>(path, Content::SchemaAndDemo);
}

vcl::Result<> createSqliteSchema(const QString &path)
{
    return build<SqliteBuilder>(path, Content::Schema);
}

vcl::Result<> createFirebirdSchema(const QString &path)
{
    return build<FirebirdBuilder>(path, Content::Schema);
}

} // namespace db
