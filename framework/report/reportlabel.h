/*
 * Declares a report element that holds a caption, exposed as a Qt property so it can be set by
 * name.
 */
#pragma once

#include "reportelement.h"

// Fixed text.
class TReportLabel : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
public:
    explicit TReportLabel(TComponent *owner = nullptr);
    QString text(const report::ReportContext &context) const override;
    QString describe() const override;

private:
    QString m_caption;
};
