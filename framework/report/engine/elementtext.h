#pragma once

#include <QString>

class TReportBand;
class TReportElement;

namespace report {

struct ReportContext;

// The text an element shows for the row, totals, page and parameters of context: a label its
// caption, a field its column by its display format, an expression its group's or report's
// count or sum, a parameter text or system text its template filled in.
QString elementText(const TReportElement &element, const ReportContext &context);

// Raises the error a sum of the band would show (a total beyond the range), so that a layout
// that draws nothing still stops where the pages would show a wrong number.
void checkTotals(const TReportBand &band, const ReportContext &context);

} // namespace report
