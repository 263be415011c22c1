/*
 * Compares the column names a report definition uses with the columns its queries returned, and
 * raises EDefinitionError at the first mismatch. checkDataFields walks the bands and their
 * elements in definition order. unknownColumn builds the message and does not return, so a name
 * that passes its test just falls through to the next one. Names are upper-cased before the
 * search, so the keys of the column hashes must be upper case.
 */
#include "datafieldcheck_p.h"

#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportexpr.h>
#include <report/definition/reportquery.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

[[noreturn]] void unknownColumn(const TReport &report, const QString &element, const char *property,
                                const QString &column, const QString &query)
{
    throw EDefinitionError(
        QStringLiteral("Definição de relatório inválida: %1: %2: %3 = '%4': a consulta %5 não tem essa coluna.")
            .arg(report.Name(), element, QLatin1String(property), column, query));
}

} // namespace

void checkDataFields(const TReport &report, const QHash<QString, int> &columns,
                     const QHash<QString, QHash<QString, int>> *lookupColumns)
{
    // Used in messages alone; a report without a data set is still checked, with an empty query
    // name in the error.
    const QString mainQuery = report.dataSet() ? report.dataSet()->Name() : QString();
    for (const TReportBand *band : report.bands()) {
        if (band->bandType() == TReportBand::rbGroupHeader && !columns.contains(band->expression().toUpper()))
            unknownColumn(report, band->Name(), "Expression", band->expression(), mainQuery);
        for (const TReportElement *element : band->elements()) {
            if (const auto *field = qobject_cast<const TReportDBText *>(element)) {
                if (field->lookupQuery().isEmpty()) {
                    if (!columns.contains(field->dataField().toUpper()))
                        unknownColumn(report, field->Name(), "DataField", field->dataField(), mainQuery);
                } else if (lookupColumns) {
                    const auto of = lookupColumns->constFind(field->lookupQuery().toUpper());
                    // A lookup query that is absent from the hash is passed over; the error is for
                    // a query that is there but lacks the column.
                    if (of != lookupColumns->constEnd() && !of->contains(field->dataField().toUpper()))
                        unknownColumn(report, field->Name(), "DataField", field->dataField(), field->lookupQuery());
                }
            } else if (const auto *expr = qobject_cast<const TReportExpr *>(element)) {
                // A count reads no column, so its DataField is not looked at.
                if (expr->function() == TReportExpr::efSum && !columns.contains(expr->dataField().toUpper()))
                    unknownColumn(report, expr->Name(), "DataField", expr->dataField(), mainQuery);
            }
        }
    }
}

} // namespace report
