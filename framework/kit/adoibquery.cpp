#include "adoibquery.h"

#include "dtmdbgeral.h"
#include "readingpath.h"
#include "sqldialect.h"

#include <vcl/classregistry.h>
#include <vcl/dataset.h>
#include <vcl/field.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

VCL_REGISTER_CLASS(TADOIBQuery)

TADOIBQuery::TADOIBQuery(TComponent *owner)
    : TComponent(owner)
    , m_query(new TDataSet(this))
    , m_params(new TParams(this))
{
    m_query->setParent(this);
    m_query->SetName(QStringLiteral("Query"));
    m_query->setProvider([this](QStringList &columns, TDataSetRows &rows) { fetch(columns, rows); });
}

// Defined here because the header only forward-declares ReadingPath, and the unique_ptr needs the
// complete type to delete it.
TADOIBQuery::~TADOIBQuery() = default;

QObject *TADOIBQuery::newItem(const QString &collection)
{
    // Only the parameter list takes items; constraints are accepted empty.
    if (collection == QLatin1String("Params"))
        return m_params->CreateParam(TParam::ftUnknown, QString(), TParam::ptUnknown);
    return nullptr;
}

QStringList TADOIBQuery::paramNames() const
{
    QStringList names;
    for (int i = 0; i < m_params->Count(); ++i)
        names.append(m_params->Items(i)->Name());
    return names;
}

TParam *TADOIBQuery::ParamByName(const QString &name) const
{
    return m_params->ParamByName(name);
}

TField *TADOIBQuery::FieldByName(const QString &name) const
{
    return m_query->FieldByName(name);
}

QStringList TADOIBQuery::activeSQL() const
{
    // The position in the list tells the dialects apart, so the default text must stay first and
    // the others in this order.
    return kit::activeText({m_sql, m_sqlOracle, m_sqlMssql, m_sqlIb});
}

void TADOIBQuery::Open()
{
    m_query->Open();
}

void TADOIBQuery::Close()
{
    m_query->Close();
}

bool TADOIBQuery::Active() const
{
    return m_query->Active();
}

void TADOIBQuery::SetActive(bool active)
{
    m_query->SetActive(active);
}

bool TADOIBQuery::IsEmpty() const
{
    return m_query->IsEmpty();
}

kit::ReadingPath &TADOIBQuery::readingPath()
{
    // The QPointer turns null when the data module is destroyed, so a new module is noticed even
    // at the old address.
    if (!m_path || m_pathConnection != dtmDBGeral) {
        m_path = std::make_unique<kit::ReadingPath>(dtmDBGeral, Name());
        m_pathConnection = dtmDBGeral;
    }
    return *m_path;
}

void TADOIBQuery::fetch(QStringList &columns, TDataSetRows &rows)
{
    if (!dtmDBGeral)
        throw EDatabaseError(
            QStringLiteral("Não foi possível consultar o banco de dados: não há conexão aberta (%1).").arg(Name()));
    kit::ReadingPath &path = readingPath();
    path.setName(Name());
    kit::ReadStatus status = path.setText(activeSQL().join(QLatin1Char('\n')));
    if (status) {
        const vcl::Result<QVector<QVariant>> values = path.valuesFrom(*m_params);
        if (!values)
            throw EDatabaseError(values.error());
        status = path.readAll(*values, &columns, &rows);
    }
    if (!status)
        throw EDatabaseError(status.message);
}
