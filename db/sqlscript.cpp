#include "sqlscript.h"

#include <QFile>

// Kept outside namespace db because Q_INIT_RESOURCE declares a global function and does not work
// inside a namespace.
static void initDbResources()
{
    // The resources live in a static library: referencing them keeps the linker from dropping them.
    Q_INIT_RESOURCE(db);
}

namespace db {

namespace {

using Kind = kit::SqlToken::Kind;

// Only blanks, or a "--" comment, between here and the end of the line.
bool restOfLineIsBlank(QStringView text, const QList<kit::SqlToken> &tokens, qsizetype from)
{
    for (qsizetype i = from; i < tokens.size(); ++i) {
        const kit::SqlToken &token = tokens.at(i);
        if (token.kind == Kind::Space) {
            if (token.in(text).contains(QLatin1Char('\n')))
                return true;
            continue;
        }
        return token.kind == Kind::Comment && token.in(text).startsWith(QLatin1String("--"));
    }
    // The end of the text counts as the end of a line, so a last statement needs no line break
    // after its semicolon.
    return true;
}

} // namespace

vcl::Result<QStringList> SqlScript::split(const QString &text, kit::SqlDialect dialect)
{
    const auto tokens = kit::scanSql(text, dialect);
    if (!tokens)
        return vcl::ResultError(tokens.error());
    QStringList statements;
    QString current;
    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        current.clear();
    };
    for (qsizetype i = 0; i < tokens->size(); ++i) {
        const kit::SqlToken &token = tokens->at(i);
        const QStringView piece = token.in(text);
        switch (token.kind) {
        case Kind::Comment:
            if (piece.startsWith(QLatin1String("/*")))
                current += QLatin1Char(' ');
            break;
        case Kind::Semicolon:
            if (restOfLineIsBlank(text, *tokens, i + 1))
                finish();
            else
                current += piece;
            break;
        case Kind::Space:
            // Windows line ends become plain ones.
            current += piece.toString()
                           .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                           .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            break;
        default: current += piece; break;
        }
    }
    finish();
    return statements;
}

QStringList SqlScript::fromResource(const QString &name)
{
    initDbResources();
    QFile file(QStringLiteral(":/contabildb/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("contabildb: script resource %s is missing", qPrintable(file.fileName()));
        return {};
    }
    const auto statements = split(QString::fromUtf8(file.readAll()));
    if (!statements) {
        qWarning("contabildb: script resource %s cannot be read: %s", qPrintable(file.fileName()),
                 qPrintable(statements.error()));
        return {};
    }
    return *statements;
}

} // namespace db
