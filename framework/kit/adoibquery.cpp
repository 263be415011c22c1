#include "adoibquery.h"

#include "dtmdbgeral.h"
#include "sqldialect.h"
#include "sqlplaceholders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
    m_query->setProvider([this](QStringList &columns, QVector<QVector<QVariant>> &rows) { fetch(columns, rows); });
}

QObject *TADOIBQuery::newItem(const QString &collection)
{
    // Only the parameter list takes items; constraints are accepted empty.
    if (collection == QLatin1String("Params"))
        return m_params->CreateParam(ftUnknown, QString(), ptUnknown);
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

void TADOIBQuery::fetch(QStringList &columns, QVector<QVector<QVariant>> &rows)
{
    if (!dtmDBGeral || !dtmDBGeral->isOpen())
        throw EDatabaseError(QStringLiteral("%1: the database is not connected").arg(Name()));
    const kit::PositionalSql statement = kit::toPositional(activeSQL().join(QLatin1Char('\n')));
    QSqlQuery query(dtmDBGeral->database());
    query.setForwardOnly(true);
    if (!query.prepare(statement.text))
        throw EDatabaseError(QStringLiteral("%1: %2").arg(Name(), query.lastError().text()));
    for (const QString &name : statement.names) {
        TParam *param = m_params->FindParam(name);
        if (!param)
            throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(Name(), name));
        QVariant value = param->Value();
        // A text parameter never goes out as a null: drivers bind a null QString as NULL.
        const bool textual = param->DataType() == ftString || param->DataType() == ftUnknown
                             || value.typeId() == QMetaType::QString;
        if (textual && (value.isNull() || value.toString().isNull()))
            value = kit::emptyText();
        query.addBindValue(value);
    }
    if (!query.exec())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(Name(), query.lastError().text()));
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i).toUpper());
    const int count = record.count();
    while (query.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = query.value(i);
        rows.append(std::move(row));
    }
    if (query.lastError().isValid())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(Name(), query.lastError().text()));
}
