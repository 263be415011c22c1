/*
 * Shows a calendar in a popup window placed against another widget and reports the chosen day
 * once. popUp() selects the day, sizes the frame, fits it to the screen and shows it; a choice
 * hides the frame before picked is emitted, so the receiver can take the focus.
 */
#include "datepopup.h"

#include <QCalendarWidget>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace kit {

DatePopup::DatePopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_calendar(new QCalendarWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) {
        hide();
        emit picked(date);
    });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
        hide();
        emit picked(date);
    });
}

void DatePopup::setWeekDayNames(const QStringList &sundayFirst)
{
    if (sundayFirst.size() != 7)
        return;
    // The calendar's headers show the first three letters of the screen's own names.
    for (int i = 0; i < 7; ++i) {
        // Index 0 is Sunday, which Qt numbers 7; indexes 1 to 6 already equal Monday to Saturday.
        const Qt::DayOfWeek day = i == 0 ? Qt::Sunday : Qt::DayOfWeek(i);
        QTextCharFormat format = m_calendar->weekdayTextFormat(day);
        format.setToolTip(sundayFirst.at(i));
        m_calendar->setWeekdayTextFormat(day, format);
    }
}

void DatePopup::popUp(QWidget *below, const QDate &date)
{
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    // The size must be settled before height() and width() are used to place the frame.
    adjustSize();
    QPoint where = below->mapToGlobal(QPoint(0, below->height()));
    if (const QScreen *screen = below->screen()) {
        const QRect area = screen->availableGeometry();
        // With the area's bottom at 1079, a field from 976 to 1000 and a popup 200 high, 1200 does
        // not fit, so the popup goes above, at 776. The inner qMax keeps the upper bound from
        // falling below the left edge when the popup is wider than the screen.
        if (where.y() + height() > area.bottom())
            where.setY(below->mapToGlobal(QPoint(0, 0)).y() - height());
        where.setX(qBound(area.left(), where.x(), qMax(area.left(), area.right() - width())));
    }
    move(where);
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace kit
