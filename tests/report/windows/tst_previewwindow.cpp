// The report preview as the user meets it: it opens on the first page while the report is
// still being read, moves between pages by keys, buttons and the page box, zooms, prints, and
// stops reading when it is closed; on SQLite and on Firebird embedded.
#include "../reportfixtures.h"

#include <common/screensession.h>

#include <common/recordingreportpresenter.h>
#include <common/spillfiles.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>

using namespace reportfixtures;

// Each test gets its own application, document and preview: init() builds the application, open()
// adds the other two, and cleanup() takes them down again. The view is observed through its
// properties and the controls are found by object name, so renaming either in the preview breaks
// these tests.
class tst_PreviewWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void opensOnTheFirstPageBeforeTheLastRowIsRead();
    void theWindowFitsTheWorkspace_data();
    void theWindowFitsTheWorkspace();
    void navigationMovesPages_data();
    void navigationMovesPages();
    void scrollingMakesThePageInSightCurrent();
    void pageBoxGoesToTheTypedPage_data();
    void pageBoxGoesToTheTypedPage();
    void zoomChangesTheScale_data();
    void zoomChangesTheScale();
    void pagesAreRenderedOncePerZoom();
    void printReachesThePresenterAndWritesEveryPage();
    void cancellingKeepsThePagesSoFar();
    void closingStopsTheLayout();
    void aPageThatCannotBeDrawnIsToldOnce();

private:
    TForm *open(const QString &definition);
    void waitComplete();
    void waitFirstPage();
    // Searches by type and object name through all levels below the preview. The warning puts the
    // missing name in the log, because callers use the pointer straight away.
    template<class T>
    T *child(const char *name)
    {
        T *found = preview ? preview->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no child %s in the preview", name);
        return found;
    }
    QAbstractScrollArea *view() { return child<QAbstractScrollArea>("pagView"); }
    // Counts from 0, while the page box shows numbers from 1; the tests add or subtract 1 when
    // they compare the two.
    int currentPage() { return view()->property("currentPage").toInt(); }
    double pixelsPerMm() { return view()->property("pixelsPerMm").toDouble(); }

    std::unique_ptr<TestApplication> app;
    // The test holds a share of its own, so the row and page counts can still be read after the
    // preview has been closed.
    std::shared_ptr<report::ReportDocument> document;
    // Turns null by itself when the form is destroyed, which is how the tests see that a closed
    // preview has really been released.
    QPointer<TForm> preview;
};

void tst_PreviewWindow::initTestCase_data()
{
    // Rows added here are global test data: Qt Test runs each test function once per database row,
    // combined with the rows of the function's own _data method.
    screensession::addDatabaseRows();
}

void tst_PreviewWindow::init()
{
    // An empty text means the database can be used. Otherwise the text becomes the reason for the
    // skip, given before an application is built on that database.
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    app = std::make_unique<TestApplication>(screensession::currentDatabase());
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

void tst_PreviewWindow::cleanup()
{
    // Null when the test opened no preview or has already closed and released it.
    if (preview)
        preview->Close();
    // Closing may leave a layout still winding down. The wait lets it end before the document and
    // the application are dropped below.
    QTRY_VERIFY(report::ReportJob::running().isEmpty());
    // Objects passed to deleteLater() need an event loop to be destroyed; sending these events by
    // hand destroys them now, while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    document.reset();
    app.reset();
}

TForm *tst_PreviewWindow::open(const QString &definition)
{
    const auto params = companyParams();
    document = report::ReportDocument::create(loadDefinition(definition), *params);
    // The result goes through the QPointer, so callers can check the returned form with QVERIFY
    // and later tests of preview follow its lifetime.
    preview = report::showPreview(document, app->mainWindow());
    return preview;
}

// Runs the event loop only until the layout has given its first page.
void tst_PreviewWindow::waitFirstPage()
{
    // The spy's wait() returns at the first signal, and the page count is then looked at again.
    // Stopping that early matters to the tests that need a report still being read. Each wait has
    // 30 seconds of its own, and nothing is waited for if a page is already there.
    QSignalSpy changed(document.get(), &report::ReportDocument::pagesChanged);
    while (document->pageCount() == 0)
        QVERIFY(changed.wait(30000));
}

void tst_PreviewWindow::waitComplete()
{
    // Keeps handling events while it polls, so the layout can go on. The limit is raised to a
    // minute because the macro's usual five seconds may be too short for a long report.
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
}

void tst_PreviewWindow::opensOnTheFirstPageBeforeTheLastRowIsRead()
{
    QVERIFY(open(QStringLiteral("many.rep")));
    QCOMPARE(preview->objectName(), QStringLiteral("frmPreview"));
    QCOMPARE(preview->Caption(), QStringLiteral("Visualização - Lançamentos repetidos"));
    QVERIFY2(preview->subWindow()
                 && app->mainWindow()->findChild<QMdiArea *>()->subWindowList().contains(preview->subWindow()),
             "the preview is no MDI child of the main window");
    // The document can be found from the form as well as from the MDI frame around it; a window
    // that is no preview gives null.
    QCOMPARE(report::reportDocumentOf(preview), document);
    QCOMPARE(report::reportDocumentOf(preview->subWindow()), document);
    QVERIFY(!report::reportDocumentOf(app->mainWindow()));

    waitFirstPage();
    // No event may be handled between waitFirstPage() and the checks down to the page label, or
    // the layout could finish in between. The first waiting macro therefore comes after them.
    QVERIFY2(!document->isComplete(), "the first page came only after the whole report was read");
    QCOMPARE(currentPage(), 0);
    QCOMPARE(child<QLineEdit>("edtPage")->text(), QStringLiteral("1"));
    QVERIFY(child<QLabel>("lblPages")->text().endsWith(QLatin1String("...")));
    QTRY_VERIFY(view()->property("renderedPages").toInt() >= 1);

    // Taken before the rest is read, so that drawing the first page again shows as a rise over
    // this number.
    const int renderedBeforeTheEnd = view()->property("renderedPages").toInt();
    waitComplete();
    const int pages = document->pageCount();
    QVERIFY(pages > 20);
    // The first page said "Página 1 de ?" until the count was known: it is drawn again.
    QTRY_VERIFY(view()->property("renderedPages").toInt() > renderedBeforeTheEnd);
    QCOMPARE(child<QLabel>("lblPages")->text(), QStringLiteral("de %1").arg(pages));
    // Sent to whatever has the focus, which also proves that a newly opened preview takes the keys
    // without being clicked first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(currentPage(), pages - 1);
    QCOMPARE(child<QLineEdit>("edtPage")->text(), QString::number(pages));
}

void tst_PreviewWindow::theWindowFitsTheWorkspace_data()
{
    QTest::addColumn<QSize>("mainWindow");
    QTest::newRow("small screen") << QSize(1024, 600);
    QTest::newRow("large screen") << QSize(1600, 1000);
}

// Title bar and frame included, so that no scroll bar of the workspace hides its bottom.
void tst_PreviewWindow::theWindowFitsTheWorkspace()
{
    QFETCH(QSize, mainWindow);
    QWidget *window = app->mainWindow();
    window->resize(mainWindow);
    window->show();
    // The workspace must have its real size before the preview opens, or the frame would be
    // compared with a size it was never fitted to.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(open(QStringLiteral("many.rep")));
    waitFirstPage();
    auto *area = window->findChild<QMdiArea *>();
    QVERIFY(area);
    // The geometry of a subwindow is relative to the viewport of the MDI area, so it can be
    // compared with the viewport's own rectangle without mapping.
    const QRect frame = preview->subWindow()->geometry();
    QVERIFY2(area->viewport()->rect().contains(frame),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 in a workspace of %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(area->viewport()->width())
                            .arg(area->viewport()->height())));
}

void tst_PreviewWindow::navigationMovesPages_data()
{
    QTest::addColumn<QStringList>("steps"); // keys, or the names of buttons to click
    QTest::addColumn<int>("expected");      // 0-based; negative counts from the last page (-1 the last)

    QTest::newRow("PgDn goes to the next page") << QStringList{"PgDn"} << 1;
    QTest::newRow("PgDn twice and PgUp") << QStringList{"PgDn", "PgDn", "PgUp"} << 1;
    QTest::newRow("PgUp on the first page stays") << QStringList{"PgUp"} << 0;
    QTest::newRow("End goes to the last page") << QStringList{"End"} << -1;
    QTest::newRow("PgDn on the last page stays") << QStringList{"End", "PgDn"} << -1;
    QTest::newRow("Home after End") << QStringList{"End", "Home"} << 0;
    QTest::newRow("next button") << QStringList{"btnNext", "btnNext"} << 2;
    // The page count is not known when the rows are made, hence the negative number: in a report
    // of 10 pages the last button goes to index 9 and the prior button to 8, which is 10 - 2.
    QTest::newRow("last and prior buttons") << QStringList{"btnLast", "btnPrior"} << -2;
    QTest::newRow("first button") << QStringList{"PgDn", "PgDn", "btnFirst"} << 0;
    QTest::newRow("keys still work after a button") << QStringList{"btnNext", "PgDn"} << 2;
}

void tst_PreviewWindow::navigationMovesPages()
{
    QFETCH(QStringList, steps);
    QFETCH(int, expected);
    QVERIFY(open(QStringLiteral("entries.rep")));
    waitComplete();
    const int pages = document->pageCount();
    // With four pages or more, index 2 is still not the last page, so the rows that move forward
    // twice cannot pass merely by being stopped at the end.
    QVERIFY(pages >= 4);
    const QHash<QString, Qt::Key> keys{
        {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
    for (const QString &step : std::as_const(steps)) {
        // The prefix tells the two kinds of step apart: names with btn are clicked as tool
        // buttons, the rest are looked up in the key table and sent to the focus widget.
        if (step.startsWith(QLatin1String("btn")))
            QTest::mouseClick(child<QToolButton>(qPrintable(step)), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), keys.value(step));
    }
    const int page = expected < 0 ? pages + expected : expected;
    QCOMPARE(currentPage(), page);
    QCOMPARE(child<QLineEdit>("edtPage")->text(), QString::number(page + 1));
    // The page is brought into sight, not only counted.
    const int scrolled = view()->verticalScrollBar()->value();
    QVERIFY2(page == 0 ? scrolled == 0 : scrolled > 0, qPrintable(QString::number(scrolled)));
    // Each button is disabled where it could move no further: prior on the first page, next on the
    // last.
    QCOMPARE(child<QToolButton>("btnPrior")->isEnabled(), page > 0);
    QCOMPARE(child<QToolButton>("btnNext")->isEnabled(), page < pages - 1);
}

void tst_PreviewWindow::scrollingMakesThePageInSightCurrent()
{
    QVERIFY(open(QStringLiteral("entries.rep")));
    waitComplete();
    QScrollBar *bar = view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Compared without waiting, so the current page and the page box have to follow within the
    // call that moves the scroll bar.
    QCOMPARE(currentPage(), document->pageCount() - 1);
    QCOMPARE(child<QLineEdit>("edtPage")->text(), QString::number(document->pageCount()));
    bar->setValue(0);
    QCOMPARE(currentPage(), 0);
}

void tst_PreviewWindow::pageBoxGoesToTheTypedPage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected"); // 1-based page shown afterwards
    QTest::addColumn<bool>("refused");

    QTest::newRow("a page in range") << "3" << 3 << false;
    // LAST and -1 stand for the page count, which the test fills in once the report is complete.
    QTest::newRow("the last page") << "LAST" << -1 << false;
    QTest::newRow("zero is refused") << "0" << 1 << true;
    QTest::newRow("past the last page is refused") << "999" << 1 << true;
    QTest::newRow("nothing typed is refused") << "" << 1 << true;
    // The text is typed key by key and the box drops the letters, so x2y leaves 2 and Return goes
    // to the second page.
    QTest::newRow("letters are not taken") << "x2y" << 2 << false;
}

void tst_PreviewWindow::pageBoxGoesToTheTypedPage()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(bool, refused);
    QVERIFY(open(QStringLiteral("entries.rep")));
    waitComplete();
    const int pages = document->pageCount();
    if (typed == QLatin1String("LAST"))
        typed = QString::number(pages);
    if (expected < 0)
        expected = pages;
    auto *box = child<QLineEdit>("edtPage");
    box->setFocus();
    // The focus must really have been in the box, or the check at the end that it has left would
    // prove nothing.
    QTRY_VERIFY(box->hasFocus());
    // Emptied first, so the row that types nothing presses Return in an empty box instead of on
    // the page number already there.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);

    // A refused entry leaves the view on page 1 and the box gets that number back, so both checks
    // hold for accepted and refused rows alike.
    QCOMPARE(currentPage(), expected - 1);
    QCOMPARE(box->text(), QString::number(expected));
    const QStringList messages = app->messages()->texts();
    if (refused) {
        QCOMPARE(messages, QStringList{QStringLiteral("Página inexistente: informe um número de 1 a %1.").arg(pages)});
    } else {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QVERIFY2(!box->hasFocus(), "the keys should go back to the pages");
    }
}

void tst_PreviewWindow::zoomChangesTheScale_data()
{
    QTest::addColumn<QStringList>("steps"); // "zoom:N" picks item N of the box; keys otherwise
    QTest::addColumn<QString>("expected");  // "width", "page", or a percentage
    QTest::addColumn<QString>("boxText");

    QTest::newRow("fit width is the default") << QStringList{} << "width"
                                              << "Ajustar à largura";
    QTest::newRow("fit page") << QStringList{"zoom:1"} << "page"
                              << "Página inteira";
    QTest::newRow("50 %") << QStringList{"zoom:2"} << "50"
                          << "50%";
    QTest::newRow("100 %") << QStringList{"zoom:4"} << "100"
                           << "100%";
    QTest::newRow("200 %") << QStringList{"zoom:6"} << "200"
                           << "200%";
    QTest::newRow("Ctrl+plus from 100 %") << QStringList{"zoom:4", "Ctrl++"} << "150"
                                          << "150%";
    QTest::newRow("Ctrl+minus from 100 %") << QStringList{"zoom:4", "Ctrl+-"} << "75"
                                           << "75%";
    QTest::newRow("Ctrl+minus stops at 50 %") << QStringList{"zoom:2", "Ctrl+-"} << "50"
                                              << "50%";
    QTest::newRow("Ctrl+plus stops at 200 %") << QStringList{"zoom:6", "Ctrl++"} << "200"
                                              << "200%";
    QTest::newRow("back to fit width") << QStringList{"zoom:5", "zoom:0"} << "width"
                                       << "Ajustar à largura";
}

void tst_PreviewWindow::zoomChangesTheScale()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(QString, boxText);
    QVERIFY(open(QStringLiteral("entries.rep")));
    waitComplete();
    // Leaves the first page before zooming, so that the last check can tell a page that was kept
    // from a view that fell back to the start.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    auto *zoom = child<QComboBox>("cmbZoom");
    for (const QString &step : std::as_const(steps)) {
        if (step.startsWith(QLatin1String("zoom:"))) {
            // As the keyboard picks an item of the closed box.
            zoom->setFocus();
            QTRY_VERIFY(zoom->hasFocus());
            // As many Up keys as there are items reach the first item from anywhere. The Down keys
            // then count from there: zoom:4 presses Down four times, and zoom:0 not at all.
            for (int i = 0; i < zoom->count(); ++i)
                QTest::keyClick(zoom, Qt::Key_Up);
            for (int i = 0; i < step.mid(5).toInt(); ++i)
                QTest::keyClick(zoom, Qt::Key_Down);
            view()->setFocus();
            QTRY_VERIFY(view()->hasFocus());
        } else {
            // The last character decides: Ctrl++ ends in a plus and enlarges, Ctrl+- ends in a
            // minus and reduces.
            QTest::keyClick(view(), step.endsWith(QLatin1Char('+')) ? Qt::Key_Plus : Qt::Key_Minus,
                            Qt::ControlModifier);
        }
    }
    QCOMPARE(zoom->currentText(), boxText);
    // Pixels per millimetre at actual size, an inch being 25.4 mm. At 96 dpi this is about 3.78,
    // so a scale of about 5.67 counts as 150 %.
    const double real = view()->logicalDpiX() / 25.4;
    const QSizeF mm = document->pageSizeMm();
    const QSize port = view()->viewport()->size();
    const double scale = pixelsPerMm();
    if (expected == QLatin1String("width")) {
        // Up to 60 pixels of difference are allowed between page and viewport. The page must also
        // be taller than the viewport, which tells fitting the width from fitting the whole page.
        QVERIFY2(qAbs(mm.width() * scale - port.width()) < 60, qPrintable(QString::number(mm.width() * scale)));
        QVERIFY(mm.height() * scale > port.height());
    } else if (expected == QLatin1String("page")) {
        QVERIFY(mm.height() * scale <= port.height());
        QVERIFY(mm.width() * scale <= port.width());
        QVERIFY2(port.height() - mm.height() * scale < 60, qPrintable(QString::number(mm.height() * scale)));
    } else {
        QCOMPARE(qRound(scale / real * 100), expected.toInt());
    }
    // The page the user was on stays current across zooms.
    QCOMPARE(currentPage(), 1);
}

void tst_PreviewWindow::pagesAreRenderedOncePerZoom()
{
    QVERIFY(open(QStringLiteral("entries.rep")));
    waitComplete();
    const int pages = document->pageCount();
    // A running total that is not reset between steps, so the checks below compare differences
    // from an earlier reading.
    const auto rendered = [this] { return view()->property("renderedPages").toInt(); };
    QTRY_VERIFY(rendered() >= 1);
    // Gives paints that are still pending time to happen, so that they are not counted against the
    // next step.
    QTest::qWait(50);
    const int atStart = rendered();
    // One page or two may be in sight at the start. Together with the check that the report has
    // more pages than that, this shows that pages out of sight are not rendered in advance.
    QVERIFY2(atStart >= 1 && atStart <= 2, qPrintable(QString::number(atStart)));
    QVERIFY(pages > atStart);
    // Away and back: the first page comes from the cache.
    QTest::keyClick(view(), Qt::Key_PageDown);
    QTest::keyClick(view(), Qt::Key_PageDown);
    QTest::qWait(50);
    const int afterMoving = rendered();
    QTest::keyClick(view(), Qt::Key_Home);
    QTest::qWait(50);
    QCOMPARE(rendered(), afterMoving);
    // Another zoom renders again what is in sight, and only that.
    QTest::keyClick(view(), Qt::Key_Plus, Qt::ControlModifier);
    QTRY_VERIFY(rendered() > afterMoving);
    QTest::qWait(50);
    // The old images do not fit the new scale, so the count must rise, but by no more than the two
    // pages that can be in sight.
    QVERIFY2(rendered() - afterMoving <= 2, qPrintable(QString::number(rendered() - afterMoving)));
}

void tst_PreviewWindow::printReachesThePresenterAndWritesEveryPage()
{
    // A directory of its own, so that the listing at the end would show any other file that
    // printing left beside the PDF.
    QTemporaryDir out(TestApplication::scratchRoot() + QStringLiteral("/print-XXXXXX"));
    const QString pdf = out.filePath(QStringLiteral("impresso.pdf"));
    // Set up before the button is clicked, so that the request to print reaches it and the output
    // goes to the PDF file.
    RecordingReportPresenter recorder;
    recorder.printFile = pdf;
    QVERIFY(open(QStringLiteral("entries.rep")));
    // Waits for the first page only, so printing may be asked for while rows are still being read.
    // The checks below then require a complete document and all of its pages in the file.
    waitFirstPage();

    QTest::mouseClick(child<QToolButton>("btnPrint"), Qt::LeftButton);
    QCOMPARE(recorder.asked, QStringList{QStringLiteral("printer")});
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QVERIFY(document->isComplete());
    QCOMPARE(recorder.written.size(), 1);
    QCOMPARE(recorder.written.first().action, report::ReportAction::Print);
    QCOMPARE(recorder.written.first().file, pdf);
    QCOMPARE(recorder.written.first().pages, document->pageCount());
    // Counts the pages in the file itself, independently of the number the recorder reports.
    QCOMPARE(pdfPageCount(pdf), document->pageCount());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("impresso.pdf")});
}

void tst_PreviewWindow::cancellingKeepsThePagesSoFar()
{
    QVERIFY(open(QStringLiteral("many.rep")));
    waitFirstPage();
    const QList<report::ReportJob *> jobs = report::ReportJob::running();
    // The layout is the only job at this point, and it belongs to the preview window.
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first()->window(), preview.data());
    jobs.first()->cancel();
    QTRY_VERIFY(report::ReportJob::running().isEmpty());
    QVERIFY(!document->isComplete());
    // Read after the job has gone, when the count can no longer grow under the checks that follow.
    const int pages = document->pageCount();
    // The row count is written the Brazilian way, with a point between thousands: 12345 rows read
    // "Interrompido: 12.345 linhas".
    QTRY_COMPARE(child<QLabel>("lblStatus")->text(),
                 QStringLiteral("Interrompido: %1 linhas")
                     .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(document->rowCount())));
    QTest::keyClick(view(), Qt::Key_End);
    QCOMPARE(currentPage(), pages - 1);
    // The dots stay after the number because the report was not read to its end; a complete one
    // shows the number alone.
    QCOMPARE(child<QLabel>("lblPages")->text(), QStringLiteral("de %1...").arg(pages));
}

void tst_PreviewWindow::closingStopsTheLayout()
{
    QVERIFY(open(QStringLiteral("many.rep")));
    waitFirstPage();
    QVERIFY(!document->isComplete());
    // Kept because the preview cannot be asked for its frame once it is gone. Afterwards the
    // pointer is only compared with the list, not followed.
    QMdiSubWindow *frame = preview->subWindow();
    QVERIFY(frame);
    preview->Close();
    QTRY_VERIFY(report::ReportJob::running().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!preview, "the closed preview is released");
    QVERIFY(!app->mainWindow()->findChild<QMdiArea *>()->subWindowList().contains(frame));
    const int rows = document->rowCount();
    // Time in which a layout still at work would add rows; an unchanged count shows that reading
    // has really stopped.
    QTest::qWait(100);
    QCOMPARE(document->rowCount(), rows);
    QVERIFY(!document->isComplete());
}

void tst_PreviewWindow::aPageThatCannotBeDrawnIsToldOnce()
{
    // The report's temporary files go where this test can spoil them once the layout is done.
    QTemporaryDir temp(TestApplication::scratchRoot() + QStringLiteral("/spill-XXXXXX"));
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // The variable is changed just around open(), which has to create the files for them to land
    // in this directory. The result is checked after the variable has been put back, so a failed
    // check cannot leave it changed.
    TForm *opened = open(QStringLiteral("entries.rep"));
    qputenv("TMPDIR", tmpBefore);
    QVERIFY(opened);
    waitComplete();
    // The first page must have been drawn from intact files, so that the message expected later
    // can come only from the pages drawn after they are emptied.
    QTRY_VERIFY(view()->property("renderedPages").toInt() >= 1);
    // They are unlinked from the start: reached through the descriptors this process holds.
    QList<spillfiles::Open> spills;
    for (const spillfiles::Open &spill : spillfiles::openSpills()) {
        // The name may be reported with symbolic links resolved or as the path was given, so both
        // forms are compared. The closing slash keeps a directory whose name merely begins the
        // same from matching.
        if (spill.name.startsWith(QDir(temp.path()).canonicalPath() + QLatin1Char('/'))
            || spill.name.startsWith(temp.path() + QLatin1Char('/')))
            spills.append(spill);
    }
    QVERIFY(!spills.isEmpty());
    for (const spillfiles::Open &spill : std::as_const(spills))
        QVERIFY(spillfiles::truncate(spill, 0));

    // Pages not drawn yet must be read again: at another zoom, further on, and once more.
    QTest::keyClick(view(), Qt::Key_Plus, Qt::ControlModifier);
    // The first page that fails brings up the message. The steps after it ask for further drawing,
    // and the count must stay at one.
    QTRY_COMPARE(app->messages()->shown.size(), 1);
    QTest::keyClick(view(), Qt::Key_PageDown);
    QTest::keyClick(view(), Qt::Key_Minus, Qt::ControlModifier);
    // Paints at once instead of waiting for the next paint event, so that drawing at the changed
    // zoom is really attempted before the messages are counted.
    view()->viewport()->repaint();
    QTest::qWait(50);
    QCOMPARE(app->messages()->shown.size(), 1);
    QVERIFY(app->messages()->shown.first().error);
    QVERIFY2(app->messages()->shown.first().text.contains(QStringLiteral("arquivo temporário")),
             qPrintable(app->messages()->shown.first().text));
    // The window stays usable: it closes as ever.
    preview->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!preview);
}

QTEST_MAIN(tst_PreviewWindow)
#include "tst_previewwindow.moc"
