#pragma once

#include "control.h"

#include <QToolButton>

// A flat tool button that never takes the focus, so pressing it leaves the focus (and the
// pending exit of the focused control) where it is.
class TSpeedButton
    : public QToolButton
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QByteArray Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Flat MEMBER m_flat)
    Q_CLASSINFO("event:OnClick", "QObject*")
public:
    explicit TSpeedButton(TComponent *owner);
    QWidget *widget() override { return this; }

    QByteArray Glyph() const { return m_glyph; }
    void SetGlyph(const QByteArray &data);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    void Loaded() override;
    // Presses the button as a click would (runs the click handler directly).
    virtual void Click();

protected:
    // Called by a user's click, through the dispatcher.
    virtual void userClicked();

private:
    void updateIcon();
    QByteArray m_glyph;
    int m_numGlyphs = 1;
    bool m_flat = false;
};
