/*
 * Parses key names such as "Ctrl+F5" into a Qt key and its modifiers, ignoring case. parseKey
 * splits the text at the plus signs and takes the last part as the key, which namedKey resolves,
 * and the parts before it as modifiers. An unknown part rejects the whole text, so no partial
 * result comes back.
 */
#include "scriptkey.h"

#include <QStringList>

namespace host {

namespace {

std::optional<Qt::Key> namedKey(const QString &name)
{
    struct Named
    {
        const char *name;
        Qt::Key key;
    };
    static const Named keys[] = {
        {"Tab", Qt::Key_Tab},           {"Backtab", Qt::Key_Backtab},
        {"Enter", Qt::Key_Return},      {"Return", Qt::Key_Return},
        {"Escape", Qt::Key_Escape},     {"Esc", Qt::Key_Escape},
        {"Delete", Qt::Key_Delete},     {"Backspace", Qt::Key_Backspace},
        {"Down", Qt::Key_Down},         {"Up", Qt::Key_Up},
        {"Left", Qt::Key_Left},         {"Right", Qt::Key_Right},
        {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
        {"Space", Qt::Key_Space},       {"PgUp", Qt::Key_PageUp},
        {"PageUp", Qt::Key_PageUp},     {"PgDn", Qt::Key_PageDown},
        {"PageDown", Qt::Key_PageDown},
    };
    for (const Named &named : keys) {
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.key;
    }
    // The length test leaves a lone "F" to the letter branch below.
    if (name.size() >= 2 && (name.at(0) == QLatin1Char('F') || name.at(0) == QLatin1Char('f'))) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        // Qt numbers the function keys consecutively: "F5" gives Qt::Key_F1 + 4, which is
        // Qt::Key_F5. "F13" matches nothing and ends as nullopt.
        if (ok && number >= 1 && number <= 12)
            return Qt::Key(Qt::Key_F1 + number - 1);
    }
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        // Qt's key codes for A to Z and 0 to 9 equal the upper-case character codes, so "x"
        // becomes 0x58, Qt::Key_X.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return Qt::Key(c.unicode());
    }
    return std::nullopt;
}

} // namespace

std::optional<ScriptKey> parseKey(const QString &text)
{
    // Empty text splits into one empty part, so the check below rejects it too, and takeLast has a
    // part to take.
    QStringList parts = text.split(QLatin1Char('+'));
    // "Ctrl++" would name the plus key; scripts have no use for it.
    if (parts.contains(QString()))
        return std::nullopt;
    ScriptKey parsed;
    const QString keyName = parts.takeLast();
    for (const QString &modifier : std::as_const(parts)) {
        if (modifier.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            parsed.modifiers |= Qt::AltModifier;
        else if (modifier.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            parsed.modifiers |= Qt::ControlModifier;
        else if (modifier.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            parsed.modifiers |= Qt::ShiftModifier;
        else
            return std::nullopt;
    }
    const std::optional<Qt::Key> key = namedKey(keyName);
    if (!key)
        return std::nullopt;
    parsed.key = *key;
    return parsed;
}

} // namespace host
