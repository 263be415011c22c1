// Prints the medians of: the time from opening the preview until its first page has been drawn
// (the report still being read), the time until the whole report is laid out, and the time to
// turn a page (PgDn until the new page is drawn), first rendering each page and then again
// from the page cache.

#include "../common/benchhost.h"
#include "../common/benchtiming.h"

#include <demodatabase.h>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>
#include <vcl/params.h>

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using benchtiming::median;

namespace {

constexpr int kPagesTurned = 20;

bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

int rendered(QAbstractScrollArea *view)
{
    return view->property("renderedPages").toInt();
}

// PgDn kPagesTurned times, each until the page has been painted; the mean per page.
double turnPages(QAbstractScrollArea *view)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPagesTurned; ++i) {
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
    }
    return timer.nsecsElapsed() / 1e6 / kPagesTurned;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = benchtiming::quick(argc, argv) ? 2 : 5;
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    if (!db::createSqliteDemo(path, &error)) {
        std::fprintf(stderr, "demo database: %s\n", qPrintable(error));
        return 1;
    }
    BenchHost host;
    if (!host.open(path))
        return 1;
    std::shared_ptr<const TReport> definition(TReport::load(QStringLiteral(BENCH_PREVIEW_DEFINITION)));
    TParams params;
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)->SetAsString(QStringLiteral("01"));
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDCONTINI"), TParam::ptInput)->SetAsString(QStringLiteral("0"));

    QVector<double> firstPage, complete, uncached, cached;
    int pages = 0, rows = 0, rowsAtFirstPage = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto document = report::ReportDocument::create(definition, params);
        TForm *preview = report::showPreview(document, &host.window);
        auto *view = preview->findChild<QAbstractScrollArea *>(QStringLiteral("pagView"));
        if (!view || !waitFor([&] { return rendered(view) >= 1; })) {
            std::fprintf(stderr, "the first page was not drawn\n");
            return 1;
        }
        firstPage.append(timer.nsecsElapsed() / 1e6);
        rowsAtFirstPage = document->rowCount();
        if (!waitFor([&] { return document->isComplete(); })) {
            std::fprintf(stderr, "the layout did not complete\n");
            return 1;
        }
        complete.append(timer.nsecsElapsed() / 1e6);
        pages = document->pageCount();
        rows = document->rowCount();
        view->setFocus();
        uncached.append(turnPages(view));
        QTest::keyClick(view, Qt::Key_Home);
        cached.append(turnPages(view));
        preview->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("report: %d rows, %d pages (the first page came with %d rows read)\n", rows, pages, rowsAtFirstPage);
    std::printf("first page drawn:     %8.1f ms\n", median(firstPage));
    std::printf("whole layout:         %8.1f ms\n", median(complete));
    std::printf("page turn, rendered:  %8.2f ms\n", median(uncached));
    std::printf("page turn, cached:    %8.2f ms\n", median(cached));
    return 0;
}
