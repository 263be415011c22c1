/*
 * A group box that is both Qt widget and component, with its Caption stored directly as the title.
 */
#pragma once

#include "control.h"

#include <QGroupBox>

class TGroupBox
    : public QGroupBox
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_CLASSINFO("event:OnExit", "QObject*")
    Q_CLASSINFO("event:OnEnter", "QObject*")
public:
    explicit TGroupBox(TComponent *owner);
    QWidget *widget() override { return this; }
};
