// The date field: typed dates, the zero date for an empty box, the validity check, the calendar.
#include <common/testapplication.h>

#include <QCalendarWidget>
#include <QToolButton>
#include <QtTest>
#include <kit/dateeditplus.h>
#include <kit/datepopup.h>
#include <vcl/vclexception.h>

// Drives a TDateEditPlus with key events and set texts, then compares the text, date, tooltip and
// messages that result. Around each data row, init builds a new TestApplication and an active
// window holding the field, and cleanup takes both down, so no row sees another's input. The
// validity check reports a refusal in two ways, an EAbort and a text collected by the
// TestApplication, and both are compared.
class tst_DateEditPlus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedText_data();
    void typedText();
    void checkValidDate_data();
    void checkValidDate();
    void calendarPicksADate();

private:
    std::unique_ptr<TestApplication> app;
    QWidget *window = nullptr;
    TDateEditPlus *field = nullptr;
    QStringList changes;
};

void tst_DateEditPlus::init()
{
    app = std::make_unique<TestApplication>();
    window = new QWidget;
    field = new TDateEditPlus(nullptr);
    // The window owns the field from here on, so cleanup deletes only the window.
    field->setParent(window);
    field->SetBounds(10, 10, 100, 21);
    // The names start on Sunday: 18/12/2026 is a Friday, index 5 counted from 0, hence "Sexta" in
    // the tooltip.
    field->SetNomeSemana({"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // hasFocus() is true only inside the active window, and checkValidDate relies on it.
    QApplication::setActiveWindow(window);
    field->setFocus();
}

void tst_DateEditPlus::cleanup()
{
    // The window goes first, while the TestApplication it was built under still exists.
    delete window;
    app.reset();
}

void tst_DateEditPlus::typedText_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("weekDay");
    QTest::newRow("full date") << "18122026"
                               << "18/12/2026" << QDateTime(QDate(2026, 12, 18), QTime(0, 0)) << "Sexta";
    QTest::newRow("empty is the zero date") << ""
                                            << "" << TDateEditPlus::zeroDate() << "";
    QTest::newRow("letters never enter") << "ab"
                                         << "" << TDateEditPlus::zeroDate() << "";
    QTest::newRow("impossible date") << "31022026"
                                     << "31/02/2026" << TDateEditPlus::zeroDate() << "";
}

void tst_DateEditPlus::typedText()
{
    QFETCH(QString, keys);
    QTest::keyClicks(field, keys);
    QTEST(field->Text(), "text");
    QTEST(field->GetDate(), "date");
    QTEST(field->toolTip(), "weekDay");
}

void tst_DateEditPlus::checkValidDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty passes") << "" << false;
    // 2028 is a leap year and 2026 is not, so the same day and month pass here and fail in the
    // next row.
    QTest::newRow("valid passes") << "29/02/2028" << false;
    QTest::newRow("no such day") << "29/02/2026" << true;
    QTest::newRow("incomplete") << "18/12" << true;
}

void tst_DateEditPlus::checkValidDate()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    field->SetText(text);
    bool aborted = false;
    try {
        field->CheckValidDate();
    } catch (const EAbort &) {
        aborted = true;
    }
    QCOMPARE(aborted, refused);
    QCOMPARE(app->messages()->texts(), refused ? QStringList{QStringLiteral("Data inválida.")} : QStringList());
    if (refused)
        QVERIFY(field->hasFocus());
}

void tst_DateEditPlus::calendarPicksADate()
{
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(field->popup() && field->popup()->isVisible());
    QCalendarWidget *calendar = field->popup()->calendar();
    calendar->setSelectedDate(QDate(2026, 3, 5));
    // The key goes to the child of the calendar that has the focus, if there is one, because a key
    // event sent straight to the outer widget would not reach that child.
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    QTRY_VERIFY(!field->popup()->isVisible());
    // Day 5 and month 3 differ, so a swapped order would show as 03/05/2026.
    QCOMPARE(field->Text(), QStringLiteral("05/03/2026"));
    QVERIFY(field->dropButton()->focusPolicy() == Qt::NoFocus);
}

QTEST_MAIN(tst_DateEditPlus)
#include "tst_dateeditplus.moc"
