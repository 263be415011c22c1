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

// One entry of the test data. The amount is kept in whole cents and divided by 100 in the same way
// for the memory source and for the SQLite table, so both hand the composer the same values.
struct Row
{
    QString section; // the outer group of the two-level definition
    QString group;
    int number = 0;
    qint64 cents = 0;
};

// Hands out a list of rows one by one. The indexes given by columns() must follow the order in
// which next() fills the row; a column added to one has to be added to the other.
class MemoryRows : public report::RowSource
{
public:
    explicit MemoryRows(QList<Row> rows)
        : m_rows(std::move(rows))
    {
    }
    QHash<QString, int> columns() const override
    {
        return {{QStringLiteral("SECAO"), 0},
                {QStringLiteral("GRUPO"), 1},
                {QStringLiteral("NUMERO"), 2},
                {QStringLiteral("VALOR"), 3}};
    }
    // At the end it returns false and leaves *row as it was; further calls keep returning false.
    bool next(QVector<QVariant> *row) override
    {
        if (m_next >= m_rows.size())
            return false;
        const Row &r = m_rows.at(m_next++);
        *row = {r.section, r.group, r.number, double(r.cents) / 100.0};
        return true;
    }

private:
    QList<Row> m_rows;
    // Index of the row the next call hands out; equal to the size of m_rows once all are read.
    qsizetype m_next = 0;
};

// The same rows from an SQLite table, as a report's query gives them.
class SqlRows : public report::RowSource
{
public:
    // The query runs right here, so the table must be filled before the source is made.
    explicit SqlRows(const QSqlDatabase &database)
        : m_query(database)
    {
        // Has to come before exec(): it tells the driver that rows are read once, front to back,
        // and need not be kept.
        m_query.setForwardOnly(true);
        m_query.exec(QStringLiteral("SELECT SECAO, GRUPO, NUMERO, VALOR FROM LINHAS ORDER BY SECAO, GRUPO, NUMERO"));
    }
    QHash<QString, int> columns() const override
    {
        // Names are put in upper case to give the same keys as MemoryRows, and the indexes are
        // those of the SELECT list, which next() reads in the same order.
        QHash<QString, int> names;
        for (int i = 0; i < m_query.record().count(); ++i)
            names.insert(m_query.record().fieldName(i).toUpper(), i);
        return names;
    }
    bool next(QVector<QVariant> *row) override
    {
        if (!m_query.next())
            return false;
        *row = {m_query.value(0), m_query.value(1), m_query.value(2), m_query.value(3)};
        return true;
    }

private:
    QSqlQuery m_query;
};

// Groups of the given sizes, named G001, G002..., four to a section S01, S02... Entries are
// numbered from 1 across the report; their amounts vary so that a wrong sum shows.
QList<Row> groupsOf(const QList<int> &sizes)
{
    // The zero padding makes text order equal to number order (G009 before G010), so the ORDER BY
    // of SqlRows returns the rows in the order they are appended here. Groups 0 to 3 fall in S01,
    // 4 to 7 in S02. The amounts stay between 1 and 10000 cents: entry 1 gets 137 + 1 = 138, entry
    // 73 gets 10001 % 10000 + 1 = 2.
    QList<Row> rows;
    int number = 0;
    for (qsizetype g = 0; g < sizes.size(); ++g)
        for (int i = 0; i < sizes.at(g); ++i) {
            ++number;
            rows.append({QStringLiteral("S%1").arg(g / 4 + 1, 2, 10, QLatin1Char('0')),
                         QStringLiteral("G%1").arg(g + 1, 3, 10, QLatin1Char('0')), number, number * 137 % 10000 + 1});
        }
    return rows;
}

// 1, 2, 3 ... up to 30 entries a group, then again: with 25 bands a page, a group's end falls
// on every line of a page.
QList<int> growingSizes()
{
    // Two rounds of 1 to 30 make 60 groups and 930 entries. A group of n entries takes n + 2 bands
    // with its header and footer, so the ends drift down the page from group to group.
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
    void pagesKeepGroupsReadable_data();
    void pagesKeepGroupsReadable();
};

void tst_PageBreaks::pagesKeepGroupsReadable_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<bool>("fromSql"); // rows read from SQLite instead of memory
    // 25 bands fit between the page header and footer.
    const QString single = QStringLiteral("breaks.rep"), nested = QStringLiteral("breaks-nested.rep");
    QTest::newRow("a group's end on every line of a page") << single << growingSizes() << false << false;
    QTest::newRow("a group's end on every line of a page, rows from SQLite")
        << single << growingSizes() << false << true;
    // Three bands a group: eight groups take 24 of the 25 lines, and the line left over is one
    // where the ninth header may not stand alone.
    QTest::newRow("groups of one entry") << single << QList<int>(60, 1) << false << false;
    // 23 entries with header and footer are exactly 25 bands. 22 leave one line free, too little
    // for the next group to begin; 24 need 26, so the footer does not fit and may not go to the
    // next page by itself.
    QTest::newRow("groups that fill a page exactly") << single << QList<int>{23, 23, 22, 24} << false << false;
    QTest::newRow("one group over many pages") << single << QList<int>{200} << false << false;
    QTest::newRow("a group that fits on a page is never split (keep together)")
        << single << growingSizes() << true << false;
    // 60 entries need 62 bands, more than a page holds, so keeping together has to give way
    // instead of pushing the group on from page to page.
    QTest::newRow("a group longer than a page breaks anyway (keep together)")
        << single << QList<int>{5, 60, 2} << true << false;
    QTest::newRow("groups in sections, their ends on every line") << nested << growingSizes() << false << false;
    QTest::newRow("groups of one entry in sections") << nested << QList<int>(60, 1) << false << false;
}

// Lays out the rows, then walks the pages band by band with a stack of the open groups, as a
// reader would follow them. Headers push a key, footers pop it, and what is on the stack when a
// page begins tells which headers must be repeated there.
void tst_PageBreaks::pagesKeepGroupsReadable()
{
    QFETCH(QString, definition);
    QFETCH(QList<int>, sizes);
    QFETCH(bool, keepTogether);
    QFETCH(bool, fromSql);
    const std::unique_ptr<TReport> report
        = TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data/") + definition);
    // Group levels from the outside in, each with its header, footer and column.
    QList<const TReportBand *> headers, footers;
    const TReportBand *detail = nullptr, *summary = nullptr;
    for (TReportBand *band : report->bands()) {
        if (band->bandType() == TReportBand::rbGroupHeader) {
            headers.append(band);
            // Set on each group header, also to false, so the result does not depend on what the
            // definition file says. Just the GRUPO level is ever kept together.
            band->setProperty("KeepTogether", keepTogether && band->expression() == QLatin1String("GRUPO"));
        } else if (band->bandType() == TReportBand::rbDetail) {
            detail = band;
        } else if (band->bandType() == TReportBand::rbSummary) {
            summary = band;
        }
    }
    // Going through the headers on the outside puts the footers in the same order, so one level
    // number serves headers, footers and expectedTotals alike.
    for (const TReportBand *header : headers)
        for (TReportBand *band : report->bands())
            if (band->bandType() == TReportBand::rbGroupFooter && band->groupHeader() == header)
                footers.append(band);
    QCOMPARE(footers.size(), headers.size());

    const QList<Row> rows = groupsOf(sizes);
    // The expected totals are the database's own sums of the same rows.
    const QString connection = QStringLiteral("breaks");
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // A failed QVERIFY returns from the middle of the function, and the next row adds a connection
    // of the same name, so the removal is tied to the scope. The queries and the composer are
    // declared further down and so are destroyed before this runs; the last handle is cleared
    // first because removeDatabase() warns about a connection still in use.
    auto closeDatabase = qScopeGuard([&] {
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    });
    database.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(database.open());
    QSqlQuery insert(database);
    QVERIFY(insert.exec(
        QStringLiteral("CREATE TABLE LINHAS (SECAO TEXT, GRUPO TEXT, NUMERO INTEGER, VALOR NUMERIC(15,2))")));
    // One transaction around all the inserts instead of one for each row.
    database.transaction();
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO LINHAS VALUES (?, ?, ?, ?)")));
    for (const Row &row : rows) {
        insert.addBindValue(row.section);
        insert.addBindValue(row.group);
        insert.addBindValue(row.number);
        insert.addBindValue(double(row.cents) / 100.0);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    database.commit();
    // Grouping by the level's own column is enough in the nested definition too: group numbers run
    // on across the sections, so a group name belongs to one section. Sums are stored as formatted
    // text, to be compared with what the bands show.
    QList<QHash<QString, QStringList>> expectedTotals; // per level: key -> count, sum
    QSqlQuery sums(database);
    for (const TReportBand *header : headers) {
        QHash<QString, QStringList> totals;
        QVERIFY(sums.exec(
            QStringLiteral("SELECT %1, COUNT(*), SUM(VALOR) FROM LINHAS GROUP BY %1").arg(header->expression())));
        while (sums.next())
            totals.insert(sums.value(0).toString(),
                          {sums.value(1).toString(), report::formatValue(sums.value(2), QStringLiteral("#,##0.00"))});
        expectedTotals.append(totals);
    }
    QVERIFY(sums.exec(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM LINHAS")) && sums.next());
    const QStringList allTotals
        = {sums.value(0).toString(), report::formatValue(sums.value(1), QStringLiteral("#,##0.00"))};

    std::unique_ptr<report::RowSource> source;
    if (fromSql)
        source = std::make_unique<SqlRows>(database);
    else
        source = std::make_unique<MemoryRows>(rows);
    report::PageComposer composer(*report, std::move(source), TParams(), {}, {}, QStringLiteral("Quebras"),
                                  QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    // Runs to the end before a page is looked at, since the page headers checked below state the
    // total number of pages.
    while (!composer.layoutSome(1000)) {
    }
    const int pages = composer.pageCount();
    // With a single page no break would be tested at all.
    QVERIFY(pages > 1);

    int nextNumber = 1;
    QStringList open;    // the keys of the groups open, outermost first
    QSet<QString> split; // innermost groups that went on to another page
    int summaries = 0;
    for (int page = 0; page < pages; ++page) {
        const QList<report::PlacedBand> placed = composer.pageBands(page);
        const QString where = QStringLiteral("page %1 of %2").arg(page + 1).arg(pages);
        // Page header, page footer and at least one band between them; the lines below take the
        // first and last band off without asking again.
        QVERIFY2(placed.size() >= 3, qPrintable(where));
        QCOMPARE(placed.first().texts.value(0), QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
        QCOMPARE(placed.last().texts.value(0), QStringLiteral("Rodapé"));
        const QList<report::PlacedBand> body = placed.mid(1, placed.size() - 2);

        // The groups that go on open the page with their headers, outermost first, saying so.
        const qsizetype first = open.size();
        // A page must hold something after the repeated headers, and body.at(first) below needs it
        // to exist.
        QVERIFY2(first < body.size(), qPrintable(where));
        for (qsizetype level = 0; level < first; ++level) {
            QVERIFY2(body.at(level).band == headers.at(level) && body.at(level).continued, qPrintable(where));
            QCOMPARE(body.at(level).texts, (QStringList{open.at(level), QStringLiteral("(continuação)")}));
        }
        // The innermost group open at the start of a page is one that was split; the check at the
        // end uses these keys.
        if (!open.isEmpty())
            split.insert(open.last());
        // Looks past the repeated headers: a total right below them would still be a page that
        // opens with a total.
        QVERIFY2(!footers.contains(body.at(first).band),
                 qPrintable(where + QStringLiteral(": a total opens the page")));
        QVERIFY2(body.at(first).band != summary || page == 0,
                 qPrintable(where + QStringLiteral(": the grand total opens the page")));
        QVERIFY2(!headers.contains(body.last().band), qPrintable(where + QStringLiteral(": a header ends the page")));

        // Starts after the repeated headers, which must not be pushed a second time.
        for (qsizetype i = first; i < body.size(); ++i) {
            const report::PlacedBand &band = body.at(i);
            // A header may open just below its parent: level 0 with nothing open, level 1 with one
            // group open. Its second text is the continuation note, empty where the group really
            // begins.
            if (const qsizetype level = headers.indexOf(band.band); level >= 0) {
                QVERIFY2(!band.continued && open.size() == level, qPrintable(where));
                QCOMPARE(band.texts.value(1), QString());
                open.append(band.texts.value(0));
            } else if (band.band == detail) {
                QCOMPARE(open.size(), headers.size());
                QCOMPARE(band.texts.value(0), QString::number(nextNumber));
                ++nextNumber;
            } else if (const qsizetype level = footers.indexOf(band.band); level >= 0) {
                // A footer closes the innermost open group. With two levels open the inner footer
                // (level 1) must come first, and the outer one (level 0) can follow when one key
                // is left.
                QCOMPARE(open.size(), level + 1);
                const QString key = band.texts.value(0);
                QCOMPARE(key, open.last());
                // The first text is the key; the count and the sum after it must be those of the
                // whole group, however many pages it took.
                QCOMPARE(band.texts.mid(1), expectedTotals.at(level).value(key));
                open.removeLast();
            } else if (band.band == summary) {
                ++summaries;
                QVERIFY(open.isEmpty());
                QCOMPARE(band.texts, allTotals);
            }
        }
    }
    // nextNumber is one past the last entry seen: 931 after 930 entries.
    QCOMPARE(nextNumber, int(rows.size()) + 1); // every entry once, in order
    QCOMPARE(summaries, 1);
    QVERIFY(open.isEmpty());
    if (keepTogether) {
        QHash<QString, int> groupSize;
        for (const Row &row : rows)
            ++groupSize[row.group];
        // Header and footer add two bands: a group of 23 takes 25 and must not be split, one of 24
        // takes 26 and may be.
        for (const QString &group : split)
            QVERIFY2(groupSize.value(group) + 2 > 25,
                     qPrintable(group + QStringLiteral(" fits on a page but was split")));
    }
}

QTEST_MAIN(tst_PageBreaks)
#include "tst_pagebreaks.moc"
