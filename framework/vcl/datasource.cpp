/*
 * Keeps a guarded link to a dataset, reached through typed accessors or as a plain QObject.
 */
#include "datasource.h"

#include "classregistry.h"
#include "dataset.h"

VCL_REGISTER_CLASS(TDataSource)

TDataSource::TDataSource(TComponent *owner)
    : TComponent(owner)
{
}

TDataSet *TDataSource::DataSet() const
{
    return m_dataSet;
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    m_dataSet = dataSet;
}

QObject *TDataSource::dataSetObject() const
{
    return m_dataSet.data();
}

void TDataSource::setDataSetObject(QObject *object)
{
    // An object of another class casts to null, which clears the link.
    m_dataSet = qobject_cast<TDataSet *>(object);
}
