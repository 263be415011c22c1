#include "kitroutines.h"

#include <vcl/application.h>
#include <vcl/messagepresenter.h>
#include <vcl/vclexception.h>

void MensErro(const QString &text, bool abort)
{
    if (Application)
        Application->messagePresenter()->showMessage(text, abort);
    if (abort)
        throw EAbort();
}

bool EmptyString(const QString &text)
{
    // Blank when nothing was typed: no letter or digit, and what is there is blanks or the
    // literals of a mask that shows its blank positions.
    bool hasBlank = text.isEmpty();
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return false;
        if (c.isSpace() || c == QLatin1Char('_'))
            hasBlank = true;
    }
    return hasBlank;
}

QString Ajusta(const QString &text, int width)
{
    const QString code = text.trimmed();
    bool numeric = !code.isEmpty();
    // Only the digits a code is made of: other scripts' digits are text like any other.
    for (const QChar c : code)
        numeric = numeric && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (numeric && code.size() < width)
        return QString(width - code.size(), QLatin1Char('0')) + code;
    return code;
}

QString Replicate(const QString &text, int count)
{
    return count <= 0 ? QString() : text.repeated(count);
}
