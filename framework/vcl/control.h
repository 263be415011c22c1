#pragma once

#include "component.h"
#include "font.h"

#include <QVariant>

class QWidget;
class TForm;
struct DfmValue;

// What every visual control has, on top of its Qt widget: bounds in the parent's client area,
// a place in the tab order, a colour and a font in the class library's terms, and focus.
class TControl : public TComponent
{
public:
    explicit TControl(TComponent *owner);

    virtual QWidget *widget() = 0;
    const QWidget *widget() const { return const_cast<TControl *>(this)->widget(); }
    QObject *object() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    QString Hint() const;
    void SetHint(const QString &hint);
    // The help topic that F1 opens; 0 leaves it to the control's form.
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    // Order among the windowed siblings in the same parent; -1 for controls that never focus.
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order) { m_tabOrder = order; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool stop);

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont) { m_parentFont = parentFont; }
    // Takes the parent's font where ParentFont is on (fromParent: parentFont is the font of the
    // control's parent), then passes it down to the children.
    void applyFonts(const TFont &parentFont, bool fromParent = false);

    // Gives the focus to the control, activating its form first.
    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    TForm *ParentForm() const;
    TControl *ParentControl() const;

    // Properties every control understands; true when name was one of them.
    virtual bool setControlProperty(const QString &name, const DfmValue &value);
    // A child built by the definition reader is placed into this control's widget.
    virtual QWidget *childParent() { return widget(); }
    void SetParentComponent(TComponent *parent) override;

protected:
    // Paints the colour where the class of control shows it (edits: the text area).
    virtual void applyColor();
    void applyFont();

private:
    friend struct ControlPropertyTable;

    int m_tabOrder = -1;
    bool m_tabStop = true;
    TColor m_color = clBtnFace;
    TFont m_font;
    bool m_parentFont = true;
    int m_helpContext = 0;
    bool m_colorSet = false;
};

TControl *asControl(QObject *object);
