#include "readingsql_p.h"

#include <QRegularExpression>

namespace report {

namespace {

// The statement's own text: literals and quoted names become a blank, comments vanish.
QString codeOf(const QString &sql)
{
    QString code;
    code.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < sql.size(); ++i) {
                if (sql.at(i) == c) {
                    if (i + 1 < sql.size() && sql.at(i + 1) == c)
                        ++i; // a doubled quote stays inside
                    else
                        break;
                }
            }
            code += QLatin1Char(' ');
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            code += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            code += QLatin1Char(' ');
        } else {
            code += c;
        }
    }
    return code;
}

} // namespace

QString whyNotReading(const QString &sql)
{
    QString code = codeOf(sql).trimmed();
    while (code.endsWith(QLatin1Char(';')))
        code = code.chopped(1).trimmed();
    if (code.isEmpty())
        return QStringLiteral("a consulta do relatório está vazia");
    if (code.contains(QLatin1Char(';')))
        return QStringLiteral("a consulta do relatório deve ser um único comando");
    static const QRegularExpression firstWord(QStringLiteral("^\\(*\\s*([A-Za-z]+)"));
    const QString word = firstWord.match(code).captured(1).toUpper();
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH"))
        return QStringLiteral("a consulta do relatório só pode ler os dados (SELECT), não '%1'").arg(word.isEmpty() ? code.left(20) : word);
    return {};
}

} // namespace report
