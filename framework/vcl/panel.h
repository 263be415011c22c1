/*
 * Declares a framed container that is both a QFrame and a TControl, with a caption and two bevel
 * settings.
 */
#pragma once

#include "control.h"

#include <QFrame>

/* QFrame stays first because moc requires the QObject base to lead. */
class TPanel
    : public QFrame
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TPanelBevel BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(TPanelBevel BevelInner MEMBER m_bevelInner)
public:
    enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TPanelBevel)

    explicit TPanel(TComponent *owner);
    QWidget *widget() override { return this; }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    TPanelBevel m_bevelOuter = bvRaised;
    /* The property writes this field directly through MEMBER; no setter runs, unlike for
       BevelOuter. */
    TPanelBevel m_bevelInner = bvNone;
};
