// Prints medians of: opening the account tree dialog over 100 000 accounts until its first
// paint, one filter keystroke, and the plain scan a keystroke is measured against. Reading the
// same rows from SQLite is printed too, as the yardstick for the opening.

#include "../common/paintwatcher.h"
#include "../common/benchtiming.h"

#include "kit/accounttree.h"
#include "kit/searchfilteredit.h"
#include "kit/searchfold.h"
#include "kit/searchtable.h"
#include "kit/searchtreedialog.h"
#include "kit/searchtreemodel.h"
#include "kit/multipickdialog.h"
#include "kit/searchlistdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>

using benchtiming::median;
using benchtiming::timeMs;

namespace {

constexpr int accountCount = 100000;

const char *const words[] = {
    "Caixa", "Bancos", "Clientes", "Fornecedores", "Impostos", "Depreciação", "Máquinas",
    "Veículos", "Imóveis", "Salários", "Encargos", "Energia Elétrica", "Água", "Aluguéis",
    "Juros", "Receitas", "Serviços", "Comércio", "Indústria", "Ações", "Provisões",
    "Câmbio", "Almoxarifado", "Férias", "Contribuições", "Previdência", "Seguros", "Fretes",
};
constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));

// A chart in the 9.9.99.999.9999 picture, in code order as a query would return it.
kit::SearchTable makeChart()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")},
                     {QStringLiteral("Nível"), false}};
    table.rows.reserve(accountCount);
    QRandomGenerator random(2024);
    const auto add = [&](const QString &code, int level) {
        if (table.rows.size() >= accountCount)
            return;
        const QString name = QString::fromUtf8(words[random.bounded(wordCount)]) + QLatin1Char(' ')
            + QString::fromUtf8(words[random.bounded(wordCount)]) + QStringLiteral(" Nº ")
            + QString::number(table.rows.size());
        table.rows.append({code, name, QString::number(level)});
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
    return table;
}

// Runs the event loop until the view has painted once after the call.
bool waitForPaint(QTreeView *view)
{
    PaintWatcher watcher;
    view->viewport()->installEventFilter(&watcher);
    view->viewport()->update();
    QElapsedTimer guard;
    guard.start();
    while (!watcher.painted && guard.elapsed() < 10000)
        QCoreApplication::processEvents();
    view->viewport()->removeEventFilter(&watcher);
    return watcher.painted;
}

double sqliteReadMs(const kit::SearchTable &table, int runs)
{
    QTemporaryDir dir;
    double result = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("chart.db")));
        if (!db.open()) {
            std::fprintf(stderr, "sqlite: %s\n", qPrintable(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE conta (codigo TEXT PRIMARY KEY, nome TEXT, nivel INTEGER)"));
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO conta VALUES (?, ?, ?)"));
            for (const QStringList &row : table.rows) {
                q.addBindValue(row.at(0));
                q.addBindValue(row.at(1));
                q.addBindValue(row.at(2).toInt());
                q.exec();
            }
            db.commit();
            QVector<double> times;
            for (int run = 0; run < runs; ++run) {
                times.append(timeMs([&] {
                    QSqlQuery select(db);
                    select.setForwardOnly(true);
                    select.exec(QStringLiteral("SELECT codigo, nome, nivel FROM conta ORDER BY codigo"));
                    QVector<QStringList> rows;
                    while (select.next())
                        rows.append({select.value(0).toString(), select.value(1).toString(),
                                     select.value(2).toString()});
                    if (rows.size() != table.rows.size())
                        std::fprintf(stderr, "sqlite: read %lld rows\n", qlonglong(rows.size()));
                }));
            }
            result = median(times);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int openRuns = 9;
    const int keyRuns = 15;

    const kit::SearchTable chart = makeChart();
    std::printf("accounts %lld\n", qlonglong(chart.rows.size()));

    // The yardstick for opening: the same rows read from an SQLite file.
    std::printf("sqlite_read_ms %.1f\n", sqliteReadMs(chart, openRuns));

    // Building the tree alone, as the query returns it and shuffled.
    QStringList codes;
    for (const QStringList &row : chart.rows)
        codes.append(row.at(0));
    // Fresh copies in the shuffled order, laid out in memory as a query in that order would be.
    QVector<int> permutation(codes.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    std::shuffle(permutation.begin(), permutation.end(), *QRandomGenerator::global());
    QStringList shuffled;
    for (const int i : permutation)
        shuffled.append(QString(codes.at(i).constData(), codes.at(i).size()));
    QVector<double> sortedTimes, shuffledTimes;
    for (int run = 0; run < keyRuns; ++run) {
        sortedTimes.append(timeMs([&] { kit::AccountTree tree(codes); }));
        shuffledTimes.append(timeMs([&] { kit::AccountTree tree(shuffled); }));
    }
    std::printf("account_tree_sorted_ms %.2f\n", median(sortedTimes));
    std::printf("account_tree_shuffled_ms %.2f\n", median(shuffledTimes));

    // (a) construction + show + first paint.
    QVector<double> openTimes;
    for (int run = 0; run < openRuns; ++run) {
        std::unique_ptr<kit::SearchTreeDialog> dialog;
        bool painted = false;
        openTimes.append(timeMs([&] {
            dialog = std::make_unique<kit::SearchTreeDialog>(QStringLiteral("Plano de contas"), chart);
            dialog->show();
            painted = waitForPaint(dialog->view());
        }));
        if (!painted)
            std::fprintf(stderr, "tree_open: no paint\n");
    }
    std::printf("tree_open_ms %.1f\n", median(openTimes));

    // The flat dialogs: the list over the same rows, the multi-pick over 10 000.
    const auto openMs = [&](auto make) {
        QVector<double> times;
        for (int run = 0; run < openRuns; ++run) {
            std::unique_ptr<QDialog> dialog;
            times.append(timeMs([&] {
                dialog = make();
                dialog->show();
                waitForPaint(dialog->template findChild<QTreeView *>());
            }));
        }
        return median(times);
    };
    std::printf("list_open_ms %.1f\n", openMs([&] {
        return std::make_unique<kit::SearchListDialog>(QStringLiteral("Contas"), chart);
    }));
    kit::SearchTable histories = chart;
    histories.rows.resize(10000);
    std::printf("multipick_10k_open_ms %.1f\n", openMs([&] {
        return std::make_unique<kit::MultiPickDialog>(QStringLiteral("Históricos"), histories);
    }));

    // (b) one keystroke against (c) the plain scan, for a few filters: one letter (most rows
    // match, the worst case, reported last), a word, a code prefix, one account, nothing. A
    // keystroke is timed three ways: until the model has reset, until setText() returns (the
    // view has expanded and laid out the filtered tree too), and until the view has painted.
    QVector<QString> foldedCodes, foldedNames;
    for (const QStringList &row : chart.rows) {
        foldedCodes.append(kit::searchFold(row.at(0)));
        foldedNames.append(kit::searchFold(row.at(1)));
    }
    kit::SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart);
    dialog.show();
    waitForPaint(dialog.view());
    QElapsedTimer keyTimer;
    double modelReady = 0;
    QObject::connect(dialog.model(), &QAbstractItemModel::modelReset, &dialog,
                     [&] { modelReady = keyTimer.nsecsElapsed() / 1e6; });
    const QStringList filters = {QStringLiteral("ação"), QStringLiteral("1.2.03"),
                                 QStringLiteral("3.4.05.017.0009"), QStringLiteral("zzz"),
                                 QStringLiteral("c")};
    double worstModel = 0, worstKey = 0, worstScan = 0;
    for (const QString &filter : filters) {
        QVector<double> modelTimes, keyTimes, paintTimes, scanTimes;
        int matched = 0;
        for (int run = 0; run < keyRuns; ++run) {
            dialog.filterEdit()->setText(QString());
            waitForPaint(dialog.view());
            keyTimer.start();
            dialog.filterEdit()->setText(filter);
            keyTimes.append(keyTimer.nsecsElapsed() / 1e6);
            modelTimes.append(modelReady);
            waitForPaint(dialog.view());
            paintTimes.append(keyTimer.nsecsElapsed() / 1e6);
            scanTimes.append(timeMs([&] {
                const QString needle = kit::searchFold(filter);
                matched = 0;
                for (int r = 0; r < foldedCodes.size(); ++r) {
                    if (foldedCodes.at(r).contains(needle) || foldedNames.at(r).contains(needle))
                        ++matched;
                }
            }));
        }
        worstModel = median(modelTimes);
        worstKey = median(keyTimes);
        worstScan = median(scanTimes);
        std::printf("filter \"%s\" (%d matches): model %.2f ms, setText %.2f ms, to paint %.2f ms, "
                    "plain scan %.2f ms, model/scan %.2f, setText/scan %.2f\n",
                    qPrintable(filter), matched, worstModel, worstKey, median(paintTimes), worstScan,
                    worstModel / worstScan, worstKey / worstScan);
    }
    std::printf("filter_model_ms %.2f\nfilter_key_ms %.2f\nplain_scan_ms %.2f\n", worstModel,
                worstKey, worstScan);
    std::printf("ratio filter/scan %.2f (model only %.2f)\n", worstKey / worstScan,
                worstModel / worstScan);
    return 0;
}
