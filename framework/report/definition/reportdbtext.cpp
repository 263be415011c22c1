/*
 * Describes a column element in words for the user and checks that the lookup query it names
 * exists.
 */
#include "reportdbtext.h"

#include "reportquery.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportDBText)

TReportDBText::TReportDBText(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportDBText::describe() const
{
    // Lookup CLIENTE with field NOME shows as "Campo CLIENTE.NOME".
    const QString field = m_lookup.isEmpty() ? m_dataField : m_lookup + QLatin1Char('.') + m_dataField;
    return m_displayFormat.isEmpty() ? QStringLiteral("Campo %1").arg(field)
                                     : QStringLiteral("Campo %1 (%2)").arg(field, m_displayFormat);
}

std::optional<ValueProblem> TReportDBText::valueProblem() const
{
    // A component of that name that is not a query counts as missing; without an owner there is
    // nowhere to look, so the test is skipped.
    if (!m_lookup.isEmpty() && Owner() && !dynamic_cast<const TReportQuery *>(Owner()->FindComponent(m_lookup)))
        return ValueProblem{QStringLiteral("LookupQuery"),
                            QStringLiteral("LookupQuery = '%1': o relatório não tem essa consulta.").arg(m_lookup)};
    return TReportElement::valueProblem();
}
