#include "control.h"

#include "dfmvalue_p.h"
#include "form.h"
#include "vclexception.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

TControl::TControl(TComponent *owner)
    : TComponent(owner)
{
}

QObject *TControl::object()
{
    return widget();
}

int TControl::Left() const
{
    return widget()->x();
}
int TControl::Top() const
{
    return widget()->y();
}
int TControl::Width() const
{
    return widget()->width();
}
int TControl::Height() const
{
    return widget()->height();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    widget()->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const
{
    return widget()->isEnabled();
}
void TControl::SetEnabled(bool enabled)
{
    widget()->setEnabled(enabled);
}

bool TControl::Visible() const
{
    // isHidden() gives the control's own setting. isVisible() would also be false while a parent
    // or the form is not yet shown.
    return !widget()->isHidden();
}

void TControl::SetVisible(bool visible)
{
    widget()->setVisible(visible);
}

QString TControl::Hint() const
{
    return widget()->toolTip();
}
void TControl::SetHint(const QString &hint)
{
    widget()->setToolTip(hint);
}

void TControl::SetTabStop(bool stop)
{
    m_tabStop = stop;
    // A widget with NoFocus, such as a label, must stay unfocusable whatever TabStop says. For the
    // others, StrongFocus takes the focus by Tab and by click, while ClickFocus leaves only the
    // click.
    if (widget()->focusPolicy() != Qt::NoFocus)
        widget()->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetColor(TColor color)
{
    m_color = color;
    // Until this flag is set applyColor does nothing, so a control that was never given a colour
    // keeps the palette it inherits, although Color() already answers clBtnFace.
    m_colorSet = true;
    applyColor();
}

void TControl::SetFont(const TFont &font)
{
    m_font = font;
    // A font set directly ends the link to the parent, so a later applyFonts keeps this one
    // instead of overwriting it with the parent's.
    m_parentFont = false;
    applyFont();
}

void TControl::applyFonts(const TFont &parentFont, bool fromParent)
{
    // A control on its parent's font has it already: Qt passes a widget's font and palette down
    // to its children. Setting them again on every child would make each parent's change run
    // over all of its descendants once more.
    if (fromParent && m_parentFont)
        m_font = parentFont;
    else
        applyFont();
    // m_font is by now the font in effect, inherited or own, so it is the right one to hand down.
    // If a form has Height -11, a panel with ParentFont on copies -11 and passes it on, while an
    // edit inside it with its own Height -16 applies -16 and passes that to its children. Children
    // that are plain widgets are skipped here.
    for (QObject *child : widget()->children()) {
        if (TControl *control = asControl(child))
            control->applyFonts(m_font, true);
    }
}

void TControl::applyOwnFont()
{
    if (!m_parentFont)
        applyFont();
}

void TControl::applyFont()
{
    widget()->setFont(m_font.toQFont());
    // The change starts from the widget's current palette so that the other roles, such as the
    // Window colour set by applyColor, survive.
    QPalette palette = widget()->palette();
    const QColor text = vcl::toQColor(m_font.Color);
    // Only the Active and Inactive groups get the font colour. The Disabled group is left alone so
    // that a disabled control still shows its greyed text.
    palette.setColor(QPalette::Active, QPalette::WindowText, text);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
    palette.setColor(QPalette::Active, QPalette::Text, text);
    palette.setColor(QPalette::Inactive, QPalette::Text, text);
    widget()->setPalette(palette);
}

void TControl::applyColor()
{
    if (!m_colorSet)
        return;
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Window, vcl::toQColor(m_color));
    widget()->setPalette(palette);
}

void TControl::SetParentComponent(TComponent *parent)
{
    TControl *container = dynamic_cast<TControl *>(parent);
    if (!container)
        throw EDefinitionError(
            QStringLiteral("%1 cannot hold the control %2").arg(parent ? parent->Name() : QString(), Name()));
    // A widget that was never shown nor hidden shows with its parent: no show() needed
    // (which would polish it now, before its properties are set).
    widget()->setParent(container->childParent());
}

bool TControl::CanFocus() const
{
    const QWidget *w = widget();
    // isVisible() needs every ancestor to be shown too, so this is stricter than SetFocus, which
    // looks only at the control's own hidden state and ignores the focus policy.
    return w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus()
{
    QWidget *w = widget();
    if (!w->isEnabled() || w->isHidden())
        throw Exception(
            QStringLiteral("Não é possível dar o foco a uma janela desabilitada ou invisível (%1).").arg(Name()));
    if (TForm *form = ParentForm())
        form->activate();
    w->setFocus(Qt::OtherFocusReason);
}

bool TControl::Focused() const
{
    return widget()->hasFocus();
}

TForm *TControl::ParentForm() const
{
    // The walk starts at the parent, so a form does not find itself, and it passes through widgets
    // that are not controls. The result is null when no form is above.
    for (QWidget *w = widget()->parentWidget(); w; w = w->parentWidget()) {
        if (TForm *form = qobject_cast<TForm *>(w))
            return form;
    }
    return nullptr;
}

TControl *TControl::ParentControl() const
{
    for (QWidget *w = widget()->parentWidget(); w; w = w->parentWidget()) {
        if (TControl *control = asControl(w))
            return control;
    }
    return nullptr;
}

namespace {

// Takes the identifiers True and False in any case and nothing else: a number such as 1 throws
// instead of counting as true.
bool boolValue(const DfmValue &value, const QString &name)
{
    if (value.kind == DfmValue::Kind::Ident) {
        if (value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw EDefinitionError(QStringLiteral("property %1 needs True or False, not %2").arg(name, value.describe()));
}

int intValue(const DfmValue &value, const QString &name)
{
    if (value.kind != DfmValue::Kind::Integer)
        throw EDefinitionError(QStringLiteral("property %1 needs a number, not %2").arg(name, value.describe()));
    return int(value.integer);
}

// A number is taken as the colour value itself and an identifier is looked up by name. An unknown
// name falls through to the same exception as a value of the wrong kind.
TColor colorValue(const DfmValue &value, const QString &name)
{
    TColor color = 0;
    if (value.kind == DfmValue::Kind::Integer)
        return TColor(value.integer);
    if (value.kind == DfmValue::Kind::Ident && vcl::colorFromIdent(value.text, &color))
        return color;
    throw EDefinitionError(QStringLiteral("property %1 needs a colour, not %2").arg(name, value.describe()));
}

} // namespace

// The setters of the properties every control understands, by name in lower case (definitions
// spell names in any case). A friend of TControl: the font is filled in while the definition is
// read and applied to the widgets once, when the whole form is built.
struct ControlPropertyTable
{
    using Setter = void (*)(TControl &control, const QString &name, const DfmValue &value);

    // Hands out m_font for writing and turns ParentFont off, so a single Font.* property is enough
    // to detach the control from its parent's font. The parentfont setter writes the same flag
    // directly, so whichever of the two comes later in the definition decides.
    static TFont &font(TControl &control)
    {
        control.m_parentFont = false;
        return control.m_font;
    }

    static void requireText(const QString &name, const DfmValue &value)
    {
        if (value.kind != DfmValue::Kind::String)
            throw EDefinitionError(QStringLiteral("property %1 needs a text").arg(name));
    }

    static int charset(const DfmValue &value)
    {
        int charset = 0;
        if (value.kind == DfmValue::Kind::Integer)
            return int(value.integer);
        if (value.kind != DfmValue::Kind::Ident || !vcl::charsetFromIdent(value.text, &charset))
            throw EDefinitionError(
                QStringLiteral("property Font.Charset has an invalid value %1").arg(value.describe()));
        return charset;
    }

    // Builds a complete new set that replaces the old styles, so an empty set in the definition
    // clears them. One unknown name rejects the whole property.
    static QSet<TFontStyle> styles(const DfmValue &value)
    {
        if (value.kind != DfmValue::Kind::Set)
            throw EDefinitionError(QStringLiteral("property Font.Style needs a set"));
        QSet<TFontStyle> styles;
        for (const QString &ident : value.idents) {
            TFontStyle style;
            if (!vcl::fontStyleFromIdent(ident, &style))
                throw EDefinitionError(QStringLiteral("unknown font style %1").arg(ident));
            styles.insert(style);
        }
        return styles;
    }

    // Accepted for compatibility; hints always show and colours are explicit here.
    static void accepted(TControl &, const QString &name, const DfmValue &value)
    {
        // Only the kind is checked: identifiers and numbers pass without being looked at and have
        // no effect, so a cursor name is accepted whatever it says.
        if (value.kind == DfmValue::Kind::String || value.kind == DfmValue::Kind::Set)
            throw EDefinitionError(QStringLiteral("property %1 has an invalid value %2").arg(name, value.describe()));
    }

    static const QHash<QString, Setter> &setters()
    {
        static const QHash<QString, Setter> table = {
            {QStringLiteral("left"),
             [](TControl &c, const QString &n, const DfmValue &v) {
                 c.widget()->move(intValue(v, n), c.widget()->y());
             }},
            {QStringLiteral("top"),
             [](TControl &c, const QString &n, const DfmValue &v) {
                 c.widget()->move(c.widget()->x(), intValue(v, n));
             }},
            {QStringLiteral("width"),
             [](TControl &c, const QString &n, const DfmValue &v) {
                 c.widget()->resize(intValue(v, n), c.widget()->height());
             }},
            {QStringLiteral("height"),
             [](TControl &c, const QString &n, const DfmValue &v) {
                 c.widget()->resize(c.widget()->width(), intValue(v, n));
             }},
            {QStringLiteral("taborder"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.SetTabOrder(intValue(v, n)); }},
            {QStringLiteral("tabstop"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.SetTabStop(boolValue(v, n)); }},
            {QStringLiteral("enabled"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.SetEnabled(boolValue(v, n)); }},
            {QStringLiteral("visible"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.SetVisible(boolValue(v, n)); }},
            {QStringLiteral("hint"),
             [](TControl &c, const QString &n, const DfmValue &v) {
                 requireText(QStringLiteral("Hint"), v);
                 c.SetHint(v.text);
             }},
            {QStringLiteral("helpcontext"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.SetHelpContext(intValue(v, n)); }},
            {QStringLiteral("showhint"), accepted},
            {QStringLiteral("parentshowhint"), accepted},
            {QStringLiteral("parentcolor"), accepted},
            {QStringLiteral("parentbidimode"), accepted},
            {QStringLiteral("cursor"), accepted},
            {QStringLiteral("dragkind"), accepted},
            {QStringLiteral("dragmode"), accepted},
            {QStringLiteral("color"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.SetColor(colorValue(v, n)); }},
            {QStringLiteral("parentfont"),
             [](TControl &c, const QString &n, const DfmValue &v) { c.m_parentFont = boolValue(v, n); }},
            {QStringLiteral("font.name"),
             [](TControl &c, const QString &n, const DfmValue &v) {
                 requireText(QStringLiteral("Font.Name"), v);
                 font(c).Name = v.text;
             }},
            {QStringLiteral("font.height"),
             [](TControl &c, const QString &n, const DfmValue &v) { font(c).Height = intValue(v, n); }},
            {QStringLiteral("font.color"),
             [](TControl &c, const QString &n, const DfmValue &v) { font(c).Color = colorValue(v, n); }},
            {QStringLiteral("font.charset"),
             [](TControl &c, const QString &, const DfmValue &v) { font(c).Charset = charset(v); }},
            {QStringLiteral("font.style"),
             [](TControl &c, const QString &, const DfmValue &v) { font(c).Style = styles(v); }},
        };
        return table;
    }
};

bool TControl::setControlProperty(const QString &name, const DfmValue &value)
{
    // Every property of every opening comes here: the setter found for a spelling is kept by
    // that spelling, so that a name is put in lower case once, not on each opening.
    static QHash<QString, ControlPropertyTable::Setter> bySpelling;
    auto known = bySpelling.constFind(name);
    if (known == bySpelling.cend()) {
        if (bySpelling.size() > 4096)
            bySpelling.clear();
        known = bySpelling.insert(name, ControlPropertyTable::setters().value(name.toLower()));
    }
    const ControlPropertyTable::Setter setter = *known;
    if (!setter)
        return false;
    setter(*this, name, value);
    return true;
}

TControl *asControl(QObject *object)
{
    // TControl is not a QObject, so qobject_cast cannot be used. dynamic_cast crosses from the
    // QObject side of a widget class to its TControl side, and gives null for plain widgets and
    // for null.
    return dynamic_cast<TControl *>(object);
}
