#pragma once

#include "reportelement.h"

// A column of the current row (or of a lookup query's first row), by a display format.
class TReportDBText : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString DataField MEMBER m_dataField)
    Q_PROPERTY(QString DisplayFormat MEMBER m_displayFormat)
    Q_PROPERTY(QString LookupQuery MEMBER m_lookup)
    // The column's heading in a file of rows (CSV, HTML); empty: the caption printed above it.
    Q_PROPERTY(QString ExportHeading MEMBER m_exportHeading)
public:
    explicit TReportDBText(TComponent *owner = nullptr);
    QString describe() const override;

    QString dataField() const { return m_dataField; }
    QString lookupQuery() const { return m_lookup; }
    QString displayFormat() const { return m_displayFormat; }
    QString exportHeading() const { return m_exportHeading; }

    std::optional<ValueProblem> valueProblem() const override;

private:
    QString m_dataField;
    QString m_displayFormat;
    QString m_lookup;
    QString m_exportHeading;
};
