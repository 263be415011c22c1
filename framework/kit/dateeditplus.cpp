#include "dateeditplus.h"

#include "kitroutines.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TDateEditPlus)

namespace {
QDate parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}
} // namespace

TDateEditPlus::TDateEditPlus(TComponent *owner)
    : TMaskEdit(owner)
{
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
    SetFocus();
    MensErro(QStringLiteral("Data inválida."), true);
}

void TDateEditPlus::updateLook()
{
    const QDate date = parseDate(Text());
    QPalette palette = this->palette();
    const QColor text = date.isValid() ? vcl::toQColor(m_validColor) : vcl::toQColor(Font().Color);
    palette.setColor(QPalette::Active, QPalette::Text, text);
    palette.setColor(QPalette::Inactive, QPalette::Text, text);
    setPalette(palette);
    // Sunday first, as the week-day names are given.
    if (date.isValid() && m_weekDays.size() == 7)
        setToolTip(m_weekDays.at(date.dayOfWeek() % 7));
    else
        setToolTip(QString());
}
