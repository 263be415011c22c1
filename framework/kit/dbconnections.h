#pragma once

#include <QObject>
#include <vcl/component.h>

// The three connection components of the shared data module. They stand for the one Qt SQL
// connection that dtmDBGeral opens; queries name them in their definitions.
class TADOConnection
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected)
public:
    explicit TADOConnection(TComponent *owner = nullptr);
    QObject *object() override { return this; }
    bool Connected() const;
};

class TIBDatabase
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected)
public:
    explicit TIBDatabase(TComponent *owner = nullptr);
    QObject *object() override { return this; }
    bool Connected() const;
};

class TIBTransaction
    : public QObject
    , public TComponent
{
    Q_OBJECT
public:
    explicit TIBTransaction(TComponent *owner = nullptr);
    QObject *object() override { return this; }
};
