/*
 * Gives each report action its fixed lower-case word.
 */
#include "reportaction.h"

namespace report {

QString actionName(ReportAction action)
{
    switch (action) {
    case ReportAction::Print: return QStringLiteral("print");
    case ReportAction::Preview: return QStringLiteral("preview");
    case ReportAction::SaveAs: return QStringLiteral("save");
    case ReportAction::Edit: return QStringLiteral("edit");
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about an action not handled.
    return QString();
}

} // namespace report
