/*
 * A non-visual component that points at a data set and carries two flags, published as Qt
 * properties, with the data set passed through them as a plain QObject.
 */
#pragma once

#include "component.h"

#include <QObject>
#include <QPointer>

class TDataSet;

class TDataSource
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QObject *DataSet READ dataSetObject WRITE setDataSetObject)
    Q_PROPERTY(bool Enabled MEMBER m_enabled)
    Q_PROPERTY(bool AutoEdit MEMBER m_autoEdit)
public:
    explicit TDataSource(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *dataSet);

private:
    QObject *dataSetObject() const;
    void setDataSetObject(QObject *object);

    /* QPointer turns null when the data set is destroyed. */
    QPointer<TDataSet> m_dataSet;
    bool m_enabled = true;
    bool m_autoEdit = true;
};
