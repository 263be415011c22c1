/*
 * Expands the pattern in one left-to-right pass, so a %s inside an argument's text is copied as it
 * stands and not expanded again.
 */
#include "vclformat.h"

QString Format(const QString &pattern, const QStringList &arguments)
{
    QString result;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern.at(i + 1);
            if (kind == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
            if (kind == QLatin1Char('s')) {
                // Past the end of the list value() gives an empty string, so surplus %s markers
                // vanish.
                result += arguments.value(next++);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
