#pragma once

#include <QDateTime>
#include <QStringList>
#include <vcl/maskedit.h>

class QToolButton;
namespace kit {
class DatePopup;
}

// A date field: a masked edit "dd/mm/aaaa" that shows a valid date in ValidDateColor and the
// week day as its tip, with a button (ButtonBitmap; also Alt+Down or F4) that drops a calendar
// down. It keeps no time of day unless SaveTime is on.
class TDateEditPlus : public TMaskEdit
{
    Q_OBJECT
    Q_PROPERTY(int ValidDateColor READ ValidDateColor WRITE SetValidDateColor)
    Q_PROPERTY(QStringList NomeSemana READ NomeSemana WRITE SetNomeSemana)
    Q_PROPERTY(bool SaveTime MEMBER m_saveTime)
    Q_PROPERTY(QByteArray ButtonBitmap READ ButtonBitmap WRITE SetButtonBitmap)
public:
    explicit TDateEditPlus(TComponent *owner);

    TColor ValidDateColor() const { return m_validColor; }
    void SetValidDateColor(TColor color);
    QStringList NomeSemana() const { return m_weekDays; }
    void SetNomeSemana(const QStringList &names);

    // The date typed, at midnight; for an empty or invalid text, the zero date 30/12/1899.
    QDateTime GetDate() const;
    void SetDate(const QDate &date);
    bool isValidDate() const;
    // An empty field passes; a text that is no valid date gives the focus back to the field,
    // shows "Data inválida." and ends the action.
    void CheckValidDate();

    static QDateTime zeroDate();

    QByteArray ButtonBitmap() const { return m_buttonBitmap; }
    void SetButtonBitmap(const QByteArray &data);
    // Drops the calendar down, as the button does.
    void DropDown();
    kit::DatePopup *popup() const { return m_popup; }
    QToolButton *dropButton() const { return m_button; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateLook();

    TColor m_validColor = clBlue;
    QStringList m_weekDays;
    bool m_saveTime = false;
    QByteArray m_buttonBitmap;
    QToolButton *m_button;
    kit::DatePopup *m_popup = nullptr;
};
