#pragma once

#include "reportelement.h"

#include <QStringList>

// Text with the report's parameters: a template where {P_NAME} stands for the value the query
// received ("Período: {P_DTINICIAL} a {P_DTFINAL}"), dates as dd/mm/yyyy. Values maps a value to
// the text to show instead ("T=Todos"); TrimTrailing drops those characters from the end of each
// value first (the "z" that pads a final account code).
class TReportParamText : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(QStringList Values MEMBER m_values)
    Q_PROPERTY(QString TrimTrailing MEMBER m_trimTrailing)
public:
    explicit TReportParamText(TComponent *owner = nullptr);
    QString describe() const override;

    // The template.
    QString templateText() const { return m_text; }
    QStringList values() const { return m_values; }
    QString trimTrailing() const { return m_trimTrailing; }

private:
    QString m_text;
    QStringList m_values;
    QString m_trimTrailing;
};
