#pragma once

#include "param.h"

#include <QList>
#include <QObject>

// The ordered parameter list of a query; it owns its parameters.
class TParams : public QObject
{
    Q_OBJECT
public:
    explicit TParams(QObject *parent = nullptr);

    int Count() const { return int(m_items.size()); }
    TParam *Items(int index) const { return m_items.at(index); }
    // An unknown name is an error that names the parameter.
    TParam *ParamByName(const QString &name) const;
    TParam *FindParam(const QString &name) const;
    TParam *CreateParam(TFieldType type, const QString &name, TParamType paramType);
    void Clear();
    // Makes this list a copy of source: the same parameters, kinds and values.
    void Assign(const TParams &source);

private:
    QList<TParam *> m_items;
};
