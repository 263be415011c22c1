#pragma once

#include <QDateTime>
#include <QString>

namespace report {

struct ReportContext;

// What a document file says about itself.
struct DocumentInfo
{
    QString title;
    QString author;  // the report's Author filled in (the company)
    QString subject; // the report's Subject filled in (the period)
    QDateTime created;
};

// A report's Author or Subject filled in: {P_NAME} gives the parameter's value as a page shows
// it (dates as dd/mm/yyyy, texts without trailing blanks), {QUERY.COLUMN} the column of the
// lookup query's first row; anything else stays as written.
QString documentText(const QString &text, const ReportContext &context);

} // namespace report
