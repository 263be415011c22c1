#pragma once

#include <QString>

namespace report {

// What the user asked of a report.
enum class ReportAction { Print, Preview, SaveAs, Edit };

// "print", "preview", "save", "edit": the action's name in transcripts and logs.
QString actionName(ReportAction action);

} // namespace report
