#pragma once

#include <QString>
#include <Qt>
#include <optional>

namespace host {

// A key as a script names it: "Tab", "Backtab", "Enter", "Escape", "Delete", "Backspace",
// "Down", "Up", "PgUp", "PgDn", "F1".."F12", a single character, each optionally after "Alt+", "Ctrl+" or
// "Shift+" ("Alt+X", "Ctrl+Shift+Delete").
struct ScriptKey
{
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

std::optional<ScriptKey> parseKey(const QString &text);

} // namespace host
