/*
 * Judges a text by its first character alone, so "-5" gets the apostrophe while "a=1" and an empty
 * text stay unchanged.
 */
#include "formulaguard.h"

namespace report {

bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return true;
    default: return false;
    }
}

QString guardedAgainstFormula(const QString &text)
{
    return looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

} // namespace report
