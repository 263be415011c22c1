// Prints, as medians of runs taken in turn with their baselines:
// - the designer opened on CTB443 until its page and its preview's first page are drawn, against
//   the preview window opened on the same definition until its first page is drawn (goal 1.5);
// - a property typed into the panel (Enter) until the refreshed preview's first page is drawn,
//   against a fresh preview of the same definition to its first page (goal 1.2), and the same
//   time in milliseconds (goal 150 ms).

#include "../common/benchhost.h"
#include "../common/benchtiming.h"
#include "../common/paintwatcher.h"

#include <demodatabase.h>
#include <report/definition/report.h>
#include <report/definition/reportlocation.h>
#include <report/engine/reportdocument.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>
#include <vcl/params.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Runs the event loop from here until done() holds or the timeout passes. The condition is asked
// once more at the end, so one met just as the time runs out still counts as success.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// A window without a "pagView" gives -1, which fails every test below for a first page.
int rendered(const QWidget *window)
{
    const auto *view = window->findChild<QAbstractScrollArea *>(QStringLiteral("pagView"));
    return view ? view->property("renderedPages").toInt() : -1;
}

// The screen's values for the whole of the demo data's company 01.
void fill(const TReport &, TParams *params)
{
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
        ->SetAsString(QStringLiteral("01"));
    // A null QTime with a valid date means midnight, so the period ends at 00:00 on 31 December.
    params->CreateParam(TParam::ftDateTime, QStringLiteral("P_DTINICIAL"), TParam::ptInput)
        ->SetAsVariant(QDateTime(QDate(2026, 1, 1), QTime()));
    params->CreateParam(TParam::ftDateTime, QStringLiteral("P_DTFINAL"), TParam::ptInput)
        ->SetAsVariant(QDateTime(QDate(2026, 12, 31), QTime()));
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDCONTINI"), TParam::ptInput)
        ->SetAsString(QStringLiteral("0"));
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDCONTFIM"), TParam::ptInput)
        ->SetAsString(QString(20, QLatin1Char('z')));
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDHISTPADR"), TParam::ptInput)
        ->SetAsString(QStringLiteral("T"));
}

// Delivers pending deferred deletions at once, so a form that deletes itself on closing does not
// live on into the next timed run. The pointer must not be used afterwards.
void closeWindow(TForm *form)
{
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform while being constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = benchtiming::quick(argc, argv);
    const int runs = quick ? 3 : 9;
    // Declared before the host, so it is destroyed after it and the database file outlasts the
    // data module using it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    if (const vcl::Result<> created = db::createSqliteDemo(path); !created) {
        std::fprintf(stderr, "demo database: %s\n", qPrintable(created.error()));
        return 1;
    }
    BenchHost host;
    if (!host.open(path))
        return 1;
    const report::ReportLocation location
        = report::ReportLocation::of(QStringLiteral("CTB443"), dir.filePath(QStringLiteral("user")),
                                     QFileInfo(QStringLiteral(BENCH_DESIGNER_DEFINITION)).absolutePath());
    // Loaded once, outside the timers: a preview's time covers creating the document and drawing,
    // not reading the definition.
    std::shared_ptr<const TReport> definition(TReport::load(location.shippedFile));
    TParams params;
    fill(*definition, &params);
    bool failed = false;

    const auto preview = [&] {
        QElapsedTimer timer;
        timer.start();
        TForm *window = report::showPreview(report::ReportDocument::create(definition, params), &host.window);
        // A timeout does not stop the benchmark: its time is still recorded, and the flag turns
        // the exit code to 1 at the end.
        failed |= !waitFor([&] { return rendered(window) >= 1; });
        const double ms = timer.nsecsElapsed() / 1e6;
        closeWindow(window);
        return ms;
    };
    const auto designer = [&] {
        QElapsedTimer timer;
        timer.start();
        TForm *window = report::showDesigner(location, &fill, &host.window);
        PaintWatcher painted;
        report::DesignerAccess *access = report::designerAccessOf(window);
        // Only paints after showDesigner() returns are noticed, and only those of the page view.
        access->pageView()->installEventFilter(&painted);
        failed |= !waitFor([&] { return painted.painted && rendered(window) >= 1; });
        const double ms = timer.nsecsElapsed() / 1e6;
        closeWindow(window);
        return ms;
    };
    // With 9 runs each side is called 10 times and the first pair is dropped.
    const benchtiming::Pair open = benchtiming::alternate(1, runs, designer, preview);
    benchtiming::printFigure("designer", QStringLiteral("designer open vs preview open"), open, 1.5);

    // One designer; each run types another width into the panel.
    TForm *window = report::showDesigner(location, &fill, &host.window);
    report::DesignerAccess *access = report::designerAccessOf(window);
    waitFor([&] { return rendered(window) >= 1; });
    const QRect field = access->elementRect(QStringLiteral("dbtComplemento"));
    // Clicking the element's centre selects it, so that the panel offers its Width editor.
    QTest::mouseClick(access->pageView(), Qt::LeftButton, Qt::NoModifier, field.center());
    auto *width = qobject_cast<QLineEdit *>(access->propertyEditor(QStringLiteral("Width")));
    if (!width) {
        std::fprintf(stderr, "no width in the panel\n");
        return 1;
    }
    int step = 0;
    const auto change = [&] {
        // The last refresh has settled before the next change.
        QTest::qWait(200);
        const int before = rendered(window);
        // Holding the old document keeps its address from being reused, so the pointer comparison
        // below reliably detects a new one.
        const std::shared_ptr<report::ReportDocument> shown = report::reportDocumentOf(window);
        width->setFocus();
        QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
        // Select-all makes the typing replace the old text. The widths go 71, 70, 71, ..., so each
        // Enter brings a value different from the last.
        QTest::keyClicks(width, QString::number(70 + (++step % 2)));
        // Started after the typing, so only Enter and the refresh it sets off are timed.
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(width, Qt::Key_Return);
        // Both conditions are needed: a new document alone may not be drawn yet, and a higher page
        // count alone could come from the old one.
        failed |= !waitFor([&] { return report::reportDocumentOf(window) != shown && rendered(window) > before; });
        return timer.nsecsElapsed() / 1e6;
    };
    const benchtiming::Pair refresh = benchtiming::alternate(1, runs, change, preview);
    benchtiming::printFigure("designer", QStringLiteral("property change to the refreshed preview vs a fresh preview"),
                             refresh, 1.2);
    // The limit is passed as the baseline, so the ratio is the share of 150 ms used: a median of
    // 120 ms gives 0.80 against the goal of 1.0.
    benchtiming::printFigure("designer", QStringLiteral("property change to the refreshed preview"),
                             refresh.oursMedian(), 150, 1.0);
    closeWindow(window);
    // Checked after the figures are printed, so they appear even when a wait timed out.
    if (failed) {
        std::fprintf(stderr, "a window was not drawn in time\n");
        return 1;
    }
    return 0;
}
