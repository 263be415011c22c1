#pragma once

#include "reportelement.h"

// Text about the printing itself: a template where {page}, {pages}, {date}, {time} and {title}
// stand for the page number, the page count, the date and time of emission and the report's
// title ("Página {page} de {pages}"), and {continued} for "(continuação)" on a group header
// repeated at the top of a page (nothing elsewhere).
class TReportSysData : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
public:
    explicit TReportSysData(TComponent *owner = nullptr);
    QString describe() const override;

    // The template.
    QString templateText() const { return m_text; }

private:
    QString m_text;
};
