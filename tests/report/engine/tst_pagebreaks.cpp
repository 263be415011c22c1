// Where pages break, on rows held in memory or read from SQLite: groups end at every line of a
// page, and no page opens with a group's total or ends with a group's header; a group that goes
// on says so; every entry comes out once, in order, and every total equals the database's sum.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/engine/pagecomposer_p.h>
#include <report/engine/reportformat.h>
#include <report/engine/rowsource.h>
#include <vcl/params.h>

namespace {

struct Row
{
    QString group;
    int number = 0;
    qint64 cents = 0;
};

class MemoryRows : public report::RowSource
{
public:
    explicit MemoryRows(QList<Row> rows)
        : m_rows(std::move(rows))
    {
    }
    QHash<QString, int> columns() const override
    {
        return {{QStringLiteral("GRUPO"), 0}, {QStringLiteral("NUMERO"), 1}, {QStringLiteral("VALOR"), 2}};
    }
    bool next(QVector<QVariant> *row) override
    {
        if (m_next >= m_rows.size())
            return false;
        const Row &r = m_rows.at(m_next++);
        *row = {r.group, r.number, double(r.cents) / 100.0};
        return true;
    }

private:
    QList<Row> m_rows;
    qsizetype m_next = 0;
};

// The same rows from an SQLite table, as a report's query gives them.
class SqlRows : public report::RowSource
{
public:
    explicit SqlRows(const QSqlDatabase &database)
        : m_query(database)
    {
        m_query.setForwardOnly(true);
        m_query.exec(QStringLiteral("SELECT GRUPO, NUMERO, VALOR FROM LINHAS ORDER BY GRUPO, NUMERO"));
    }
    QHash<QString, int> columns() const override
    {
        QHash<QString, int> names;
        for (int i = 0; i < m_query.record().count(); ++i)
            names.insert(m_query.record().fieldName(i).toUpper(), i);
        return names;
    }
    bool next(QVector<QVariant> *row) override
    {
        if (!m_query.next())
            return false;
        *row = {m_query.value(0), m_query.value(1), m_query.value(2)};
        return true;
    }

private:
    QSqlQuery m_query;
};

// Groups of the given sizes, named G001, G002... Entries are numbered from 1 across the report;
// their amounts vary so that a wrong sum shows.
QList<Row> groupsOf(const QList<int> &sizes)
{
    QList<Row> rows;
    int number = 0;
    for (qsizetype g = 0; g < sizes.size(); ++g)
        for (int i = 0; i < sizes.at(g); ++i) {
            ++number;
            rows.append({QStringLiteral("G%1").arg(g + 1, 3, 10, QLatin1Char('0')), number, number * 137 % 10000 + 1});
        }
    return rows;
}

// 1, 2, 3 ... up to 30 entries a group, then again: with 25 bands a page, a group's end falls
// on every line of a page.
QList<int> growingSizes()
{
    QList<int> sizes;
    for (int round = 0; round < 2; ++round)
        for (int size = 1; size <= 30; ++size)
            sizes.append(size);
    return sizes;
}

} // namespace

class tst_PageBreaks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesKeepGroupsReadable_data();
    void pagesKeepGroupsReadable();

private:
    std::unique_ptr<TReport> m_report;
};

void tst_PageBreaks::initTestCase()
{
    m_report = TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data/breaks.rep"));
    QVERIFY(m_report);
}

void tst_PageBreaks::pagesKeepGroupsReadable_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<bool>("fromSql"); // rows read from SQLite instead of memory
    // 25 bands fit between the page header and footer.
    QTest::newRow("a group's end on every line of a page") << growingSizes() << false << false;
    QTest::newRow("a group's end on every line of a page, rows from SQLite") << growingSizes() << false << true;
    QTest::newRow("groups of one entry") << QList<int>(60, 1) << false << false;
    QTest::newRow("groups that fill a page exactly") << QList<int>{23, 23, 22, 24} << false << false;
    QTest::newRow("one group over many pages") << QList<int>{200} << false << false;
    QTest::newRow("a group that fits on a page is never split (keep together)") << growingSizes() << true << false;
    QTest::newRow("a group longer than a page breaks anyway (keep together)") << QList<int>{5, 60, 2} << true << false;
}

void tst_PageBreaks::pagesKeepGroupsReadable()
{
    QFETCH(QList<int>, sizes);
    QFETCH(bool, keepTogether);
    QFETCH(bool, fromSql);
    TReportBand *groupHeader = nullptr, *groupFooter = nullptr, *detail = nullptr, *summary = nullptr;
    for (TReportBand *band : m_report->bands()) {
        switch (band->bandType()) {
        case TReportBand::rbGroupHeader: groupHeader = band; break;
        case TReportBand::rbGroupFooter: groupFooter = band; break;
        case TReportBand::rbDetail: detail = band; break;
        case TReportBand::rbSummary: summary = band; break;
        default: break;
        }
    }
    groupHeader->setProperty("KeepTogether", keepTogether);

    const QList<Row> rows = groupsOf(sizes);
    // The expected totals are the database's own sums of the same rows.
    const QString connection = QStringLiteral("breaks");
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    auto closeDatabase = qScopeGuard([&] {
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    });
    database.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(database.open());
    QSqlQuery insert(database);
    QVERIFY(insert.exec(QStringLiteral("CREATE TABLE LINHAS (GRUPO TEXT, NUMERO INTEGER, VALOR NUMERIC(15,2))")));
    database.transaction();
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO LINHAS VALUES (?, ?, ?)")));
    for (const Row &row : rows) {
        insert.addBindValue(row.group);
        insert.addBindValue(row.number);
        insert.addBindValue(double(row.cents) / 100.0);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    database.commit();
    QHash<QString, QString> groupSum;
    QHash<QString, int> groupCount;
    QSqlQuery sums(database);
    QVERIFY(sums.exec(QStringLiteral("SELECT GRUPO, COUNT(*), SUM(VALOR) FROM LINHAS GROUP BY GRUPO")));
    while (sums.next()) {
        groupCount.insert(sums.value(0).toString(), sums.value(1).toInt());
        groupSum.insert(sums.value(0).toString(), report::formatValue(sums.value(2), QStringLiteral("#,##0.00")));
    }
    QVERIFY(sums.exec(QStringLiteral("SELECT SUM(VALOR) FROM LINHAS")) && sums.next());
    const QString allSum = report::formatValue(sums.value(0), QStringLiteral("#,##0.00"));

    std::unique_ptr<report::RowSource> source;
    if (fromSql)
        source = std::make_unique<SqlRows>(database);
    else
        source = std::make_unique<MemoryRows>(rows);
    report::PageComposer composer(*m_report, std::move(source), TParams(), {}, {}, QStringLiteral("Quebras"),
                                  QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    while (!composer.layoutSome(1000)) {
    }
    const int pages = composer.pageCount();
    QVERIFY(pages > 1);

    int nextNumber = 1;
    bool groupOpen = false; // the page before ended inside a group
    QString openGroup;
    QSet<QString> split;    // groups that went on to another page
    int summaries = 0;
    for (int page = 0; page < pages; ++page) {
        const QList<report::PlacedBand> placed = composer.pageBands(page);
        const QString where = QStringLiteral("page %1 of %2").arg(page + 1).arg(pages);
        QVERIFY2(placed.size() >= 3, qPrintable(where));
        QCOMPARE(placed.first().texts.value(0), QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
        QCOMPARE(placed.last().texts.value(0), QStringLiteral("Rodapé"));
        const QList<report::PlacedBand> body = placed.mid(1, placed.size() - 2);
        QVERIFY2(!body.isEmpty(), qPrintable(where));

        // A group that goes on opens the page with its header, saying so; nothing else does.
        qsizetype first = 0;
        if (groupOpen) {
            QVERIFY2(body.first().band == groupHeader && body.first().continued, qPrintable(where));
            QCOMPARE(body.first().texts, (QStringList{openGroup, QStringLiteral("(continuação)")}));
            split.insert(openGroup);
            first = 1;
        }
        QVERIFY2(first < body.size(), qPrintable(where));
        QVERIFY2(body.at(first).band != groupFooter, qPrintable(where + QStringLiteral(": a total opens the page")));
        QVERIFY2(body.at(first).band != summary || page == 0,
                 qPrintable(where + QStringLiteral(": the grand total opens the page")));
        QVERIFY2(body.last().band != groupHeader, qPrintable(where + QStringLiteral(": a header ends the page")));

        for (qsizetype i = first; i < body.size(); ++i) {
            const report::PlacedBand &band = body.at(i);
            if (band.band == groupHeader) {
                QVERIFY2(!band.continued, qPrintable(where));
                QCOMPARE(band.texts.value(1), QString());
                openGroup = band.texts.value(0);
            } else if (band.band == detail) {
                QCOMPARE(band.texts.value(0), QString::number(nextNumber));
                ++nextNumber;
            } else if (band.band == groupFooter) {
                const QString group = band.texts.value(0);
                QCOMPARE(group, openGroup);
                QCOMPARE(band.texts.value(1), QString::number(groupCount.value(group)));
                QCOMPARE(band.texts.value(2), groupSum.value(group));
                openGroup.clear();
            } else if (band.band == summary) {
                ++summaries;
                QCOMPARE(band.texts.value(0), QString::number(rows.size()));
                QCOMPARE(band.texts.value(1), allSum);
            }
        }
        groupOpen = !openGroup.isEmpty();
    }
    QCOMPARE(nextNumber, int(rows.size()) + 1); // every entry once, in order
    QCOMPARE(summaries, 1);
    QVERIFY(!groupOpen);
    if (keepTogether) {
        for (const QString &group : split)
            QVERIFY2(groupCount.value(group) + 2 > 25, qPrintable(group + QStringLiteral(" fits on a page but was split")));
    }
}

QTEST_MAIN(tst_PageBreaks)
#include "tst_pagebreaks.moc"
