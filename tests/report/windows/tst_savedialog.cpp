// The real save dialog of a report, driven with the keyboard: a name typed without a suffix
// gets the suffix of the filter chosen, and replacing a file that exists always asks first.
#include <common/testapplication.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <report/output/outputformat.h>
#include <report/output/reportpresenter.h>

namespace {

// Answers the modal windows as they come up, one step each, in order; a window no step is
// waiting for within five seconds is rejected so that a failure cannot hang the run.
class ModalDriver : public QObject
{
public:
    using Step = std::function<bool(QWidget *)>; // false: not the window this step is for
    explicit ModalDriver(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        // The timer goes on firing in the event loop that a modal dialog runs, so the steps can
        // act while the call that opened the dialog has not yet returned.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_clock.start();
        m_timer.start();
    }
    // A number below the count of steps means that some step never met its window.
    int done() const { return m_done; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A step gets the window only when it is modal, visible and active, so that keys and
        // clicks find it ready. A step that returns false stays next in line and is tried again 20
        // ms later.
        if (modal && m_done < m_steps.size() && modal->isVisible() && QApplication::activeWindow() == modal
            && m_steps.at(m_done)(modal)) {
            ++m_done;
            m_clock.restart();
            return;
        }
        // The time runs from the last finished step or the last expiry, not from when this window
        // appeared.
        if (modal && m_clock.elapsed() > 5000) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            m_clock.restart();
        }
    }
    QList<Step> m_steps;
    int m_done = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace

// One application serves all rows; what keeps the rows apart is the temporary directory that each
// of them creates.
class tst_SaveDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void chosenFilterAndReplacing_data();
    void chosenFilterAndReplacing();

private:
    std::unique_ptr<TestApplication> app;
};

void tst_SaveDialog::initTestCase()
{
    app = std::make_unique<TestApplication>();
}

void tst_SaveDialog::chosenFilterAndReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter"); // index in the dialog's list of formats
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("answers"); // to each question: "yes", "no"
    QTest::addColumn<QString>("expected");    // the file chosen, empty when cancelled

    // Positions in the list that report::outputFilters() gives, so a change of its order has to be
    // followed here.
    const int pdf = 0, xlsx = 1, csv = 3;
    QTest::newRow("a bare name takes the suffix of the filter chosen")
        << "planilha" << csv << QStringList() << QStringList() << "planilha.csv";
    QTest::newRow("a bare name that becomes an existing file asks; yes replaces it")
        << "semext" << pdf << QStringList{"semext.pdf"} << QStringList{"yes"} << "semext.pdf";
    // Takes three steps: the name is entered, the question is answered with no, and Escape closes
    // the dialog that has come back. The empty name stands for a cancelled choice.
    QTest::newRow("no brings the dialog back, and Escape there cancels")
        << "semext" << pdf << QStringList{"semext.pdf"} << QStringList{"no"} << "";
    QTest::newRow("a name with a suffix of its own keeps it")
        << "pagina.html" << xlsx << QStringList() << QStringList() << "pagina.html";
    QTest::newRow("an existing name typed in full asks as well")
        << "janeiro.xlsx" << xlsx << QStringList{"janeiro.xlsx"} << QStringList{"yes"} << "janeiro.xlsx";
    // The file contas exists but contas.xlsx does not, so no question is expected.
    QTest::newRow("only the name with the suffix counts as existing")
        << "contas" << xlsx << QStringList{"contas"} << QStringList() << "contas.xlsx";
}

void tst_SaveDialog::chosenFilterAndReplacing()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/savedialog-XXXXXX"));
    QVERIFY(dir.isValid());
    for (const QString &name : existing) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("antes");
    }

    QStringList questions;
    QList<ModalDriver::Step> steps;
    // Captures by reference, which holds because the driver is a local of this function and runs
    // the steps while its variables still exist.
    steps.append([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!types || !name)
            return false;
        types->setFocus();
        // Moves downwards only, from the filter selected when the dialog opens; for index 0 no key
        // is pressed.
        while (types->currentIndex() < filter)
            QTest::keyClick(types, Qt::Key_Down);
        QTest::mouseClick(name, Qt::LeftButton);
        // Selects the suggested name so that typing replaces it. The full path is typed, so the
        // directory the dialog happens to show does not matter.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, dir.filePath(typed));
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    for (const QString &answer : answers) {
        // The answer is copied because the loop variable is gone by the time the step runs; the
        // questions are shared, to be checked at the end.
        steps.append([&questions, answer](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            questions.append(box->text());
            if (answer == QLatin1String("yes"))
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return); // the default: no
            return true;
        });
        if (answer == QLatin1String("no"))
            steps.append([](QWidget *modal) {
                if (!qobject_cast<QFileDialog *>(modal))
                    return false;
                QTest::keyClick(modal, Qt::Key_Escape);
                return true;
            });
    }
    // Has to exist before the next call, which does not return until the dialog is finished; the
    // constructor starts the timer.
    ModalDriver driver(steps);
    const QString chosen = report::reportPresenter()->chooseSaveFile(
        QStringLiteral("Salvar relatório como"), QStringLiteral("CTB443"), report::outputFilters(), nullptr);
    QCOMPARE(driver.done(), steps.size());
    QCOMPARE(chosen, expected.isEmpty() ? QString() : dir.filePath(expected));
    QCOMPARE(questions.size(), answers.size());
    // The question names the file with its suffix, even when a bare name was typed. For a
    // cancelled row the expected name is empty, so the existing file supplies it: semext.pdf.
    for (const QString &question : std::as_const(questions))
        QCOMPARE(question,
                 QStringLiteral("O arquivo '%1' já existe. Deseja substituí-lo?")
                     .arg(dir.filePath(expected.isEmpty() ? existing.first() : expected)));
    for (const QString &name : existing) { // asking wrote nothing
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("antes"));
    }
}

QTEST_MAIN(tst_SaveDialog)
#include "tst_savedialog.moc"
