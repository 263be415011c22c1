#pragma once

#include "reportelement.h"

#include <QStringList>

// Text with the report's parameters: a template where {P_NAME} stands for the value the query
// received ("Período: {P_DTINICIAL} a {P_DTFINAL}"), dates as dd/mm/yyyy. Values maps a value to
// the text to show instead ("T=Todos"); TrimTrailing drops those characters from the end of each
// value first (the "z" that pads a final account code). ListSeparator marks a parameter that holds
// a list ("0005,0006,0011"): its items are shown as "0005, 0006, 0011", as many as fit, then
// "e mais N".
class TReportParamText : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(QStringList Values MEMBER m_values)
    Q_PROPERTY(QString TrimTrailing MEMBER m_trimTrailing)
    Q_PROPERTY(QString ListSeparator MEMBER m_listSeparator)
public:
    explicit TReportParamText(TComponent *owner = nullptr);
    QString describe() const override;

    // The template.
    QString templateText() const { return m_text; }
    QStringList values() const { return m_values; }
    QString trimTrailing() const { return m_trimTrailing; }
    QString listSeparator() const { return m_listSeparator; }

private:
    QString m_text;
    QStringList m_values;
    QString m_trimTrailing;
    QString m_listSeparator;
};
