/*
 * Holds one caption that does not depend on row or page, since elementText() returns it untouched.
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
    QString describe() const override;

    QString caption() const { return m_caption; }

private:
    QString m_caption;
};
