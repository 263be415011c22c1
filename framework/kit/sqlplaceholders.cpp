#include "sqlplaceholders.h"

namespace kit {

vcl::Result<PositionalSql> toPositional(const QString &sql, SqlDialect dialect)
{
    const auto tokens = scanSql(sql, dialect);
    if (!tokens)
        return vcl::ResultError(tokens.error());
    PositionalSql result;
    result.text.reserve(sql.size());
    for (const SqlToken &token : *tokens) {
        const QStringView text = token.in(sql);
        switch (token.kind) {
        case SqlToken::Kind::Parameter:
            result.names.append(text.mid(1).toString());
            result.text += QLatin1Char('?');
            break;
        case SqlToken::Kind::Comment:
            // Oracle reads a hint from a comment that opens with '+'; every other comment is a blank.
            if (dialect == SqlDialect::Oracle && text.startsWith(QLatin1String("/*+")))
                result.text += text;
            else
                result.text += QLatin1Char(' ');
            break;
        default: result.text += text; break;
        }
    }
    return result;
}

QString emptyText()
{
    return QStringLiteral(""); // static data: empty, not null
}

} // namespace kit
