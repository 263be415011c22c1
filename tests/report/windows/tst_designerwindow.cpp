// The report designer as its user meets it, driven by mouse and key events on the real window:
// the page to scale where elements are selected, dragged and sized, the field list, the
// property panel, undo and redo, the code tab, "Testar", and saving into the user's reports
// folder while the shipped definition stays as it was.
#include "../reportfixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <kit/dtmdbgeral.h>
#include <report/definition/reportband.h>
#include <report/definition/reportelement.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportlocation.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>

using namespace reportfixtures;

namespace {

// Empty for a file that cannot be opened, so an equal comparison with a definition that has
// content also proves that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parameters the screen gives CTB443: company 01, accounts 1 to 4, January 2026, every history.
void ctb443Params(const TReport &, TParams *params)
{
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
        ->SetAsString(QStringLiteral("01"));
    // A valid date with a null time gives midnight, so both ends of the period are plain days.
    params->CreateParam(TParam::ftDateTime, QStringLiteral("P_DTINICIAL"), TParam::ptInput)
        ->SetAsVariant(QDateTime(QDate(2026, 1, 1), QTime()));
    params->CreateParam(TParam::ftDateTime, QStringLiteral("P_DTFINAL"), TParam::ptInput)
        ->SetAsVariant(QDateTime(QDate(2026, 1, 31), QTime()));
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDCONTINI"), TParam::ptInput)
        ->SetAsString(QStringLiteral("1"));
    // Accounts are text. The 4 followed by nineteen z sorts behind accounts that begin with 4 and
    // go on in digits, so 4, 41 and 4999 all fall within the upper bound.
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDCONTFIM"), TParam::ptInput)
        ->SetAsString(QStringLiteral("4") + QString(19, QLatin1Char('z')));
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDHISTPADR"), TParam::ptInput)
        ->SetAsString(QStringLiteral("T"));
}

// The x of each word on the first page of a PDF, in points from the left edge.
QMultiHash<QString, double> pdfWords(const QString &pdf)
{
    // Has pdftotext list the words of page one with their boxes and picks xMin and the text out of
    // its markup. A word met several times keeps an entry for each place, and value() then gives
    // the one inserted last. If the tool gives no output the hash is empty, so callers check
    // contains() before they compare positions.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    QMultiHash<QString, double> words;
    // The text is taken as the markup has it, so an ampersand in a word would appear as an entity.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words.insert(match.captured(2), match.captured(1).toDouble());
    }
    return words;
}

// A point is 1/72 inch and an inch is 25.4 mm, which makes about 2.83 points to a millimetre; 20
// mm are about 56.7 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Types text as a keyboard would, accented letters included (QTest's own key clicks know ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // No key code fits such a letter, so the event names an unknown key and carries the
            // character as its text, which is the part a text widget inserts.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

// Each test works on its own copy of the shipped definition and its own user folder, both made by
// init(). open() shows the designer and fetches access, through which the page, element and
// property helpers work, so it has to come before them. Results are checked at three levels: the
// text in the code tab, the state the page reports, and the bytes of the saved file.
class tst_DesignerWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTheShippedDefinitionAndSavesTheUsersCopy();
    void movesAndSizesByKeysAndByDragging_data();
    void movesAndSizesByKeysAndByDragging();
    void aMovedColumnIsMovedInThePrintedPdf();
    void aBandGrowsByItsLowerEdgeAndThePreviewFollows();
    void undoGoesBackToTheOriginalBytesAndRedoForward();
    void aColumnDroppedOnTheDetailBandBringsItsHeading();
    void propertyPanelEditsTheSelection_data();
    void propertyPanelEditsTheSelection();
    void propertyPanelRefusesWhatTheEngineWouldNot_data();
    void propertyPanelRefusesWhatTheEngineWouldNot();
    void copyPasteDuplicateAndDelete();
    void aMultipleSelectionLinesUpWithItsFirst_data();
    void theToolBarAddsElementsAndBands_data();
    void theToolBarAddsElementsAndBands();
    void aMultipleSelectionLinesUpWithItsFirst();
    void theUsersCopyIsFoundFirstAndRestoringBringsTheShippedOneBack();
    void aReadOnlyShippedFolderStillSaves();
    void aBrokenTextIsNeverSavedOverAGoodFile();
    void aWindows1252CopyIsSavedBackInItsCodePage();
    void theCodeTabAndThePageFollowEachOther();
    void testarShowsRowsOrTheDatabasesErrorOnce_data();
    void testarShowsRowsOrTheDatabasesErrorOnce();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();

private:
    void open();
    void reopen();
    template<class T>
    T *child(const char *name)
    {
        // A missing widget is named in the log here, because the caller just gets a null pointer.
        T *found = designer ? designer->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no child %s in the designer", name);
        return found;
    }
    QWidget *page() const { return access->pageView(); }
    QPoint centreOf(const QString &element) const { return access->elementRect(element).center(); }
    // By default a failed check inside a helper such as this one marks the test as failed and
    // returns from the helper alone; the test function goes on with its next line.
    void clickOn(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1);
    // Types text into property's editor and presses Enter, as a user in the panel.
    void typeProperty(const QString &property, const QString &text);
    // Gives the rectangle of an element in a definition's text, in the millimetres the definition
    // uses rather than in pixels of the page.
    QRectF rectIn(const QByteArray &text, const QString &element) const;
    // Reads the user's copy, never the shipped file, so it is empty until a test saves or places a
    // copy there.
    QByteArray savedBytes() const { return fileBytes(location.userFile); }
    QString documentText() const
    {
        // The editor of the code tab holds the text whichever tab is in front, so changes made on
        // the page can be checked here without switching.
        return access ? designer->findChild<QPlainTextEdit *>(QStringLiteral("memDefinition"))->toPlainText()
                      : QString();
    }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<QTemporaryDir> shippedDir;
    std::unique_ptr<QTemporaryDir> userDir;
    // Names the shipped file, the user's copy and its backup. The active file is the user's copy
    // where that exists and the shipped one otherwise.
    report::ReportLocation location;
    // The bytes of the shipped copy as init() read them, the reference for undo, for refused edits
    // and for a shipped file that must not change.
    QByteArray shipped;
    // Becomes null once the form is deleted, so a test can tell a closed designer from one that
    // stayed open.
    QPointer<TForm> designer;
    // Fetched from the designer by open() and not owned here. A reopened designer needs a new one,
    // which is why reopen() goes through open().
    report::DesignerAccess *access = nullptr;
};

void tst_DesignerWindow::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    shippedDir = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/shipped-XXXXXX"));
    userDir = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/user-XXXXXX"));
    const QString file = shippedDir->filePath(QStringLiteral("CTB443.rep"));
    QVERIFY(QFile::copy(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep"), file));
    // A copied file takes over the permissions of its source, so a read-only source tree would
    // give a read-only copy; this sets them to a known state.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    shipped = fileBytes(file);
    // The reports folder below the user's folder is named here but not created. Saving has to make
    // it, and a test that places a copy beforehand calls mkpath first.
    location = report::ReportLocation::of(QStringLiteral("CTB443"), userDir->filePath(QStringLiteral("reports")),
                                          shippedDir->path());
    // With the clock fixed, two prints of the same data differ by their definitions and not by the
    // moment they ran.
    report::ReportDocument::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

void tst_DesignerWindow::cleanup()
{
    if (designer) {
        // Answers the question about unsaved changes with yes, or a test that ends with edits
        // would leave its form open.
        app->messages()->yesAnswer = true;
        designer->Close();
    }
    // Printing jobs and deferred deletions are finished while the application is still there,
    // because the next lines take it away.
    QTRY_VERIFY(report::ReportJob::running().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    access = nullptr;
    app.reset();
    // Gives the folder its write permission back after aReadOnlyShippedFolderStillSaves().
    // Removing a file needs write permission on its folder, so the temporary folder could not be
    // cleared without this.
    QFile::setPermissions(shippedDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    shippedDir.reset();
    userDir.reset();
}

void tst_DesignerWindow::open()
{
    designer = report::showDesigner(location, &ctb443Params, app->mainWindow());
    QVERIFY(designer);
    access = report::designerAccessOf(designer);
    QVERIFY(access);
    // The same access has to be found from the sub-window as from the form.
    QCOMPARE(report::designerAccessOf(designer->subWindow()), access);
    access->showPage();
    QTRY_VERIFY(page()->isVisible());
    // Fine enough that a tenth of a millimetre is more than a pixel.
    access->setZoomPercent(400);
    page()->setFocus();
    // Tests send keys to the page or to the widget that has the focus, so open() returns only once
    // the page has it.
    QTRY_VERIFY(page()->hasFocus());
}

void tst_DesignerWindow::reopen()
{
    app->messages()->yesAnswer = true;
    designer->Close();
    // The form is deleted through a posted event; sending it now makes the pointer null before a
    // second designer opens on the same files.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!designer);
    open();
}

void tst_DesignerWindow::clickOn(const QString &name, Qt::KeyboardModifiers modifiers)
{
    // The name may be that of an element or of a band. A band is clicked on its caption, since a
    // click inside its area could land on an element. A null rectangle means that the page has
    // neither under this name.
    const QRect rect = access->isElement(name) ? access->elementRect(name) : access->bandCaptionRect(name);
    QVERIFY2(!rect.isNull(), qPrintable(name));
    QTest::mouseClick(page(), Qt::LeftButton, modifiers, rect.center());
}

// Takes pixels of the page view. The pointer passes the halfway point first, so the page sees a
// movement under way with the button down before it gets the final position.
void tst_DesignerWindow::drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(page(), Qt::LeftButton, modifiers, from);
    QTest::mouseMove(page(), (from + to) / 2);
    QTest::mouseMove(page(), to);
    QTest::mouseRelease(page(), Qt::LeftButton, modifiers, to);
}

void tst_DesignerWindow::press(int key, Qt::KeyboardModifiers modifiers, int times)
{
    // The focus widget is asked for again at each key, because a key such as Delete may move the
    // focus.
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

void tst_DesignerWindow::typeProperty(const QString &property, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(access->propertyEditor(property));
    QVERIFY2(edit, qPrintable(property));
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting the old text makes the first typed character replace it. An empty text types
    // nothing, so the selection has to be removed by Delete instead.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
    // Enter hands the value over; until then the text stands in the editor alone.
    QTest::keyClick(edit, Qt::Key_Return);
}

QRectF tst_DesignerWindow::rectIn(const QByteArray &text, const QString &element) const
{
    // Reads the bytes as UTF-8, which fits the shipped definition and what is saved from it. The
    // report is freed on return, so the rectangle is handed back by value. An element that is not
    // found gives a null rectangle, which no expected one equals.
    const std::unique_ptr<TReport> report = TReport::fromText(QString::fromUtf8(text), QStringLiteral("CTB443.rep"));
    const auto *found = dynamic_cast<const TReportElement *>(report->FindComponent(element));
    return found ? found->rect() : QRectF();
}

void tst_DesignerWindow::opensOnTheShippedDefinitionAndSavesTheUsersCopy()
{
    open();
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (original)"));
    QVERIFY(app->mainWindow()->findChild<QMdiArea *>()->subWindowList().contains(designer->subWindow()));
    QCOMPARE(documentText().toUtf8(), shipped);
    // Opening alone must not write anything into the user's folder.
    QVERIFY(!QFile::exists(location.userFile));

    // Saving an unchanged shipped definition writes the user's copy byte for byte.
    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    QCOMPARE(savedBytes(), shipped);
    // The user's copy is written beside the shipped definition's folder, never into the shipped
    // file itself.
    QCOMPARE(fileBytes(location.shippedFile), shipped);
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (cópia do usuário)"));
    QCOMPARE(access->state().value(QStringLiteral("file")).toString(), location.userFile);
    QVERIFY(access->state().value(QStringLiteral("userCopy")).toBool());

    // A second save keeps the one before as the backup.
    clickOn(QStringLiteral("lblColData"));
    press(Qt::Key_Right);
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (cópia do usuário) *"));
    // Saves by the button this time, so that both the shortcut and the tool bar are exercised.
    QTest::mouseClick(child<QToolButton>("btnSave"), Qt::LeftButton);
    // The first save wrote the shipped bytes unchanged, so the backup made by the second one must
    // equal them.
    QCOMPARE(fileBytes(location.backupFile()), shipped);
    // The heading starts at the left edge and an arrow moves it one grid step of 1 mm, from 0 to
    // 1.
    QCOMPARE(rectIn(savedBytes(), QStringLiteral("lblColData")).left(), 1.0);
}

void tst_DesignerWindow::movesAndSizesByKeysAndByDragging_data()
{
    // The gesture: key with an arrow's name, drag for the middle of the element, handle for its
    // lower-right corner. The dx column has a use in the last two alone and is 0 for the keys.
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("dx"); // at 400 %, in millimetres
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("expected"); // dbtConta: Left 41, Top 0.5, Width 26, Height 4

    QTest::newRow("an arrow moves one grid step") << "key Right" << 0.0 << 0 << QRectF(42, 0.5, 26, 4);
    // A tenth of a millimetre down takes the top from 0.5 to 0.6; the left edge stays.
    QTest::newRow("Alt and an arrow move a tenth")
        << "key Down" << 0.0 << int(Qt::AltModifier) << QRectF(41, 0.6, 26, 4);
    QTest::newRow("Shift and an arrow widen") << "key Right" << 0.0 << int(Qt::ShiftModifier) << QRectF(41, 0.5, 27, 4);
    QTest::newRow("Shift and up make it lower") << "key Up" << 0.0 << int(Qt::ShiftModifier) << QRectF(41, 0.5, 26, 3);
    // 41 + 10.3 = 51.3, which lands on the whole millimetre 51. The top keeps its 0.5, since the
    // drag is purely sideways.
    QTest::newRow("a drag lands on the grid") << "drag" << 10.3 << 0 << QRectF(51, 0.5, 26, 4);
    // 41 + 2.5 = 43.5 is kept although it lies between two grid steps.
    QTest::newRow("a drag with Alt is free of the grid")
        << "drag" << 2.5 << int(Qt::AltModifier) << QRectF(43.5, 0.5, 26, 4);
    // The handle moves the right edge, so the left stays at 41 and the width grows from 26 to 30.
    QTest::newRow("a drag of the lower-right handle sizes") << "handle" << 4.0 << 0 << QRectF(41, 0.5, 30, 4);
}

void tst_DesignerWindow::movesAndSizesByKeysAndByDragging()
{
    QFETCH(QString, how);
    QFETCH(double, dx);
    QFETCH(int, modifiers);
    QFETCH(QRectF, expected);
    open();
    const QString element = QStringLiteral("dbtConta");
    clickOn(element);
    QCOMPARE(access->selection(), QStringList{element});
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Turns millimetres into whole pixels at the zoom open() has set. Rounding shifts the target
    // by half a pixel at most, which at that zoom is less than a twentieth of a millimetre.
    const int pixels = qRound(dx * access->pixelsPerMm());
    if (how == QLatin1String("key Right"))
        press(Qt::Key_Right, mods);
    else if (how == QLatin1String("key Down"))
        press(Qt::Key_Down, mods);
    else if (how == QLatin1String("key Up"))
        press(Qt::Key_Up, mods);
    else if (how == QLatin1String("drag"))
        drag(centreOf(element), centreOf(element) + QPoint(pixels, 0), mods);
    else
        drag(access->elementRect(element).bottomRight(), access->elementRect(element).bottomRight() + QPoint(pixels, 0),
             mods);

    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    const QByteArray saved = savedBytes();
    QCOMPARE(rectIn(saved, element), expected);
    // Only the element's own lines changed.
    const QList<QByteArray> before = shipped.split('\n');
    const QList<QByteArray> after = saved.split('\n');
    // Equal line counts come first, since the comparison below pairs the lines by index.
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) != after.at(i)) {
            ++changed;
            // Counting the line feeds before a declaration gives its line index. The changed line
            // has to lie behind the declaration of dbtConta and before that of dbtCdHistorico,
            // which bounds the element's own lines.
            QVERIFY2(i > shipped.left(shipped.indexOf("object dbtConta")).count('\n')
                         && i < shipped.left(shipped.indexOf("object dbtCdHistorico")).count('\n'),
                     after.at(i).constData());
        }
    }
    // Every row of the table changes a single coordinate, so a single line may differ.
    QCOMPARE(changed, 1);
    // Read again, the page has it where it was left.
    reopen();
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (cópia do usuário)"));
    // The state describes the page as JSON, with the elements under their names and their measures
    // in millimetres. This checks what the page took from the saved file, not just the file's
    // text.
    const QJsonObject state = access->state().value(QStringLiteral("elements")).toObject().value(element).toObject();
    QCOMPARE(QRectF(state.value("left").toDouble(), state.value("top").toDouble(), state.value("width").toDouble(),
                    state.value("height").toDouble()),
             expected);
}

void tst_DesignerWindow::aMovedColumnIsMovedInThePrintedPdf()
{
    open();
    // The date column, its heading and its field, 20 mm to the right.
    clickOn(QStringLiteral("lblColData"));
    // Control adds to the selection, and the names come back in the order they were clicked.
    clickOn(QStringLiteral("dbtData"), Qt::ControlModifier);
    QCOMPARE(access->selection(), (QStringList{"lblColData", "dbtData"}));
    const int pixels = qRound(20 * access->pixelsPerMm());
    // Dragging one element of the selection takes the other along by the same distance, which the
    // two checks on the saved file confirm.
    drag(centreOf(QStringLiteral("dbtData")), centreOf(QStringLiteral("dbtData")) + QPoint(pixels, 0));
    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(rectIn(savedBytes(), QStringLiteral("lblColData")).left(), 20.0);
    QCOMPARE(rectIn(savedBytes(), QStringLiteral("dbtData")).left(), 20.0);

    // Prints one definition into a PDF and waits up to a minute for it. Both prints get the same
    // parameters, so they hold the same rows and a difference in position comes from the
    // definition.
    const auto print = [this](const QString &definition, const QString &pdf) {
        std::shared_ptr<const TReport> report(TReport::load(definition));
        TParams params;
        ctb443Params(*report, &params);
        // A finished job deletes itself: watch it through a guarded pointer.
        QPointer<report::ReportJob> job = report::startSave(report::ReportDocument::create(report, params), pdf,
                                                            report::ReportAction::SaveAs, app->mainWindow());
        // The pointer is null once the job has deleted itself, and that counts as finished too.
        QTRY_VERIFY_WITH_TIMEOUT(!job || job->isFinished(), 60000);
    };
    const QString before = userDir->filePath(QStringLiteral("before.pdf"));
    const QString after = userDir->filePath(QStringLiteral("after.pdf"));
    print(location.shippedFile, before);
    print(location.userFile, after);
    const QMultiHash<QString, double> was = pdfWords(before);
    const QMultiHash<QString, double> now = pdfWords(after);
    // An absent word reads as position 0, so a missing heading has to be caught here before
    // positions are subtracted.
    QVERIFY2(was.contains(QStringLiteral("Data")), "pdftotext found no heading");
    // The difference in points divided by the points per millimetre gives the shift: about 56.7 /
    // 2.83 = 20. Rounding to whole millimetres absorbs the small steps of the PDF's coordinates.
    QCOMPARE(qRound((now.value(QStringLiteral("Data")) - was.value(QStringLiteral("Data"))) / kPointsPerMm), 20);
    // A date of the detail rows moved with its heading; the account heading did not move.
    QCOMPARE(qRound((now.value(QStringLiteral("Conta")) - was.value(QStringLiteral("Conta"))) / kPointsPerMm), 0);
}

void tst_DesignerWindow::aBandGrowsByItsLowerEdgeAndThePreviewFollows()
{
    open();
    // Holding the first document keeps it alive, so its address cannot be used again for the next
    // one and the comparison of pointers further down reliably tells a new preview from the old.
    std::shared_ptr<report::ReportDocument> before = report::reportDocumentOf(designer);
    QVERIFY(before);
    // The row and page counts are compared later, so the first document must have been laid out to
    // its end.
    QTRY_VERIFY_WITH_TIMEOUT(before->isComplete(), 60000);
    const QRect band = access->bandRect(QStringLiteral("bndLancamento"));
    // The bottom() of a QRect is its last row of pixels, top + height - 1, so one more gives the
    // edge itself.
    const QPoint edge(band.center().x(), band.bottom() + 1);
    drag(edge, edge + QPoint(0, qRound(15 * access->pixelsPerMm())));
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    // The band was 5 mm high and is pulled by 15. The BandType line is part of the match so that
    // the height found is that of the detail band.
    QVERIFY(documentText().contains(QLatin1String("    BandType = rbDetail\n    Height = 20\n")));
    QCOMPARE(access->bandRect(QStringLiteral("bndLancamento")).height(), qRound(20 * access->pixelsPerMm()));
    // Shortly after, the preview shows the taller rows: more pages for the same rows.
    QTRY_VERIFY_WITH_TIMEOUT(report::reportDocumentOf(designer) != before, 5000);
    const std::shared_ptr<report::ReportDocument> after = report::reportDocumentOf(designer);
    QTRY_VERIFY_WITH_TIMEOUT(after->isComplete(), 60000);
    // The same rows at four times the height need more pages; equal row counts rule out that the
    // growth comes from other data.
    QCOMPARE(after->rowCount(), before->rowCount());
    QVERIFY(after->pageCount() > before->pageCount());
}

void tst_DesignerWindow::undoGoesBackToTheOriginalBytesAndRedoForward()
{
    open();
    const QString original = QString::fromUtf8(shipped);
    clickOn(QStringLiteral("dbtConta"));
    // Three moves, one change of size and one deletion make five steps, which is the count of
    // undos and redos below. Selecting an element adds no step, and repeated arrows are not merged
    // into one.
    press(Qt::Key_Right, Qt::NoModifier, 3);
    press(Qt::Key_Down, Qt::ShiftModifier);
    clickOn(QStringLiteral("lblColConta"));
    press(Qt::Key_Delete);
    QVERIFY(!access->isElement(QStringLiteral("lblColConta")));
    const QString changed = documentText();
    QVERIFY(changed != original);
    QVERIFY(designer->Caption().endsWith(QLatin1String(" *")));

    press(Qt::Key_Z, Qt::ControlModifier, 5);
    QCOMPARE(documentText(), original);
    QVERIFY(access->isElement(QStringLiteral("lblColConta")));
    // Back at the original text the document counts as unmodified again, so the star leaves the
    // caption even though steps to redo remain.
    QVERIFY(!designer->Caption().endsWith(QLatin1String(" *")));
    QVERIFY(!access->state().value(QStringLiteral("modified")).toBool());
    press(Qt::Key_Z, Qt::ControlModifier); // nothing more to undo
    QCOMPARE(documentText(), original);

    // Redo has two shortcuts; three steps go by the first and two by the second, five in all.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 3);
    press(Qt::Key_Y, Qt::ControlModifier, 2);
    QCOMPARE(documentText(), changed);
    QVERIFY(!access->isElement(QStringLiteral("lblColConta")));
    // Undoing all of it and saving gives back the shipped bytes.
    press(Qt::Key_Z, Qt::ControlModifier, 5);
    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    // Compares bytes and not just text, so line ends and encoding must have survived the round
    // trip as well.
    QCOMPARE(savedBytes(), shipped);
}

void tst_DesignerWindow::aColumnDroppedOnTheDetailBandBringsItsHeading()
{
    open();
    auto *fields = qobject_cast<QListWidget *>(access->fieldList());
    QVERIFY(fields);
    QStringList columns;
    for (int i = 0; i < fields->count(); ++i)
        columns.append(fields->item(i)->text());
    // The list gives the columns in a fixed order, and the comparison fails if the definition's
    // query gains, loses or reorders one.
    QCOMPARE(columns,
             (QStringList{"DTLANCCTBL", "NRLANCCTBL", "CDCONTCTBL", "NMCONTCTBL", "CDHISTPADR", "DSHISTPADR",
                          "DSCOMPLHIST", "VLDEBITO", "VLCREDITO"}));
    // What the list gives a drag, dropped 2 mm into the detail band at 150 mm.
    QListWidgetItem *item = fields->findItems(QStringLiteral("NMCONTCTBL"), Qt::MatchExactly).value(0);
    QVERIFY(item);
    // Asking the list's own model gives the drop what a real drag out of the list would carry. The
    // caller owns the object, hence the unique_ptr, and it has to outlive the three events that
    // point to it.
    std::unique_ptr<QMimeData> data(fields->model()->mimeData({fields->indexFromItem(item)}));
    QVERIFY(data);
    const QRect band = access->bandRect(QStringLiteral("bndLancamento"));
    // The horizontal place is 150 mm into the band, turned into pixels at the current zoom.
    const QPoint at = band.topLeft() + QPoint(qRound(150 * access->pixelsPerMm()), 1);
    // Enter, move and drop are sent one by one, because a real drag runs an event loop of its own
    // that would hold up the test. The checks in between matter: a drop follows only where enter
    // and move were accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page(), &drop);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    // The new field is named dbt followed by its column, and becomes the selection in place of
    // what was selected before.
    QCOMPARE(access->selection(), QStringList{"dbtNMCONTCTBL"});

    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    const std::unique_ptr<TReport> saved = TReport::fromText(QString::fromUtf8(savedBytes()), location.userFile);
    // This pointer and the ones below point into saved, which therefore has to stay alive until
    // the last of them is used.
    const auto *field = dynamic_cast<const TReportElement *>(saved->FindComponent(QStringLiteral("dbtNMCONTCTBL")));
    QVERIFY(field);
    QCOMPARE(field->property("DataField").toString(), QStringLiteral("NMCONTCTBL"));
    QCOMPARE(field->rect().left(), 150.0);
    // A dropped field is added behind the elements the band already has.
    QCOMPARE(
        dynamic_cast<const TReportBand *>(saved->FindComponent(QStringLiteral("bndLancamento")))->elements().last(),
        field);
    // The heading is named lblCol followed by the column and lands in the header band, although
    // the drop was made on the detail band.
    const auto *heading = dynamic_cast<const TReportLabel *>(saved->FindComponent(QStringLiteral("lblColNMCONTCTBL")));
    QVERIFY(heading);
    QCOMPARE(heading->caption(), QStringLiteral("NMCONTCTBL"));
    QCOMPARE(heading->rect().left(), 150.0);
    QCOMPARE(heading->rect().top(), 25.0); // on the row of the other headings
    QVERIFY(dynamic_cast<const TReportBand *>(saved->FindComponent(QStringLiteral("bndCabecalho")))
                ->elements()
                .contains(heading));

    // The printed page has the heading and the accounts' names under it.
    const QString pdf = userDir->filePath(QStringLiteral("field.pdf"));
    std::shared_ptr<const TReport> report(TReport::load(location.userFile));
    TParams params;
    ctb443Params(*report, &params);
    QPointer<report::ReportJob> job = report::startSave(report::ReportDocument::create(report, params), pdf,
                                                        report::ReportAction::SaveAs, app->mainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(!job || job->isFinished(), 60000);
    const QMultiHash<QString, double> words = pdfWords(pdf);
    // Checked before the position, since an absent word would read as 0.
    QVERIFY(words.contains(QStringLiteral("NMCONTCTBL")));
    QCOMPARE(qRound(words.value(QStringLiteral("NMCONTCTBL")) / kPointsPerMm), 160); // 10 mm margin + 150 mm
}

void tst_DesignerWindow::propertyPanelEditsTheSelection_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    // Compared with whole lines, indentation included: two spaces for a property of the report,
    // four for one of a band, six for one of an element.
    QTest::addColumn<QString>("line");   // the line the text then has
    QTest::addColumn<QString>("sample"); // the display format's sample while typing

    QTest::newRow("a caption") << "lblColData"
                               << "Caption"
                               << "Data do lançamento"
                               << "      Caption = 'Data do lançamento'"
                               << "";
    // The sample shows a positive number, a negative one and zero. The negative takes the second
    // section with its brackets; there is no third section, so zero takes the first and gives
    // 0,000.
    QTest::newRow("a display format with its sample") << "dbtDebito"
                                                      << "DisplayFormat"
                                                      << "#,##0.000;(#,##0.000)"
                                                      << "      DisplayFormat = '#,##0.000;(#,##0.000)'"
                                                      << "Exemplo: 1.234.567,891  |  (1.234,500)  |  0,000";
    QTest::newRow("a date format with its sample") << "dbtData"
                                                   << "DisplayFormat"
                                                   << "dd/mm/yy"
                                                   << "      DisplayFormat = 'dd/mm/yy'"
                                                   << "Exemplo: 31/01/26";
    // The panel takes a decimal comma while the definition is written with a point, so 9,5 becomes
    // 9.5.
    QTest::newRow("a font size with a decimal comma") << "lblColData"
                                                      << "FontSize"
                                                      << "9,5"
                                                      << "      FontSize = 9.5"
                                                      << "";
    QTest::newRow("a width in millimetres") << "dbtConta"
                                            << "Width"
                                            << "24,5"
                                            << "      Width = 24.5"
                                            << "";
    // The list shows a Portuguese name, and the definition gets the constant behind it.
    QTest::newRow("the alignment by its name") << "lblColData"
                                               << "Alignment"
                                               << "Centro"
                                               << "      Alignment = taCenter"
                                               << "";
    // The typed value is empty because a check box takes a click instead; one click turns the bold
    // heading to False.
    QTest::newRow("bold off") << "lblColData"
                              << "Bold"
                              << ""
                              << "      Bold = False"
                              << "";
    // Typed in lower case, the column is written in the spelling the query gives it.
    QTest::newRow("a band's group column") << "bndConta"
                                           << "Expression"
                                           << "nmcontctbl"
                                           << "    Expression = 'NMCONTCTBL'"
                                           << "";
    // An empty element name stands for the page itself, whose properties appear when the click
    // meets nothing else.
    QTest::newRow("the page's margin") << ""
                                       << "LeftMargin"
                                       << "8"
                                       << "  LeftMargin = 8"
                                       << "";
    // The line looked for belongs to the footer and not to the renamed band: a rename that left
    // the reference behind would leave the footer without its group.
    QTest::newRow("a new name, and the footer that names its group follows") << "bndConta"
                                                                             << "Name"
                                                                             << "bndGrupoConta"
                                                                             << "    GroupHeader = bndGrupoConta"
                                                                             << "";
}

void tst_DesignerWindow::propertyPanelEditsTheSelection()
{
    QFETCH(QString, element);
    QFETCH(QString, property);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, sample);
    open();
    if (element.isEmpty())
        QTest::mouseClick(page(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); // beside the paper: the page
    else
        clickOn(element);
    QWidget *editor = access->propertyEditor(property);
    QVERIFY2(editor, qPrintable(property));
    // The kind of editor decides how a user would set the value: a click for a check box, arrow
    // keys for a list, typing for a line of text.
    if (auto *box = qobject_cast<QCheckBox *>(editor)) {
        // Where the indicator sits depends on the style, so the style is asked. The middle of a
        // wide check box may lie outside the part that reacts to a click.
        QStyleOptionButton option;
        option.initFrom(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                          box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        // Goes down from the first entry until the wanted one is current. The bound on the index
        // ends the loop at the last entry, and the comparison below then fails for a name the list
        // does not have.
        while (combo->currentText() != typed && combo->currentIndex() < combo->count() - 1)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), typed);
    } else {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeText(edit, typed);
        // Read before Enter, because the sample has to follow the typing and not the finished
        // value.
        if (!sample.isEmpty())
            QCOMPARE(child<QLabel>("lblFormatSample")->text(), sample);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    QVERIFY2(documentText().split(QLatin1Char('\n')).contains(line), qPrintable(documentText()));
    if (property == QLatin1String("Name"))
        QCOMPARE(access->selection(), QStringList{typed});
    // Undo takes each value back (a list chosen by keys passes its choices on the way).
    for (int i = 0; i < 3 && documentText().toUtf8() != shipped; ++i)
        QTest::keyClick(page(), Qt::Key_Z, Qt::ControlModifier);
    // Up to three undos are granted, and after them the text must be the shipped one to the byte.
    QCOMPARE(documentText().toUtf8(), shipped);
}

void tst_DesignerWindow::propertyPanelRefusesWhatTheEngineWouldNot_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // A refused value is taken out of the editor again, which then shows the value the definition
    // still has.
    QTest::addColumn<QString>("kept"); // what the editor shows afterwards

    QTest::newRow("a width of zero") << "dbtConta"
                                     << "Width"
                                     << "0"
                                     << "Largura (mm): o tamanho deve ser maior que zero."
                                     << "26";
    QTest::newRow("a position that is no number") << "dbtConta"
                                                  << "Left"
                                                  << "abc"
                                                  << "Esquerda (mm): 'abc' não é um número; informe, por exemplo, 12,5."
                                                  << "41";
    // The 277 mm belong to the page of CTB443, so a change to its paper or margins changes this
    // row.
    QTest::newRow("past the right margin")
        << "dbtCredito"
        << "Width"
        << "40"
        << "Largura (mm): o elemento dbtCredito passaria da margem direita (a página tem 277 mm de largura útil)."
        << "30";
    QTest::newRow("a band of no height") << "bndLancamento"
                                         << "Height"
                                         << "0"
                                         << "Altura (mm): a altura da banda vai de 1 a 190 mm."
                                         << "5";
    QTest::newRow("a name another element has") << "dbtConta"
                                                << "Name"
                                                << "dbtData"
                                                << "Já existe um elemento chamado 'dbtData'."
                                                << "dbtConta";
    // Emptying the field goes through the Delete key in typeProperty(), and the old column comes
    // back.
    QTest::newRow("a group without its column")
        << "bndConta"
        << "Expression"
        << ""
        << "bndConta: um cabeçalho de grupo precisa da coluna do grupo (Expression)"
        << "CDCONTCTBL";
    // The 0 that stays is a value with a meaning: as the message says, it stands for the size set
    // for the report.
    QTest::newRow("a font too small") << "lblColData"
                                      << "FontSize"
                                      << "2"
                                      << "Tamanho da fonte: use de 4 a 72 pontos (0: o tamanho do relatório)."
                                      << "0";
}

void tst_DesignerWindow::propertyPanelRefusesWhatTheEngineWouldNot()
{
    QFETCH(QString, element);
    QFETCH(QString, property);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    open();
    clickOn(element);
    typeProperty(property, typed);
    const QStringList messages = app->messages()->texts();
    // One refusal gives one message box; a second would mean that leaving the editor checked the
    // value again.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(message), qPrintable(messages.first()));
    QCOMPARE(documentText().toUtf8(), shipped);
    // The editor is asked for again by its property, so the check does not depend on the panel
    // having kept the same widget.
    QCOMPARE(qobject_cast<QLineEdit *>(access->propertyEditor(property))->text(), kept);
    QVERIFY(!access->state().value(QStringLiteral("modified")).toBool());
}

void tst_DesignerWindow::copyPasteDuplicateAndDelete()
{
    open();
    clickOn(QStringLiteral("lblColData"));
    // Shift adds to the selection just as Control does elsewhere in these tests.
    clickOn(QStringLiteral("lblColConta"), Qt::ShiftModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    clickOn(QStringLiteral("bndTotalGeral")); // its caption
    QCOMPARE(access->selection(), QStringList{"bndTotalGeral"});
    // Pasting goes into the selected band, which is why the band's caption is clicked between copy
    // and paste.
    press(Qt::Key_V, Qt::ControlModifier);
    // A name that is taken gets a number behind it, so the copy of lblColData is lblColData1. The
    // pasted elements become the selection, in the order they were copied.
    QCOMPARE(access->selection(), (QStringList{"lblColData1", "lblColConta1"}));
    QJsonObject elements = access->state().value(QStringLiteral("elements")).toObject();
    QCOMPARE(elements.value("lblColData1").toObject().value("band").toString(), QStringLiteral("bndTotalGeral"));
    QCOMPARE(elements.value("lblColData1").toObject().value("text").toString(), QStringLiteral("Data"));
    // A paste into another band keeps the horizontal place, here the 41 mm of the account column.
    QCOMPARE(elements.value("lblColConta1").toObject().value("left").toDouble(), 41.0);

    // Duplicated in its own band, the copy stands 2 mm to the right.
    clickOn(QStringLiteral("lblColDebito"));
    press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(access->selection(), QStringList{"lblColDebito1"});
    // The state is a snapshot, so it is fetched again after the change.
    elements = access->state().value(QStringLiteral("elements")).toObject();
    QCOMPARE(elements.value("lblColDebito1").toObject().value("band").toString(), QStringLiteral("bndCabecalho"));
    // The original stands at 217 mm and the copy 2 mm further, at 219.
    QCOMPARE(elements.value("lblColDebito1").toObject().value("left").toDouble(), 219.0);

    // Delete takes the selection away, rubber band and all.
    const QRect first = access->elementRect(QStringLiteral("lblColData1"));
    const QRect second = access->elementRect(QStringLiteral("lblColConta1"));
    const QRect band = access->bandRect(QStringLiteral("bndTotalGeral"));
    // The drag begins just left of the first copy, where no element is hit, so it draws a
    // selection frame instead of moving something. It ends right of the second copy and within the
    // band, which keeps elements of other bands out.
    drag(QPoint(first.left() - 2, band.top() + 1), QPoint(second.right() + 2, band.bottom() - 1));
    QCOMPARE(access->selection().size(), 2 + 1); // the two copies and lblTotalGeral under them
    press(Qt::Key_Delete);
    QVERIFY(!access->isElement(QStringLiteral("lblColData1")));
    QVERIFY(!access->isElement(QStringLiteral("lblColConta1")));
    QVERIFY(access->isElement(QStringLiteral("lblColData")));
    // With its elements gone, nothing may be left selected that a next key could act on.
    QVERIFY(access->selection().isEmpty());

    // Cut takes it away and paste puts it back, under its own name where that is free again.
    clickOn(QStringLiteral("lblColDebito1"));
    press(Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!access->isElement(QStringLiteral("lblColDebito1")));
    // Selecting another band first shows that a cut element returns to the band selected now and
    // not to the one it came from.
    clickOn(QStringLiteral("bndSemDados"));
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(access->selection(), QStringList{"lblColDebito1"});
    QCOMPARE(access->state().value("elements").toObject().value("lblColDebito1").toObject().value("band").toString(),
             QStringLiteral("bndSemDados"));
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
}

void tst_DesignerWindow::aMultipleSelectionLinesUpWithItsFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QRectF>("expected"); // lblConta (0, 1, 12 x 5) after lining up with dbtConta (41, 0.5, 26 x 4)

    QTest::newRow("lefts") << "btnAlignLeft" << QRectF(41, 1, 12, 5);
    // The right edge of dbtConta is at 41 + 26 = 67, so an element 12 wide has to start at 55.
    QTest::newRow("rights") << "btnAlignRight" << QRectF(55, 1, 12, 5);
    QTest::newRow("tops") << "btnAlignTop" << QRectF(0, 0.5, 12, 5);
    // The lower edge of dbtConta is at 0.5 + 4 = 4.5. An element 5 high would have to start at
    // -0.5, outside its band, so it stops at 0.
    QTest::newRow("bottoms, never above the band") << "btnAlignBottom" << QRectF(0, 0, 12, 5);
    // The size buttons take over the one measure and leave the position alone.
    QTest::newRow("the same width") << "btnSameWidth" << QRectF(0, 1, 26, 5);
    QTest::newRow("the same height") << "btnSameHeight" << QRectF(0, 1, 12, 4);
}

void tst_DesignerWindow::aMultipleSelectionLinesUpWithItsFirst()
{
    QFETCH(QString, button);
    QFETCH(QRectF, expected);
    open();
    // The order of the two clicks matters: the element selected first leads, and the one added
    // with Control follows it.
    clickOn(QStringLiteral("dbtConta"));
    clickOn(QStringLiteral("lblConta"), Qt::ControlModifier);
    QTest::mouseClick(designer->findChild<QToolButton *>(button), Qt::LeftButton);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    const QJsonObject state = access->state().value(QStringLiteral("elements")).toObject();
    const QJsonObject moved = state.value(QStringLiteral("lblConta")).toObject();
    QCOMPARE(QRectF(moved.value("left").toDouble(), moved.value("top").toDouble(), moved.value("width").toDouble(),
                    moved.value("height").toDouble()),
             expected);
    const QJsonObject lead = state.value(QStringLiteral("dbtConta")).toObject();
    // The leading element itself must not have moved.
    QCOMPARE(lead.value("left").toDouble(), 41.0);
    // One step: undo gives the text back as it was.
    QTest::keyClick(page(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(documentText().toUtf8(), shipped);
}

void tst_DesignerWindow::theToolBarAddsElementsAndBands_data()
{
    QTest::addColumn<QString>("list");      // the tool bar's list
    QTest::addColumn<QString>("choice");    // what is picked in it
    QTest::addColumn<QString>("added");     // the new element's or band's name
    QTest::addColumn<QStringList>("lines"); // lines its text has, in this order, among the others

    // The two end lines followed by the next band show that the new element was put last in the
    // selected band, and that the band is closed right after it.
    QTest::newRow("a text in the selected band")
        << "cmbAddElement"
        << "Texto"
        << "lblTexto"
        << QStringList{"    object lblTexto: TReportLabel", "      Caption = 'Texto'", "    end", "  end",
                       "  object bndSemDados: TReportBand"};
    QTest::newRow("a field") << "cmbAddElement"
                             << "Campo"
                             << "dbtCampo" << QStringList{"    object dbtCampo: TReportDBText", "      Height = 4"};
    QTest::newRow("a total") << "cmbAddElement"
                             << "Total"
                             << "expTotal" << QStringList{"    object expTotal: TReportExpr"};
    // The definition has a sysPagina already, so the new one gets a number behind its name.
    QTest::newRow("the page number, named apart from the one there is")
        << "cmbAddElement"
        << "Sistema (página, data)"
        << "sysPagina1"
        << QStringList{"    object sysPagina1: TReportSysData", "      Text = 'Página {page} de {pages}'"};
    // Bands have a fixed place by their kind, so the title goes to the front although
    // bndTotalGeral is the selected band.
    QTest::newRow("a title goes before the page header")
        << "cmbAddBand"
        << "Título"
        << "bndTitulo"
        << QStringList{"  object bndTitulo: TReportBand", "    BandType = rbTitle", "    Height = 5", "  end",
                       "  object bndCabecalho: TReportBand"};
    // The new header stands between the existing group header and the detail band, which makes it
    // the inner group. A group needs a column, so it starts with the first one of the query.
    QTest::newRow("a group inside the one there is, on the first column")
        << "cmbAddBand"
        << "Cabeçalho de grupo"
        << "bndGrupo"
        << QStringList{"  object bndConta: TReportBand", "  object bndGrupo: TReportBand",
                       "    BandType = rbGroupHeader", "    Expression = 'DTLANCCTBL'",
                       "  object bndLancamento: TReportBand"};
    // The new footer refers to bndConta, the one group header the report has, and stands behind
    // that group's existing footer and before the grand total.
    QTest::newRow("a group footer closes the last group")
        << "cmbAddBand"
        << "Rodapé de grupo"
        << "bndRodapeGrupo"
        << QStringList{"  object bndTotalConta: TReportBand", "  object bndRodapeGrupo: TReportBand",
                       "    GroupHeader = bndConta", "  object bndTotalGeral: TReportBand"};
}

void tst_DesignerWindow::theToolBarAddsElementsAndBands()
{
    QFETCH(QString, list);
    QFETCH(QString, choice);
    QFETCH(QString, added);
    QFETCH(QStringList, lines);
    open();
    // Elements go into the selected band, so the rows about elements rest on this click.
    clickOn(QStringLiteral("bndTotalGeral"));
    // Picked from the open list with the keys, as a user does.
    auto *combo = designer->findChild<QComboBox *>(list);
    QVERIFY(combo);
    combo->setFocus();
    combo->showPopup();
    // Keys sent to the list before it is visible could be lost.
    QTRY_VERIFY(combo->view()->isVisible());
    const int wanted = combo->findText(choice);
    // findText gives -1 for an entry that is not there. Entry 0 is excluded as well, since it is
    // the one the list rests on and returns to.
    QVERIFY2(wanted > 0, qPrintable(choice));
    for (int i = 0; i < wanted; ++i)
        QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    QCOMPARE(access->selection(), QStringList{added});
    // Back on its first entry, the list can be used to add the same kind again.
    QCOMPARE(combo->currentIndex(), 0);
    const QStringList text = documentText().split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString &line : lines) {
        // Looks for an exact line from the place behind the previous match. Other lines may stand
        // between the expected ones, but their order has to hold; a repeated line such as an end
        // needs its own match each time.
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line + QStringLiteral(" after line ") + QString::number(at)));
        at = found + 1;
    }
    QTest::keyClick(page(), Qt::Key_Z, Qt::ControlModifier);
    // Adding an element or band is one step for undo.
    QCOMPARE(documentText().toUtf8(), shipped);
}

void tst_DesignerWindow::theUsersCopyIsFoundFirstAndRestoringBringsTheShippedOneBack()
{
    QVERIFY(QDir().mkpath(QFileInfo(location.userFile).absolutePath()));
    // Works on a copy of the array, so the shipped bytes stay as the reference for the end of the
    // test.
    const QByteArray mine = QByteArray(shipped).replace("Caption = 'Data'", "Caption = 'Dia'");
    {
        // The inner block closes the file before the designer reads it.
        QFile file(location.userFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }
    // The location looks at the disk when asked, so the file written just now already counts.
    QCOMPARE(location.activeFile(), location.userFile);
    open();
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (cópia do usuário)"));
    QCOMPARE(documentText().toUtf8(), mine);

    // Asked first; no keeps the copy.
    app->messages()->yesAnswer = false;
    QTest::mouseClick(child<QToolButton>("btnOriginal"), Qt::LeftButton);
    // The question itself is counted, so a button that silently did nothing would not pass for a
    // no.
    QCOMPARE(app->messages()->questions.size(), 1);
    QCOMPARE(fileBytes(location.userFile), mine);
    app->messages()->yesAnswer = true;
    QTest::mouseClick(child<QToolButton>("btnOriginal"), Qt::LeftButton);
    QVERIFY(!QFile::exists(location.userFile));
    // Restoring does not lose the user's work: the copy that was in use is kept as the backup.
    QCOMPARE(fileBytes(location.backupFile()), mine);
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (original)"));
    QCOMPARE(documentText().toUtf8(), shipped);
    QCOMPARE(location.activeFile(), location.shippedFile);
}

void tst_DesignerWindow::aReadOnlyShippedFolderStillSaves()
{
    QVERIFY(QFile::setPermissions(location.shippedFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Without write permission on the folder no file can be created beside the definition, and the
    // line above bars writing to the definition itself. The folder keeps its execute permission,
    // which opening files in it needs.
    QVERIFY(QFile::setPermissions(shippedDir->path(), QFile::ReadOwner | QFile::ExeOwner));
    open();
    clickOn(QStringLiteral("dbtConta"));
    press(Qt::Key_Left);
    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    // One grid step to the left takes 41 to 40.
    QCOMPARE(rectIn(savedBytes(), QStringLiteral("dbtConta")).left(), 40.0);
    QCOMPARE(fileBytes(location.shippedFile), shipped);
    // Lists the whole folder, so a temporary or backup file left there would show as well.
    QCOMPARE(QDir(shippedDir->path()).entryList(QDir::Files), QStringList{QStringLiteral("CTB443.rep")});
}

void tst_DesignerWindow::aBrokenTextIsNeverSavedOverAGoodFile()
{
    open();
    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier); // a good user's copy to keep
    const QByteArray good = savedBytes();
    QCOMPARE(good, shipped);
    auto *tabs = child<QTabWidget>("tabDesigner");
    tabs->setCurrentIndex(1);
    auto *code = child<QPlainTextEdit>("memDefinition");
    QTRY_VERIFY(code->isVisible());
    code->setFocus();
    // Finds the whole property including its equals sign, which the text typed over it leaves out.
    QTextCursor found = code->document()->find(QStringLiteral("Caption = 'Histórico'"));
    QVERIFY(!found.isNull());
    code->setTextCursor(found);
    typeText(code, QStringLiteral("Caption 'Histórico'"));
    // Shortly after, the preview says what is wrong and where; no box interrupts the typing.
    QTRY_VERIFY_WITH_TIMEOUT(!report::reportDocumentOf(designer), 5000);
    QVERIFY(app->messages()->texts().isEmpty());
    QVERIFY(designer->findChild<QWidget *>(QStringLiteral("pagView")));
    // The state line tells an error apart from a plain unsaved change, which reads differently.
    QCOMPARE(child<QLabel>("lblState")->text(), QStringLiteral("Com erro, não salvo"));

    QTest::keyClick(code, Qt::Key_S, Qt::ControlModifier);
    const QStringList messages = app->messages()->texts();
    // The message appears on the attempt to save and just once. The line number expected in it is
    // the caption's line in CTB443.rep, so lines added above it in that definition change it.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("A definição não foi salva porque tem erro:\n")),
             qPrintable(messages.first()));
    // In Portuguese, naming the file, the line and the element.
    QVERIFY2(messages.first().contains(location.userFile
                                       + QStringLiteral(", linha 199: esperado '=' depois de lblColHistorico.Caption")),
             qPrintable(messages.first()));
    QCOMPARE(savedBytes(), good);
    // The refused save may leave neither a backup nor a temporary file beside the good copy.
    QCOMPARE(QDir(QFileInfo(location.userFile).absolutePath()).entryList(QDir::Files), QStringList{"CTB443.rep"});
}

void tst_DesignerWindow::aWindows1252CopyIsSavedBackInItsCodePage()
{
    // A user's copy written by an editor of the Windows code page: "Crédito" with a lone 0xE9.
    QVERIFY(QDir().mkpath(QFileInfo(location.userFile).absolutePath()));
    QByteArray latin = shipped;
    // C3 A9 is the accented letter in UTF-8 and E9 the same letter in Windows-1252. The literals
    // are split before dito because d is a hex digit and would be taken into the escape.
    latin.replace("Caption = 'Cr\xc3\xa9"
                  "dito'",
                  "Caption = 'Cr\xe9"
                  "dito'");
    // Proves that the caption was found; without this the test could pass on a plain UTF-8 file.
    QVERIFY(latin != shipped);
    {
        QFile file(location.userFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(latin);
    }
    open();
    clickOn(QStringLiteral("dbtConta"));
    press(Qt::Key_Right);
    QTest::keyClick(page(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    // Its accented letter stays the one byte it was; only the moved element's line changed.
    QByteArray expected = latin;
    // The declaration is part of the match so that the replacement meets this element's Left and
    // no other element that also stands at 41.
    expected.replace("    object dbtConta: TReportDBText\n      Left = 41\n",
                     "    object dbtConta: TReportDBText\n      Left = 42\n");
    QVERIFY(expected != latin);
    QCOMPARE(fileBytes(location.userFile), expected);
    // The backup has to be the earlier file byte for byte, its code page included.
    QCOMPARE(fileBytes(location.backupFile()), latin);
}

void tst_DesignerWindow::theCodeTabAndThePageFollowEachOther()
{
    open();
    // The page changed, the text follows.
    clickOn(QStringLiteral("dbtConta"));
    press(Qt::Key_Right);
    QVERIFY(documentText().contains(QLatin1String("object dbtConta: TReportDBText\n      Left = 42\n")));
    // The text typed, the page follows once it loads.
    auto *tabs = child<QTabWidget>("tabDesigner");
    tabs->setCurrentIndex(1);
    auto *code = child<QPlainTextEdit>("memDefinition");
    QTRY_VERIFY(code->isVisible());
    code->setFocus();
    // The search takes the first match in the text, which therefore has to be the line the arrow
    // key has just changed.
    QTextCursor found = code->document()->find(QStringLiteral("Left = 42"));
    QVERIFY(!found.isNull());
    code->setTextCursor(found);
    // Each key leaves a half-typed text on the way. The page need not follow those; the wait below
    // ends when it shows the finished value.
    QTest::keyClicks(code, QStringLiteral("Left = 60"));
    QTRY_COMPARE_WITH_TIMEOUT(
        access->state().value("elements").toObject().value("dbtConta").toObject().value("left").toDouble(), 60.0, 5000);
    QVERIFY(access->state().value(QStringLiteral("modified")).toBool());
}

void tst_DesignerWindow::testarShowsRowsOrTheDatabasesErrorOnce_data()
{
    QTest::addColumn<TestApplication::Database>("database");
    // Both Firebird rows run the SQL_IB text and the other two the SQL text; the status line shows
    // the name of the one that ran.
    QTest::addColumn<QString>("dialect"); // the text the connection runs

    QTest::newRow("sqlite") << TestApplication::Database::Sqlite << "SQL";
    QTest::newRow("firebird") << TestApplication::Database::Firebird << "SQL_IB";
    QTest::newRow("firebird server") << TestApplication::Database::FirebirdServer << "SQL_IB";
    QTest::newRow("postgresql") << TestApplication::Database::PostgreSql << "SQL";
}

void tst_DesignerWindow::testarShowsRowsOrTheDatabasesErrorOnce()
{
    QFETCH(TestApplication::Database, database);
    QFETCH(QString, dialect);
    if (database != TestApplication::Database::Sqlite) {
        const QString unavailable = TestApplication::unavailable(database);
        // A database that is not available on this machine skips its row with the reason, so the
        // other rows still count.
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        // The application made by init() has to be gone before the next one is built. Assigning
        // alone would build the new one first, and two would exist for a moment.
        app.reset();
        app = std::make_unique<TestApplication>(database);
        QVERIFY2(app->isReady(), qPrintable(app->error()));
    }
    open();
    auto *tabs = child<QTabWidget>("tabDesigner");
    // The query tab is the third one; its button must be visible before it can be clicked.
    tabs->setCurrentIndex(2);
    auto *test = child<QToolButton>("btnTestQuery");
    QTRY_VERIFY(test->isVisible());
    QTest::mouseClick(test, Qt::LeftButton);
    auto *table = child<QTableWidget>("tblQueryResult");
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    // Counts the rows with a statement of its own, using the values that ctb443Params() gives, so
    // the table is checked against the data and not against the report's query.
    const QVariant expected = app->scalar(QStringLiteral(
        "SELECT COUNT(*) FROM LANCCTBL L JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL WHERE L.CDEMPRESA = '01' "
        "AND L.DTLANCCTBL BETWEEN '2026-01-01' AND '2026-01-31' AND L.CDCONTCTBL BETWEEN '1' AND "
        "'4zzzzzzzzzzzzzzzzzzz' AND C.FLCCUSTO = 'S' AND NOT EXISTS "
        "(SELECT 1 FROM LANCCCUSTO R WHERE R.CDEMPRESA = L.CDEMPRESA AND R.NRLANCCTBL = L.NRLANCCTBL)"));
    // With no matching rows an empty table would pass the next comparison without showing
    // anything.
    QVERIFY(expected.toInt() > 0);
    // The result table stops at 100 rows: a count of 250 gives 100, a count of 40 gives 40.
    QCOMPARE(table->rowCount(), qMin(100, expected.toInt()));
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("DTLANCCTBL"));
    QCOMPARE(child<QLabel>("lblQueryStatus")->text(),
             QStringLiteral("%1: %2 linha(s)").arg(dialect).arg(table->rowCount()));

    // A text the database refuses: its error, once, and no rows.
    auto *query = child<QPlainTextEdit>("memQuery");
    query->setFocus();
    QTest::keyClick(query, Qt::Key_A, Qt::ControlModifier);
    // The parameter stays in the text, so the refusal comes from the unknown table and not from a
    // missing parameter.
    QTest::keyClicks(query, QStringLiteral("SELECT NADA FROM LUGAR_NENHUM WHERE CDEMPRESA = :P_CDEMPRESA"));
    QTest::mouseClick(test, Qt::LeftButton);
    const QStringList messages = app->messages()->texts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
             qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(QStringLiteral("LUGAR_NENHUM"), Qt::CaseInsensitive),
             qPrintable(messages.first()));
    // The rows of the earlier run must not stay beside the error of this one.
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(child<QLabel>("lblQueryStatus")->text(), messages.first());
    // The preview that follows the new text says so in its own place, not in a second box.
    QTRY_VERIFY_WITH_TIMEOUT(!report::reportDocumentOf(designer), 5000);
    // Counted again after the preview has failed on the same text, which is the moment a second
    // box would have appeared.
    QCOMPARE(app->messages()->texts().size(), 1);
}

void tst_DesignerWindow::closingWithChangesAsks_data()
{
    QTest::addColumn<bool>("changed");
    // The answer given to the question. In the row without changes no question comes up, so the
    // value has no effect there.
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("closes");

    QTest::newRow("no change closes without asking") << false << false << true;
    QTest::newRow("discarding the changes closes") << true << true << true;
    QTest::newRow("keeping the changes stays open") << true << false << false;
}

void tst_DesignerWindow::closingWithChangesAsks()
{
    QFETCH(bool, changed);
    QFETCH(bool, discard);
    QFETCH(bool, closes);
    open();
    if (changed) {
        clickOn(QStringLiteral("dbtConta"));
        press(Qt::Key_Right);
    }
    // Remembered to show that a designer that stays open keeps the unsaved text.
    const QString text = documentText();
    app->messages()->yesAnswer = discard;
    designer->Close();
    // A closed form is deleted through a posted event; without sending it the pointer would still
    // be set and the check below would take the form for open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Comparing the whole list covers both cases: the question is asked once after a change and
    // not at all without one.
    QCOMPARE(app->messages()->questions,
             changed ? QStringList{QStringLiteral("Descartar as alterações?")} : QStringList{});
    QCOMPARE(!designer, closes);
    if (!closes) {
        QVERIFY(designer->isFormVisible());
        QCOMPARE(documentText(), text);
    }
    // Whichever way the question is answered, closing never writes the user's copy.
    QVERIFY(!QFile::exists(location.userFile));
}

QTEST_MAIN(tst_DesignerWindow)
#include "tst_designerwindow.moc"
