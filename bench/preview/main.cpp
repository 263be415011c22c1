// bench_preview [--quick] [FILE.sqlite]: the preview of the report CTB443 over the generated
// ledger of bench_report (1 000 000 entries, the report selecting about 100 000 of them for
// company 01 and the year), and over the demo database. Prints the medians and quartiles of:
// the time from opening the preview until its first page has been drawn (the report still
// being read), the time until the whole report is laid out, and the time to turn a page (PgDn
// until the new page is drawn), first rendering each page and then again from the page cache.
// Figures: the first page against the whole layout on the large ledger (goal 0.05; the
// layout is less than the full PDF, so this is the stricter yardstick), and the first page on
// the demo data against a budget of 100 ms.

#include "../common/benchhost.h"
#include "../common/benchtiming.h"
#include "../common/ctb443params.h"

#include <demodatabase.h>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/engine/reportdocument.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>
#include <vcl/params.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using benchtiming::median;

namespace {

constexpr int kPagesTurned = 20;
const QString kReport = QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep");

bool waitFor(const std::function<bool()> &done, int timeoutMs = 600000)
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

// The parameters as the screen binds them: a company, a period, every account and history.
struct Runs
{
    QVector<double> firstPage, complete, uncached, cached;
    int pages = 0, rows = 0, rowsAtFirstPage = 0;
};

// runs previews of the report on the open database; false when one did not draw or complete.
bool preview(BenchHost &host, const std::shared_ptr<const TReport> &definition, const TParams &params, int runs,
             Runs *out)
{
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto document = report::ReportDocument::create(definition, params);
        TForm *window = report::showPreview(document, &host.window);
        auto *view = window->findChild<QAbstractScrollArea *>(QStringLiteral("pagView"));
        if (!view || !waitFor([&] { return rendered(view) >= 1; })) {
            std::fprintf(stderr, "the first page was not drawn\n");
            return false;
        }
        out->firstPage.append(timer.nsecsElapsed() / 1e6);
        out->rowsAtFirstPage = document->rowCount();
        if (!waitFor([&] { return document->isComplete(); })) {
            std::fprintf(stderr, "the layout did not complete\n");
            return false;
        }
        out->complete.append(timer.nsecsElapsed() / 1e6);
        out->pages = document->pageCount();
        out->rows = document->rowCount();
        view->setFocus();
        out->uncached.append(turnPages(view));
        QTest::keyClick(view, Qt::Key_Home);
        out->cached.append(turnPages(view));
        window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void printRuns(const char *name, const Runs &runs)
{
    const auto line = [](const char *what, const QVector<double> &values, const char *format) {
        const benchtiming::Spread spread = benchtiming::spreadOf(values);
        std::printf(format, what, median(values), spread.low, spread.high);
    };
    std::printf("%s: %d rows, %d pages (the first page came with %d rows read), %lld runs\n", name, runs.rows,
                runs.pages, runs.rowsAtFirstPage, qlonglong(runs.firstPage.size()));
    line("first page drawn:", runs.firstPage, "  %-21s %9.1f ms [%.1f-%.1f]\n");
    line("whole layout:", runs.complete, "  %-21s %9.1f ms [%.1f-%.1f]\n");
    line("page turn, rendered:", runs.uncached, "  %-21s %9.2f ms [%.2f-%.2f]\n");
    line("page turn, cached:", runs.cached, "  %-21s %9.2f ms [%.2f-%.2f]\n");
}

QString largeLedger(const QStringList &files)
{
    if (!files.isEmpty())
        return files.first();
    const QString path = QDir::temp().filePath(QStringLiteral("bench_report.sqlite"));
    if (QFileInfo::exists(path))
        return path;
    std::printf("generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const int code = QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/contabil-gendata"),
                                       {QStringLiteral("--out"), path, QStringLiteral("--companies"),
                                        QStringLiteral("1"), QStringLiteral("--entries"), QStringLiteral("1000000"),
                                        QStringLiteral("--unallocated"), QStringLiteral("32")});
    return code == 0 ? path : QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = benchtiming::quick(argc, argv);
    QStringList files = app.arguments().mid(1);
    files.removeAll(QStringLiteral("--quick"));
    const std::shared_ptr<const TReport> definition(TReport::load(kReport));

    // The demo data first: its first page against the budget of 100 ms.
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        if (const vcl::Result<> created = db::createSqliteDemo(path); !created) {
            std::fprintf(stderr, "demo database: %s\n", qPrintable(created.error()));
            return 1;
        }
        BenchHost host;
        if (!host.open(path))
            return 1;
        TParams params;
        fillCtb443Params(*definition, QStringLiteral("01"), QDate(2026, 1, 1), QDate(2026, 12, 31), &params);
        Runs runs;
        if (!preview(host, definition, params, quick ? 3 : 9, &runs))
            return 1;
        printRuns("demo data", runs);
        benchtiming::Pair pair;
        pair.ours = runs.firstPage;
        pair.baseline = QVector<double>(runs.firstPage.size(), 100.0);
        benchtiming::printFigure("preview", QStringLiteral("first_page_demo_vs_100ms"), pair, 1);
    }

    const QString ledger = largeLedger(files);
    if (ledger.isEmpty() || !QFileInfo::exists(ledger)) {
        std::fprintf(stderr, "no database file (%s)\n", qPrintable(ledger));
        return 1;
    }
    BenchHost host;
    if (!host.open(ledger))
        return 1;
    TParams params;
    fillCtb443Params(*definition, QStringLiteral("01"), QDate(2026, 1, 1), QDate(2026, 12, 31), &params);
    Runs runs;
    if (!preview(host, definition, params, quick ? 1 : 3, &runs))
        return 1;
    printRuns(qPrintable(QStringLiteral("large ledger %1").arg(ledger)), runs);
    benchtiming::Pair pair;
    pair.ours = runs.firstPage;
    pair.baseline = runs.complete;
    benchtiming::printFigure("preview", QStringLiteral("first_page_vs_whole_layout"), pair, 0.05);
    return 0;
}
