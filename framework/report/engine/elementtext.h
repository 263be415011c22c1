#pragma once

#include <QString>
#include <functional>

class TReportBand;
class TReportElement;
class TReportParamText;

namespace report {

struct ReportContext;

// The text an element shows for the row, totals, page and parameters of context: a label its
// caption, a field its column by its display format, an expression its group's or report's
// count or sum, a parameter text or system text its template filled in.
QString elementText(const TReportElement &element, const ReportContext &context);

// The text of a parameter text whose list does not fit: as many of the list's first items as
// fits accepts, then "e mais N" ("Históricos: 0005, 0006 e mais 3"); empty when not even one
// item fits or the element shows no list.
QString fittedListText(const TReportParamText &element, const ReportContext &context,
                       const std::function<bool(const QString &)> &fits);

// Raises the error a sum of the band would show (a total beyond the range), so that a layout
// that draws nothing still stops where the pages would show a wrong number.
void checkTotals(const TReportBand &band, const ReportContext &context);

} // namespace report
