/*
 * Runs the queries of a report other than its data set and keeps, under each query's upper-case
 * name, its column indexes and its first row if it has one. Both read overloads go through
 * readLookups, which binds the main query's values to a lookup's declared parameters, builds a
 * cursor on them and takes one row from it.
 */
#include "reportlookups.h"

#include "reportcursor_p.h"

#include <kit/statementcancel.h>
#include <optional>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>

namespace report {

namespace {

// A lookup query takes its parameters from the main query's values of the same names.
TParams *lookupValues(const TReportQuery &lookup, const TParams &values, TParams *into)
{
    const TParams *declared = lookup.declaredParams();
    for (int i = 0; i < declared->Count(); ++i) {
        const TParam *param = declared->Items(i);
        TParam *copy = into->CreateParam(param->DataType(), param->Name(), param->ParamType());
        // A declared parameter with no namesake in values is still created, but no value is set on
        // it here.
        if (const TParam *value = values.FindParam(param->Name()))
            copy->SetAsVariant(value->Value());
    }
    return into;
}

} // namespace

namespace {

ReportLookups readLookups(const TReport &report, const TParams &values, kit::ReadingConnection *connection,
                          kit::StatementCancel *cancel)
{
    ReportLookups lookups;
    const TReportQuery *main = report.dataSet();
    for (const TReportQuery *query : report.queries()) {
        if (query == main)
            continue;
        // Looked at before each query: a cancelled read raises nothing here and returns the
        // lookups gathered so far.
        if (cancel && cancel->isCancelled())
            break;
        TParams bound;
        lookupValues(*query, values, &bound);
        std::optional<ReportCursor> cursor;
        if (connection)
            cursor.emplace(*query, bound, *connection, cancel);
        else
            cursor.emplace(*query, bound);
        QVector<QVariant> row;
        const QString name = query->Name().toUpper();
        // Stored before the first fetch, so a query that gives no row still has its columns here
        // and is absent only from rows.
        lookups.columns.insert(name, cursor->columns());
        if (cursor->next(&row))
            lookups.rows.insert(name, row);
    }
    return lookups;
}

} // namespace

ReportLookups ReportLookups::read(const TReport &report, const TParams &values)
{
    return readLookups(report, values, nullptr, nullptr);
}

ReportLookups ReportLookups::read(const TReport &report, const TParams &values, kit::ReadingConnection &connection,
                                  kit::StatementCancel &cancel)
{
    return readLookups(report, values, &connection, &cancel);
}

} // namespace report
