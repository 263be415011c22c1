// Prints medians and ratios of the screen's lookups over a large database against raw SQLite
// on the same file: (a) the account lookup on leaving the initial-account box against one
// prepare-bind-step of its SQL, (b) opening the standard-history multi-pick (the presenter
// answers at once) against reading every history, (c) opening the account tree search with the
// real tree dialog shown and painted against reading every account.
//
// Usage: bench_lookups [FILE.sqlite]; without a file one is generated in /tmp (100 companies,
// 100 000 accounts, 10 000 histories, 1 000 000 entries) and kept for the next run.

#include "../common/benchhost.h"
#include "../common/paintwatcher.h"
#include "../common/benchtiming.h"

#include <module/moduleentry.h>
#include <module/modulestate.h>
#include <screen/cli_ctb44300.h>

#include <kit/btnpesquisa.h>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <kit/searchpresenter.h>
#include <kit/searchtreedialog.h>
#include <vcl/application.h>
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

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using benchtiming::median;
using benchtiming::timeMs;

namespace {

QVector<double> repeat(int warmUp, int runs, const std::function<void()> &work)
{
    QVector<double> times;
    for (int run = 0; run < warmUp + runs; ++run) {
        const double ms = timeMs(work);
        if (run >= warmUp)
            times.append(ms);
    }
    return times;
}

// Messages are counted, never shown: a lookup that complains is a broken run.
class CountingMessages : public MessagePresenter
{
public:
    int count = 0;
    QString last;
    void showMessage(const QString &text, bool) override { ++count; last = text; }
    void showError(const QString &text) override { ++count; last = text; }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

// Answers multi-picks at once with nothing picked; shows the real tree dialog for tree
// searches until it has painted, then cancels.
class BenchSearchPresenter : public kit::SearchPresenter
{
public:
    int rows = 0;
    bool painted = false;
    std::optional<int> pickOne(const kit::SearchRequest &request) override
    {
        rows = int(request.table.rows.size());
        painted = false;
        if (request.kind != kit::SearchKind::Tree)
            return std::nullopt;
        kit::SearchTreeDialog dialog(request.title, request.table);
        PaintWatcher watcher;
        dialog.view()->viewport()->installEventFilter(&watcher);
        dialog.show();
        QElapsedTimer guard;
        guard.start();
        while (!watcher.painted && guard.elapsed() < 20000)
            QCoreApplication::processEvents();
        painted = watcher.painted;
        dialog.view()->viewport()->removeEventFilter(&watcher);
        return std::nullopt;
    }
    std::optional<QVector<int>> pickMany(const kit::SearchRequest &request) override
    {
        rows = int(request.table.rows.size());
        return QVector<int>();
    }
};

// Raw SQLite on the same file: prepare, bind the named parameters, step every row reading
// each column as text into a QString (what any display needs), finalize.
class RawSqlite
{
public:
    explicit RawSqlite(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(m_db));
    }
    ~RawSqlite() { sqlite3_close(m_db); }

    int query(const char *sql, const std::vector<std::pair<const char *, QByteArray>> &params, QList<QStringList> *out)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(m_db));
            return -1;
        }
        for (const auto &[name, value] : params)
            sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, name), value.constData(),
                              int(value.size()), SQLITE_TRANSIENT);
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                                             sqlite3_column_bytes(statement, c)));
            if (out)
                out->append(row);
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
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
    const int code = QProcess::execute(generator, {QStringLiteral("--out"), path, QStringLiteral("--companies"), QStringLiteral("100"),
                                                   QStringLiteral("--accounts"), QStringLiteral("100000"), QStringLiteral("--histories"),
                                                   QStringLiteral("10000"), QStringLiteral("--entries"), QStringLiteral("1000000")});
    return code == 0 ? path : QString();
}

void printRatio(const char *name, double framework, double raw, double goal)
{
    const double ratio = raw > 0 ? framework / raw : 0;
    std::printf("%s: screen %.3f ms, raw sqlite %.3f ms, ratio %.2f (goal <= %.0fx)%s\n", name, framework, raw, ratio, goal,
                ratio <= goal ? "" : "  MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : defaultDatabase(QCoreApplication::applicationDirPath() + QStringLiteral("/contabil-gendata"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database file (%s)\n", qPrintable(path));
        return 1;
    }
    std::printf("database %s\n", qPrintable(path));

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
    raw.query("SELECT CDCONTCTBL FROM CONTCTBL WHERE CDNVCONTCTBL = '5' ORDER BY CDCONTCTBL LIMIT 1 OFFSET 40000", {}, &picked);
    if (picked.isEmpty()) {
        std::fprintf(stderr, "no analytic account in the file\n");
        return 1;
    }
    const QString code = picked.first().first();
    std::printf("account looked up %s\n", qPrintable(code));

    // (a) the lookup on leaving the initial-account box.
    bool failed = false;
    const QVector<double> lookup = repeat(20, 300, [&] {
        form->medContIni->SetText(code);
        try {
            form->medContIniExit(form->medContIni);
        } catch (const std::exception &) {
            failed = true;
        }
    });
    if (failed || shown->count || form->edtContIni->Text().isEmpty())
        std::fprintf(stderr, "lookup failed (%d messages, last \"%s\")\n", shown->count, qPrintable(shown->last));
    const QByteArray codeBytes = code.toUtf8();
    const QVector<double> lookupRaw = repeat(20, 300, [&] {
        QList<QStringList> rows;
        raw.query(accountSql, {{":P_CDCONTCTBL", codeBytes}, {":P_TCDCONTCTBL", "N"}}, &rows);
    });
    printRatio("(a) account lookup on exit", median(lookup), median(lookupRaw), 2);

    // (b) the standard-history multi-pick.
    const QVector<double> histories = repeat(2, 15, [&] { form->btnLista->Click(); });
    const int historyRows = presenter->rows;
    int rawHistories = 0;
    const QVector<double> historiesRaw = repeat(2, 15, [&] {
        QList<QStringList> rows;
        rawHistories = raw.query(historySql, {}, &rows);
    });
    std::printf("histories: screen listed %d, raw read %d\n", historyRows, rawHistories);
    printRatio("(b) history multi-pick open", median(histories), median(historiesRaw), 3);

    // (c) the account tree search, real dialog shown and painted.
    bool treePainted = true;
    const QVector<double> tree = repeat(1, 7, [&] {
        form->BtnPesquisa2->Click();
        treePainted = treePainted && presenter->painted;
    });
    const int treeRows = presenter->rows;
    int rawAccounts = 0;
    const QVector<double> treeRaw = repeat(1, 7, [&] {
        QList<QStringList> rows;
        rawAccounts = raw.query(accountSql, {{":P_CDCONTCTBL", ""}, {":P_TCDCONTCTBL", "T"}}, &rows);
    });
    std::printf("accounts: screen listed %d, raw read %d%s\n", treeRows, rawAccounts, treePainted ? "" : " (tree not painted)");
    printRatio("(c) account tree open", median(tree), median(treeRaw), 3);

    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    kit::setSearchPresenter(nullptr);
    return 0;
}
