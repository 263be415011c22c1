#pragma once

#include "component.h"

#include <QObject>

// A container of non-visual components that definitions reach by name
// ("dtmDBGeral.adcGeral"); it registers itself with the application.
class TDataModule
    : public QObject
    , public TComponent
{
    Q_OBJECT
public:
    explicit TDataModule(TComponent *owner = nullptr);
    ~TDataModule() override;
    QObject *object() override { return this; }
};
