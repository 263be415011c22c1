#pragma once

#include "reportelement.h"

// A count of rows, or a sum of a column, over the band's group (on a group footer) or over
// the whole report (on the summary, or with Scope = esReport).
class TReportExpr : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(TExprFunction Function MEMBER m_function)
    Q_PROPERTY(TExprScope Scope MEMBER m_scope)
    Q_PROPERTY(QString DataField MEMBER m_dataField)
    Q_PROPERTY(QString DisplayFormat MEMBER m_displayFormat)
public:
    enum TExprFunction { efCount, efSum };
    Q_ENUM(TExprFunction)
    enum TExprScope { esBand, esReport };
    Q_ENUM(TExprScope)

    explicit TReportExpr(TComponent *owner = nullptr);
    QString describe() const override;

    TExprFunction function() const { return m_function; }
    TExprScope scope() const { return m_scope; }
    QString dataField() const { return m_dataField; }
    QString displayFormat() const { return m_displayFormat; }

private:
    TExprFunction m_function = efCount;
    TExprScope m_scope = esBand;
    QString m_dataField;
    QString m_displayFormat;
};
