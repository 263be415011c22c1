// The title prompt of save as, Qt's own input dialog, driven with keys: its box shows the whole
// title it proposes, and Enter and Escape answer it.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <report/windows/qtreportpresenter_p.h>

// Answers QtReportPresenter::askText from inside its own modal dialog. Each data row gives the
// keys to type, the key that ends the dialog, and the expected return value and text. A timer set
// before the call finds the dialog, measures its line edit and sends the keys; the checks run once
// askText has returned.
class tst_TitlePrompt : public QObject
{
    Q_OBJECT
private slots:
    void boxShowsTheWholeTitle_data();
    void boxShowsTheWholeTitle();
};

void tst_TitlePrompt::boxShowsTheWholeTitle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    const QString title = QStringLiteral("Lançamento sem Lançamento Centro de Custo");
    QTest::newRow("Enter keeps the title proposed") << QString() << "Enter" << true << title;
    QTest::newRow("typing adds to the title")
        << QStringLiteral(" - janeiro") << "Enter" << true << title + QStringLiteral(" - janeiro");
    // Escape drops what was typed, so text keeps the title it came in with.
    QTest::newRow("Escape answers nothing") << QStringLiteral(" - janeiro") << "Escape" << false << title;
}

void tst_TitlePrompt::boxShowsTheWholeTitle()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QString text = QStringLiteral("Lançamento sem Lançamento Centro de Custo");
    int shown = -1, needed = 0;
    // Queued before askText, because the dialog can be reached only while that call is still
    // running.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>();
        QVERIFY(edit);
        shown = edit->width();
        needed = edit->fontMetrics().horizontalAdvance(text) + 12; // frame and text margins
        // Moves the caret to the end with nothing selected, so the keys add to the title instead
        // of replacing it.
        edit->end(false);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, key == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
    });
    report::QtReportPresenter presenter;
    QCOMPARE(presenter.askText(QStringLiteral("Título do relatório"), QStringLiteral("Título:"), &text, nullptr),
             answered);
    QCOMPARE(text, answer);
    // The starting values, -1 and 0, fail this check if the box was never measured.
    QVERIFY2(shown >= needed,
             qPrintable(QStringLiteral("the box is %1 pixels wide, the title needs %2").arg(shown).arg(needed)));
}

QTEST_MAIN(tst_TitlePrompt)
#include "tst_titleprompt.moc"
