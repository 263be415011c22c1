/*
 * Adds date meaning to a masked text field. The text is the only store of the date: reading,
 * validating, colouring and opening the calendar each parse it afresh, and SetDate() writes it
 * back as text. A change of the masked text, the valid colour or the names leads to updateLook().
 * The calendar is built on first use and returns its choice through the picked signal.
 */
#include "dateeditplus.h"

#include "datepopup.h"
#include "kitroutines.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <vcl/dispatcher.h>
#include <vcl/glyph.h>

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TDateEditPlus)

namespace {
QDate parseDate(const QString &text)
{
    // A half-typed date such as 05/0_/2025 does not match the format and comes out as an invalid
    // QDate, as empty text does.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}
} // namespace

TDateEditPlus::TDateEditPlus(TComponent *owner)
    : TMaskEdit(owner)
    , m_button(new QToolButton(this))
{
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    m_button->setArrowType(Qt::DownArrow);
    connect(m_button, &QToolButton::clicked, this, [this] { DropDown(); });
    // The 1 in the mask keeps the slashes in the text, which parseDate() needs.
    SetEditMask(QStringLiteral("!99/99/9999;1;_"));
    connect(this, &vcl::MaskLineEdit::maskedTextChanged, this, [this] { updateLook(); });
}

QDateTime TDateEditPlus::zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void TDateEditPlus::SetValidDateColor(TColor color)
{
    m_validColor = color;
    updateLook();
}

void TDateEditPlus::SetNomeSemana(const QStringList &names)
{
    m_weekDays = names;
    updateLook();
}

bool TDateEditPlus::isValidDate() const
{
    return parseDate(Text()).isValid();
}

QDateTime TDateEditPlus::GetDate() const
{
    const QDate date = parseDate(Text());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : zeroDate();
}

void TDateEditPlus::SetDate(const QDate &date)
{
    SetText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void TDateEditPlus::CheckValidDate()
{
    if (EmptyString(Text()) || isValidDate())
        return;
    // The focus moves first, because the message ends the action and nothing after it would run.
    SetFocus();
    MensErro(QStringLiteral("Data inválida."), true);
}

// Qt numbers Monday 1 to Sunday 7, while the names start at Sunday, hence the remainder:
// 05/01/2025 is a Sunday, 7 % 7 = 0, the first name. Any list that has not seven names gives no
// tip.
void TDateEditPlus::updateLook()
{
    const QDate date = parseDate(Text());
    QPalette palette = this->palette();
    const QColor text = date.isValid() ? vcl::toQColor(m_validColor) : vcl::toQColor(Font().Color);
    // The Disabled group is left out, so a disabled field keeps its usual text colour.
    palette.setColor(QPalette::Active, QPalette::Text, text);
    palette.setColor(QPalette::Inactive, QPalette::Text, text);
    setPalette(palette);
    // Sunday first, as the week-day names are given.
    if (date.isValid() && m_weekDays.size() == 7)
        setToolTip(m_weekDays.at(date.dayOfWeek() % 7));
    else
        setToolTip(QString());
}

void TDateEditPlus::SetButtonBitmap(const QByteArray &data)
{
    m_buttonBitmap = data;
    const QIcon icon = vcl::glyphIcon(data, 1);
    // Bytes that yield no icon are still kept as the property's value, but the button goes on
    // showing what it had.
    if (!icon.isNull()) {
        m_button->setArrowType(Qt::NoArrow);
        m_button->setIcon(icon);
    }
}

void TDateEditPlus::resizeEvent(QResizeEvent *event)
{
    TMaskEdit::resizeEvent(event);
    const int side = qMax(12, height() - 4);
    // For a field 120 wide and 24 high, side is 20, the button starts at 98 and the right margin
    // is 22, so the text ends where the button begins.
    m_button->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}

void TDateEditPlus::keyPressEvent(QKeyEvent *event)
{
    // Modifiers are compared as a whole: Ctrl+Alt+Down is left to the masked edit.
    const bool drop = (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)
        || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier);
    if (drop) {
        DropDown();
        return;
    }
    TMaskEdit::keyPressEvent(event);
}

void TDateEditPlus::DropDown()
{
    if (!isEnabled())
        return;
    if (!m_popup) {
        m_popup = new kit::DatePopup(this);
        m_popup->setWeekDayNames(m_weekDays);
        connect(m_popup, &kit::DatePopup::picked, this, [this](const QDate &date) {
            setFocus(Qt::PopupFocusReason);
            vcl::dispatch([this, date] { SetDate(date); });
        });
    }
    m_popup->popUp(this, parseDate(Text()));
}
