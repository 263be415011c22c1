#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;

namespace kit {

// The calendar that drops down under a date field: Enter or a click picks the date, Escape
// closes it without a change.
class DatePopup : public QFrame
{
    Q_OBJECT
public:
    explicit DatePopup(QWidget *parent = nullptr);
    void setWeekDayNames(const QStringList &sundayFirst);
    void popUp(QWidget *below, const QDate &date);
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void picked(const QDate &date);

private:
    QCalendarWidget *m_calendar;
};

} // namespace kit
