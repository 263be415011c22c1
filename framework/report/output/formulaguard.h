#pragma once

#include <QString>

namespace report {

// Whether a spreadsheet would take text beginning this way for a formula (=, +, -, @, a tab
// or a carriage return at the start).
bool looksLikeFormula(const QString &text);

// The text as a spreadsheet shows it as text: a formula-looking text gets an apostrophe in
// front, as a spreadsheet user types one to keep a cell a text.
QString guardedAgainstFormula(const QString &text);

} // namespace report
