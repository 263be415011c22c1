#include "sqlplaceholders.h"

namespace kit {

PositionalSql toPositional(const QString &sql)
{
    PositionalSql result;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            result.text += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            result.text += c;
            continue;
        }
        const bool startsName = c == QLatin1Char(':') && i + 1 < sql.size()
                                && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
                                && (i == 0 || sql.at(i - 1) != QLatin1Char(':'));
        if (!startsName) {
            result.text += c;
            continue;
        }
        int end = i + 1;
        while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
            ++end;
        result.names.append(sql.mid(i + 1, end - i - 1));
        result.text += QLatin1Char('?');
        i = end - 1;
    }
    return result;
}

QString emptyText()
{
    return QStringLiteral(""); // static data: empty, not null
}

} // namespace kit
