/*
 * Prints a text with {page}, {pages}, {date}, {time} and {title} filled in from the report
 * context.
 */
#include "reportsysdata.h"

#include "reportcontext.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportSysData)

TReportSysData::TReportSysData(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportSysData::text(const report::ReportContext &context) const
{
    QString out = m_text;
    // A negative page count prints as a question mark.
    out.replace(QLatin1String("{pages}"), context.pages < 0 ? QStringLiteral("?") : QString::number(context.pages));
    out.replace(QLatin1String("{page}"), QString::number(context.page));
    out.replace(QLatin1String("{date}"), context.now.toString(QStringLiteral("dd/MM/yyyy")));
    out.replace(QLatin1String("{time}"), context.now.toString(QStringLiteral("HH:mm:ss")));
    // The title goes in last, so a title that itself contains "{page}" is printed as written.
    out.replace(QLatin1String("{title}"), context.title);
    return out;
}

QString TReportSysData::describe() const
{
    return QStringLiteral("Sistema \"%1\"").arg(m_text);
}
