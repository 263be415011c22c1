/*
 * Ties a field to its data set and reads the field's column from that set's current row.
 * SetDataSet() is the one place that registers the field, whether the set comes from the property
 * or from the parent. The text readers go through Value(), which throws unless the field has an
 * open set.
 */
#include "field.h"

#include "classregistry.h"
#include "dataset.h"
#include "vclexception.h"

VCL_REGISTER_CLASS(TField)
VCL_REGISTER_CLASS(TStringField)

TField::TField(TComponent *owner)
    : TComponent(owner)
{
}

TField::~TField()
{
    if (m_dataSet)
        m_dataSet->unregisterField(this);
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Leaves the old set before joining the new one, so the field is registered with one set at a
    // time.
    if (m_dataSet)
        m_dataSet->unregisterField(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->registerField(this);
}

QObject *TField::dataSetObject() const
{
    return m_dataSet;
}

void TField::setDataSetObject(QObject *object)
{
    SetDataSet(qobject_cast<TDataSet *>(object));
}

void TField::SetParentComponent(TComponent *parent)
{
    // A field written inside its data set's object belongs to it; a query hands its inner set.
    QObject *object = parent ? parent->object() : nullptr;
    TDataSet *dataSet = qobject_cast<TDataSet *>(object);
    // A parent that is no data set may still hold one in its Query property; a missing property or
    // another type gives null and ends in the exception below.
    if (!dataSet && object)
        dataSet = object->property("Query").value<TDataSet *>();
    if (!dataSet)
        throw EDefinitionError(QStringLiteral("field %1 must be inside a data set").arg(Name()));
    SetDataSet(dataSet);
}

QVariant TField::Value() const
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(Name()));
    if (!m_dataSet->Active())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_dataSet->objectName()));
    return m_dataSet->currentValue(m_column);
}

QString TField::AsString() const
{
    const QVariant value = Value();
    // Day first: 5 March 2024 reads 05/03/2024. A null date gives empty text.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return value.toString();
}

TStringField::TStringField(TComponent *owner)
    : TField(owner)
{
}

QString TStringField::AsString() const
{
    QString text = TField::AsString();
    // Only trailing spaces go: "AB  " becomes "AB", and an all-blank text becomes empty.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
