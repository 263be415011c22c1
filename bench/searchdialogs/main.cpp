// Opening and filtering the search dialogs over a chart of 100 000 accounts kept in an SQLite
// file, each figure against its yardstick, the two sides timed in turn:
//  - the account tree, the account list and the multi-pick over 10 000 rows: the rows read from
//    the file and the real dialog shown until its first paint, against raw SQLite reading the
//    same rows with the same SQL;
//  - one filter keystroke typed into the tree, until the tree's first paint after it, against a
//    hand-written Qt dialog of the same size (a line edit over a plain view) that narrows its
//    previous matches as ours does (a text that holds the last one searches only the rows the
//    last one found, in the folded codes and names with QString::contains) and shows the rows
//    found; the headline is the worst filter.
// Usage: bench_searchdialogs [--quick]

#include "../common/benchtiming.h"
#include "../common/paintwatcher.h"
#include "../common/rawsqlite.h"

#include "kit/multipickdialog.h"
#include "kit/searchfilteredit.h"
#include "kit/searchfold.h"
#include "kit/searchlistdialog.h"
#include "kit/searchtable.h"
#include "kit/searchtreedialog.h"
#include "vcl/datasetrows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>

using benchtiming::alternate;
using benchtiming::printFigure;
using benchtiming::timeMs;

namespace {

constexpr int accountCount = 100000;
constexpr int historyCount = 10000;
const char *const benchName = "searchdialogs";

const char *const words[] = {
    "Caixa",    "Bancos",       "Clientes", "Fornecedores",  "Impostos",         "Depreciação", "Máquinas",
    "Veículos", "Imóveis",      "Salários", "Encargos",      "Energia Elétrica", "Água",        "Aluguéis",
    "Juros",    "Receitas",     "Serviços", "Comércio",      "Indústria",        "Ações",       "Provisões",
    "Câmbio",   "Almoxarifado", "Férias",   "Contribuições", "Previdência",      "Seguros",     "Fretes",
};
constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));

// A chart in the 9.9.99.999.9999 picture, written to the file in a shuffled order so that the
// query's ORDER BY does the sorting.
bool writeChart(RawSqlite &db)
{
    struct Row
    {
        QString code, name;
        int level;
    };
    QVector<Row> rows;
    rows.reserve(accountCount);
    QRandomGenerator random(2024);
    const auto add = [&](const QString &code, int level) {
        if (rows.size() >= accountCount)
            return;
        const QString name = QString::fromUtf8(words[random.bounded(wordCount)]) + QLatin1Char(' ')
            + QString::fromUtf8(words[random.bounded(wordCount)]) + QStringLiteral(" Nº ")
            + QString::number(rows.size());
        rows.append({code, name, level});
    };
    for (int a = 1; a <= 4; ++a) {
        const QString c1 = QString::number(a);
        add(c1, 1);
        for (int b = 1; b <= 4; ++b) {
            const QString c2 = c1 + QLatin1Char('.') + QString::number(b);
            add(c2, 2);
            for (int c = 1; c <= 10; ++c) {
                const QString c3 = c2 + QLatin1Char('.') + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
                add(c3, 3);
                for (int d = 1; d <= 25; ++d) {
                    const QString c4 = c3 + QLatin1Char('.') + QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0'));
                    add(c4, 4);
                    for (int e = 1; e <= 24; ++e)
                        add(c4 + QLatin1Char('.') + QStringLiteral("%1").arg(e, 4, 10, QLatin1Char('0')), 5);
                }
            }
        }
    }
    std::shuffle(rows.begin(), rows.end(), random);
    if (!db.exec("CREATE TABLE CONTA (CODIGO TEXT PRIMARY KEY, NOME TEXT, NIVEL INTEGER);"
                 "CREATE TABLE HIST (CODIGO TEXT PRIMARY KEY, DESCRICAO TEXT);"
                 "BEGIN"))
        return false;
    sqlite3_stmt *account = nullptr, *history = nullptr;
    sqlite3_prepare_v2(db.handle(), "INSERT INTO CONTA VALUES (?, ?, ?)", -1, &account, nullptr);
    sqlite3_prepare_v2(db.handle(), "INSERT INTO HIST VALUES (?, ?)", -1, &history, nullptr);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QByteArray code = rows.at(i).code.toUtf8(), name = rows.at(i).name.toUtf8();
        sqlite3_bind_text(account, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(account, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(account, 3, rows.at(i).level);
        sqlite3_step(account);
        sqlite3_reset(account);
        if (i < historyCount) {
            const QByteArray number = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_text(history, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(history, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(history);
            sqlite3_reset(history);
        }
    }
    sqlite3_finalize(account);
    sqlite3_finalize(history);
    return db.exec("COMMIT");
}

const char *const accountSql = "SELECT CODIGO, NOME, NIVEL FROM CONTA ORDER BY CODIGO";
const char *const historySql = "SELECT CODIGO, DESCRICAO FROM HIST ORDER BY CODIGO";

// The rows of a query as the layer above hands them to a dialog: stepped one at a time into a
// data set's rows (as the kit's query does), the table a view of them.
kit::SearchTable readTable(RawSqlite &db, const char *sql, bool withLevel)
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")}};
    if (withLevel)
        table.columns.append({QStringLiteral("Nível"), false});
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "read: %s\n", sqlite3_errmsg(db.handle()));
        return table;
    }
    const int columns = sqlite3_column_count(statement);
    TDataSetRows rows;
    QStringList row;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        row.clear();
        for (int c = 0; c < columns; ++c)
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                                         sqlite3_column_bytes(statement, c)));
        rows.appendTexts(row);
    }
    sqlite3_finalize(statement);
    rows.squeeze();
    QVector<int> sourceColumns(table.columns.size());
    std::iota(sourceColumns.begin(), sourceColumns.end(), 0);
    table.rows = kit::SearchRows::ofDataSet(rows, sourceColumns);
    return table;
}

// Runs the event loop until the view has painted once; true when it has.
bool waitForPaint(QTreeView *view, PaintWatcher &watcher)
{
    QElapsedTimer guard;
    guard.start();
    while (!watcher.painted && guard.elapsed() < 20000)
        QCoreApplication::processEvents();
    view->viewport()->removeEventFilter(&watcher);
    return watcher.painted;
}

// From reading the rows to the dialog's first paint.
template<typename Dialog>
double openMs(RawSqlite &db, const char *sql, bool withLevel, const QString &title)
{
    std::unique_ptr<Dialog> dialog;
    bool painted = false;
    const double ms = timeMs([&] {
        const kit::SearchTable table = readTable(db, sql, withLevel);
        dialog = std::make_unique<Dialog>(title, table);
        PaintWatcher watcher;
        dialog->view()->viewport()->installEventFilter(&watcher);
        dialog->show();
        painted = waitForPaint(dialog->view(), watcher);
    });
    if (!painted)
        std::fprintf(stderr, "%s: no paint\n", qPrintable(title));
    return ms;
}

// The rows are freed after the clock stops, as a dialog's are.
double readMs(RawSqlite &db, const char *sql, int expected)
{
    QList<QStringList> rows;
    return timeMs([&] {
        if (db.query(sql, {}, &rows) != expected)
            std::fprintf(stderr, "raw read: %lld rows, expected %d\n", qlonglong(rows.size()), expected);
    });
}

// The rows a plain filter found, shown as code and name: all a hand-written view needs.
class MatchModel : public QAbstractTableModel
{
public:
    MatchModel(const QVector<QString> &codes, const QVector<QString> &names)
        : m_codes(codes)
        , m_names(names)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int row = m_rows.at(index.row());
        return index.column() == 0 ? m_codes.at(row) : m_names.at(row);
    }
    void setRows(QVector<int> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    const QVector<QString> &m_codes;
    const QVector<QString> &m_names;
    QVector<int> m_rows;
};

// The yardstick's dialog: a line edit whose text narrows the rows of a plain view.
class PlainFilterDialog : public QDialog
{
public:
    PlainFilterDialog(const QVector<QString> &codes, const QVector<QString> &names, const QVector<QString> &foldedCodes,
                      const QVector<QString> &foldedNames)
        : m_model(codes, names)
        , m_foldedCodes(foldedCodes)
        , m_foldedNames(foldedNames)
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        view = new QTreeView(this);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setModel(&m_model);
        layout->addWidget(edit);
        layout->addWidget(view);
        m_all.resize(codes.size());
        std::iota(m_all.begin(), m_all.end(), 0);
        m_found = m_all;
        m_model.setRows(m_found);
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { filter(text); });
    }

    QLineEdit *edit = nullptr;
    QTreeView *view = nullptr;
    qsizetype found() const { return m_found.size(); }

private:
    void filter(const QString &text)
    {
        const QString needle = kit::searchFold(text);
        const QVector<int> &among = !m_needle.isEmpty() && needle.contains(m_needle) ? m_found : m_all;
        QVector<int> found;
        if (needle.isEmpty()) {
            found = m_all;
        } else {
            for (const int r : among) {
                if (m_foldedCodes.at(r).contains(needle) || m_foldedNames.at(r).contains(needle))
                    found.append(r);
            }
        }
        m_found = std::move(found);
        m_needle = needle;
        m_model.setRows(m_found);
    }

    MatchModel m_model;
    const QVector<QString> &m_foldedCodes;
    const QVector<QString> &m_foldedNames;
    QVector<int> m_all;
    QVector<int> m_found;
    QString m_needle;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = benchtiming::quick(argc, argv);
    const int warmUp = quick ? 1 : 3;
    const int openRuns = quick ? 5 : 15;
    const int keyRuns = quick ? 7 : 25;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.sqlite"));
    {
        RawSqlite writer(path, false);
        if (!writeChart(writer))
            return 1;
    }
    RawSqlite db(path);
    std::printf("accounts %d, histories %d, %s\n", accountCount, historyCount, quick ? "quick" : "full");

    const auto openFigure = [&](const char *figure, auto opener, const char *sql, int rows) {
        printFigure(benchName, QString::fromLatin1(figure),
                    alternate(warmUp, openRuns, opener, [&] { return readMs(db, sql, rows); }), 3);
    };
    openFigure(
        "tree_open",
        [&] { return openMs<kit::SearchTreeDialog>(db, accountSql, true, QStringLiteral("Plano de contas")); },
        accountSql, accountCount);
    openFigure(
        "list_open", [&] { return openMs<kit::SearchListDialog>(db, accountSql, true, QStringLiteral("Contas")); },
        accountSql, accountCount);
    openFigure(
        "multipick_10k_open",
        [&] { return openMs<kit::MultiPickDialog>(db, historySql, false, QStringLiteral("Históricos")); }, historySql,
        historyCount);

    // One keystroke: the filter's last letter typed after the rest (a one-letter filter from
    // the whole tree), timed until the tree has painted; every filter ends in a plain letter. The yardstick is the
    // plain scan of every folded code and name for the same text.
    const kit::SearchTable chart = readTable(db, accountSql, true);
    QVector<QString> codes, names, foldedCodes, foldedNames;
    for (const QStringList &row : chart.rows) {
        codes.append(row.at(0));
        names.append(row.at(1));
        foldedCodes.append(kit::searchFold(row.at(0)));
        foldedNames.append(kit::searchFold(row.at(1)));
    }
    kit::SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        std::fprintf(stderr, "tree: not exposed\n");
    dialog.filterEdit()->setFocus();
    PlainFilterDialog plain(codes, names, foldedCodes, foldedNames);
    plain.resize(dialog.size());
    plain.show();
    if (!QTest::qWaitForWindowExposed(&plain))
        std::fprintf(stderr, "plain dialog: not exposed\n");
    plain.edit->setFocus();
    const auto paintNow = [](QTreeView *view) {
        PaintWatcher watcher;
        view->viewport()->installEventFilter(&watcher);
        view->viewport()->update();
        return waitForPaint(view, watcher);
    };
    // One keystroke into a dialog whose filter holds the text before it, until its view has
    // painted.
    const auto typeLast = [&](QLineEdit *edit, QTreeView *view, const QString &filter) {
        edit->setText(filter.chopped(1));
        paintNow(view);
        PaintWatcher watcher;
        view->viewport()->installEventFilter(&watcher);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(edit, filter.back().toLatin1());
        view->viewport()->update();
        if (!waitForPaint(view, watcher))
            std::fprintf(stderr, "filter \"%s\": no paint\n", qPrintable(filter));
        const double ms = timer.nsecsElapsed() / 1e6;
        if (edit->text() != filter)
            std::fprintf(stderr, "filter \"%s\": typed \"%s\"\n", qPrintable(filter), qPrintable(edit->text()));
        return ms;
    };
    const QStringList filters = {
        QStringLiteral("c"),    QStringLiteral("a"),       QStringLiteral("o"),      QStringLiteral("1"),
        QStringLiteral("ação"), QStringLiteral("caixa b"), QStringLiteral("1.2.03"), QStringLiteral("3.4.05.017.0009"),
        QStringLiteral("zzz")};
    QString worstFilter;
    benchtiming::Pair worst;
    for (const QString &filter : filters) {
        int matched = 0;
        const QString before = filter.chopped(1);
        qsizetype beforeMatches = 0;
        const auto keystroke = [&] { return typeLast(dialog.filterEdit(), dialog.view(), filter); };
        const auto plainKeystroke = [&] {
            plain.edit->setText(before);
            beforeMatches = plain.found();
            const double ms = typeLast(plain.edit, plain.view, filter);
            matched = int(plain.found());
            return ms;
        };
        const benchtiming::Pair pair = alternate(warmUp, keyRuns, keystroke, plainKeystroke);
        std::printf("filter \"%s\" typed after \"%s\" (%lld matches): %d matches\n", qPrintable(filter),
                    qPrintable(before), qlonglong(beforeMatches), matched);
        printFigure(benchName, QStringLiteral("keystroke \"%1\"").arg(filter), pair, 1.7);
        if (worstFilter.isEmpty() || pair.ratio() > worst.ratio()) {
            worst = pair;
            worstFilter = filter;
        }
    }
    std::printf("worst filter \"%s\"\n", qPrintable(worstFilter));
    printFigure(benchName, QStringLiteral("keystroke_worst"), worst, 1.7);
    return 0;
}
