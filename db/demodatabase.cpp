#include "demodatabase.h"

#include "firebirdbuilder.h"
#include "sqlitebuilder.h"
#include "sqlscript.h"

#include <type_traits>

namespace db {

namespace {

enum class Content { Schema, SchemaAndDemo };

template<typename Builder>
bool build(const QString &path, Content content, QString *error)
{
    QString ignored;
    QString *message = error ? error : &ignored;
    QStringList statements = schemaStatements();
    if (content == Content::SchemaAndDemo)
        statements += demoStatements();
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
