// The screen's lookups over a large database against raw SQLite on the same file and the same
// SQL, the two sides timed in turn: (a) the account lookup on leaving the initial-account box
// against one prepare-bind-step of its SQL, (b) opening the standard-history multi-pick with the
// real dialog shown until its first paint against reading every history, (c) the account tree
// search likewise against reading every account, and (d) the peak memory of a fresh process
// that opens the tree, against twice the accounts' codes and names as text plus 40 MiB.
//
// Usage: bench_lookups [--quick] [FILE.sqlite]; without a file one is generated in /tmp
// (100 companies, 100 000 accounts, 10 000 histories, 1 000 000 entries) and kept for the next
// run.

#include "../common/benchhost.h"
#include "../common/benchtiming.h"
#include "../common/paintwatcher.h"
#include "../common/peakmemory.h"
#include "../common/rawsqlite.h"

#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>

#include <kit/adoibquery.h>
#include <kit/btnpesquisa.h>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <kit/multipickdialog.h>
#include <kit/searchlistdialog.h>
#include <kit/searchpresenter.h>
#include <kit/searchtreedialog.h>
#include <vcl/application.h>
#include <vcl/dataset.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/messagepresenter.h>
#include <vcl/vclexception.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using benchtiming::printFigure;

namespace {

const char *const benchName = "lookups";

// Messages are counted, never shown: a lookup that complains is a broken run.
class CountingMessages : public MessagePresenter
{
public:
    int count = 0;
    QString last;
    void showMessage(const QString &text, bool) override
    {
        ++count;
        last = text;
    }
    void showError(const QString &text) override
    {
        ++count;
        last = text;
    }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

// Shows the real dialog of each search until its view has painted, then cancels.
class BenchSearchPresenter : public kit::SearchPresenter
{
public:
    int rows = 0;
    bool painted = false;
    std::optional<int> pickOne(const kit::SearchRequest &request) override
    {
        rows = int(request.table.rows.size());
        if (request.kind == kit::SearchKind::Tree) {
            kit::SearchTreeDialog dialog(request.title, request.table);
            showUntilPainted(dialog, dialog.view());
        } else {
            kit::SearchListDialog dialog(request.title, request.table);
            showUntilPainted(dialog, dialog.view());
        }
        return std::nullopt;
    }
    std::optional<QVector<int>> pickMany(const kit::SearchRequest &request) override
    {
        rows = int(request.table.rows.size());
        kit::MultiPickDialog dialog(request.title, request.table);
        showUntilPainted(dialog, dialog.view());
        return std::nullopt;
    }

private:
    void showUntilPainted(QDialog &dialog, QTreeView *view)
    {
        painted = false;
        PaintWatcher watcher;
        view->viewport()->installEventFilter(&watcher);
        dialog.show();
        QElapsedTimer guard;
        guard.start();
        while (!watcher.painted && guard.elapsed() < 20000)
            QCoreApplication::processEvents();
        painted = watcher.painted;
        view->viewport()->removeEventFilter(&watcher);
    }
};

const char *const accountSql = "SELECT CDCONTCTBL, NMCONTCTBL, CDNVCONTCTBL FROM CONTCTBL "
                               "WHERE(CDCONTCTBL = :P_CDCONTCTBL OR :P_TCDCONTCTBL = 'T') "
                               "ORDER BY CDCONTCTBL, CDNVCONTCTBL";
const char *const historySql = "SELECT CDHISTPADR, DSHISTPADR FROM HISTPADR ORDER BY CDHISTPADR";

QString defaultDatabase(const QString &generator)
{
    const QString path = QDir::temp().filePath(QStringLiteral("bench_lookups.sqlite"));
    if (QFileInfo::exists(path))
        return path;
    std::printf("generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const int code
        = QProcess::execute(generator,
                            {QStringLiteral("--out"), path, QStringLiteral("--companies"), QStringLiteral("100"),
                             QStringLiteral("--accounts"), QStringLiteral("100000"), QStringLiteral("--histories"),
                             QStringLiteral("10000"), QStringLiteral("--entries"), QStringLiteral("1000000")});
    return code == 0 ? path : QString();
}

// The peak memory of a fresh process that opens the screen and, unless screenOnly, the account
// tree search on every account once; printed as "peak_mib P text_mib T" where T is the codes
// and names of the accounts as UTF-16 text.
int memoryRun(const QString &path, bool screenOnly)
{
    BenchHost host;
    auto searches = std::make_unique<BenchSearchPresenter>();
    BenchSearchPresenter *presenter = searches.get();
    kit::setSearchPresenter(std::move(searches));
    if (!host.open(path))
        return 1;
    Initialize();
    IniProc();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    if (!screenOnly) {
        frmLancSemCodGer->BtnPesquisa2->Click();
        if (!presenter->painted)
            std::fprintf(stderr, "memory: tree not painted\n");
    }
    // Read before the yardstick's rows below can raise it.
    const double peak = peakMemoryMiB();
    double textBytes = 0;
    {
        RawSqlite raw(path);
        QList<QStringList> rows;
        raw.query(accountSql, {{":P_CDCONTCTBL", ""}, {":P_TCDCONTCTBL", "T"}}, &rows);
        for (const QStringList &row : rows)
            textBytes += 2.0 * (row.value(0).size() + row.value(1).size());
    }
    std::printf("peak_mib %.1f text_mib %.1f\n", peak, textBytes / (1024.0 * 1024.0));
    frmLancSemCodGer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    kit::setSearchPresenter(nullptr);
    return 0;
}

// The two numbers a memory run prints; zeros when it failed.
QPair<double, double> memoryOf(const QString &path, bool screenOnly)
{
    QProcess child;
    QStringList arguments = {screenOnly ? QStringLiteral("--memory-screen") : QStringLiteral("--memory"), path};
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        std::fprintf(stderr, "memory run failed: %s\n", child.readAllStandardError().constData());
        return {0, 0};
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() < 4)
        return {0, 0};
    return {words.at(1).toDouble(), words.at(3).toDouble()};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    QString mode, file;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--")))
            mode = argument;
        else
            file = argument;
    }
    const bool quick = mode == QLatin1String("--quick");
    const QString path = !file.isEmpty()
        ? file
        : defaultDatabase(QCoreApplication::applicationDirPath() + QStringLiteral("/contabil-gendata"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database file (%s)\n", qPrintable(path));
        return 1;
    }
    if (mode == QLatin1String("--memory") || mode == QLatin1String("--memory-screen"))
        return memoryRun(path, mode == QLatin1String("--memory-screen"));
    std::printf("database %s%s\n", qPrintable(path), quick ? " (quick)" : "");

    BenchHost host;
    TApplication &application = host.application;
    auto messages = std::make_unique<CountingMessages>();
    CountingMessages *shown = messages.get();
    application.setMessagePresenter(std::move(messages));
    auto searches = std::make_unique<BenchSearchPresenter>();
    BenchSearchPresenter *presenter = searches.get();
    kit::setSearchPresenter(std::move(searches));
    if (!host.open(path))
        return 1;
    Initialize();
    IniProc();
    TfrmLancSemCodGer *form = frmLancSemCodGer;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    RawSqlite raw(path);
    // A known analytic account from the middle of the chart.
    QList<QStringList> picked;
    raw.query("SELECT CDCONTCTBL FROM CONTCTBL WHERE CDNVCONTCTBL = '5' ORDER BY CDCONTCTBL LIMIT 1 OFFSET 40000", {},
              &picked);
    if (picked.isEmpty()) {
        std::fprintf(stderr, "no analytic account in the file\n");
        return 1;
    }
    const QString code = picked.first().first();
    std::printf("account looked up %s\n", qPrintable(code));

    // (a) the lookup on leaving the initial-account box.
    bool failed = false;
    const QByteArray codeBytes = code.toUtf8();
    const benchtiming::Pair lookup = benchtiming::alternateTimed(
        quick ? 20 : 50, quick ? 200 : 1000,
        [&] {
            form->medContIni->SetText(code);
            try {
                form->medContIniExit(form->medContIni);
            } catch (const std::exception &) {
                failed = true;
            }
        },
        [&] {
            QList<QStringList> rows;
            raw.query(accountSql, {{":P_CDCONTCTBL", codeBytes}, {":P_TCDCONTCTBL", "N"}}, &rows);
        });
    if (failed || shown->count || form->edtContIni->Text().isEmpty())
        std::fprintf(stderr, "lookup failed (%d messages, last \"%s\")\n", shown->count, qPrintable(shown->last));
    printFigure(benchName, QStringLiteral("account_lookup_on_exit"), lookup, 2);

    // (b) the standard-history multi-pick, real dialog shown until it has painted.
    bool historiesPainted = true;
    int rawHistories = 0;
    const benchtiming::Pair histories = benchtiming::alternateTimed(
        quick ? 1 : 3, quick ? 5 : 15,
        [&] {
            form->btnLista->Click();
            historiesPainted = historiesPainted && presenter->painted;
        },
        [&] {
            QList<QStringList> rows;
            rawHistories = raw.query(historySql, {}, &rows);
        });
    std::printf("histories: screen listed %d, raw read %d%s\n", presenter->rows, rawHistories,
                historiesPainted ? "" : " (dialog not painted)");
    printFigure(benchName, QStringLiteral("history_multipick_open"), histories, 3);
    // Where the open's time goes: the screen's query alone against the same raw read.
    const benchtiming::Pair historyQuery = benchtiming::alternateTimed(
        quick ? 1 : 3, quick ? 5 : 15,
        [&] {
            form->qryHistorico->Close();
            form->qryHistorico->Open();
        },
        [&] {
            QList<QStringList> rows;
            raw.query(historySql, {}, &rows);
        });
    std::printf("histories: the query alone %.3f ms (%d rows), raw read %.3f ms\n", historyQuery.oursMedian(),
                form->qryHistorico->Query()->RecordCount(), historyQuery.baselineMedian());

    // (c) the account tree search, real dialog shown until it has painted.
    bool treePainted = true;
    int rawAccounts = 0;
    const benchtiming::Pair tree = benchtiming::alternateTimed(
        quick ? 1 : 3, quick ? 5 : 15,
        [&] {
            form->BtnPesquisa2->Click();
            treePainted = treePainted && presenter->painted;
        },
        [&] {
            QList<QStringList> rows;
            rawAccounts = raw.query(accountSql, {{":P_CDCONTCTBL", ""}, {":P_TCDCONTCTBL", "T"}}, &rows);
        });
    std::printf("accounts: screen listed %d, raw read %d%s\n", presenter->rows, rawAccounts,
                treePainted ? "" : " (tree not painted)");
    printFigure(benchName, QStringLiteral("account_tree_open"), tree, 3);

    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    kit::setSearchPresenter(nullptr);

    // (d) peak memory of the tree open, each in a fresh process, the screen alone and with the
    // tree in turn; the budget is twice the codes and names as UTF-16 text plus 40 MiB.
    benchtiming::Pair memory;
    QVector<double> screenAlone;
    double text = 0;
    for (int run = 0; run < (quick ? 2 : 5); ++run) {
        const QPair<double, double> withTree = memoryOf(path, false);
        screenAlone.append(memoryOf(path, true).first);
        text = withTree.second;
        memory.ours.append(withTree.first);
        memory.baseline.append(2 * withTree.second + 40);
    }
    std::printf("peak memory: screen with the account tree %.1f MiB, screen alone %.1f MiB, codes and names %.1f MiB\n",
                memory.oursMedian(), benchtiming::median(screenAlone), text);
    printFigure(benchName, QStringLiteral("account_tree_peak_memory"), memory, 1, "MiB");
    return 0;
}
