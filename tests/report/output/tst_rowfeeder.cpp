// What a file of rows shows, from the definition alone, on rows held in memory: the columns and
// their headings, the head without page numbers, groups of any levels opening and closing on
// their own columns, footers with their sums under the columns they stand above, typed cells.
#include "../reportfixtures.h"

#include <QtTest>
#include <report/output/rowfeeder.h>
#include <report/output/rowwriter.h>
#include <vcl/params.h>

namespace {

QString cellText(const report::RowCell &cell)
{
    switch (cell.kind) {
    case report::RowCell::Empty: return QStringLiteral("-");
    case report::RowCell::Text: return QStringLiteral("'%1'").arg(cell.text);
    case report::RowCell::Number: return QStringLiteral("%1{%2}").arg(cell.number).arg(cell.format);
    case report::RowCell::Date: return cell.date.toString(Qt::ISODate);
    }
    return QString();
}

QString cellsText(const QList<report::RowCell> &cells)
{
    QStringList parts;
    for (const report::RowCell &cell : cells)
        parts.append(cellText(cell));
    return parts.join(QLatin1String(" | "));
}

// Writes down what it is fed, one line per call.
class RecordingWriter : public report::RowWriter
{
public:
    QStringList lines;
    void begin(const report::RowHead &head) override
    {
        QStringList headings;
        for (const report::RowColumn &column : head.columns)
            headings.append(column.heading + (column.rightAligned ? QStringLiteral(">") : QString()));
        lines.append(QStringLiteral("columns %1").arg(headings.join(QLatin1Char(','))));
        for (const report::HeadLine &line : head.lines) {
            QStringList segments;
            for (const report::HeadSegment &segment : line.segments)
                segments.append(QStringLiteral("%1@%2").arg(segment.text).arg(segment.column));
            lines.append(QStringLiteral("%1 %2").arg(line.isTitle ? QStringLiteral("title") : QStringLiteral("line"),
                                                     segments.join(QLatin1String(" + "))));
        }
    }
    void groupHeader(int level, const QString &text) override
    {
        lines.append(QStringLiteral("header %1 %2").arg(level).arg(text));
    }
    void entry(const QList<report::RowCell> &cells) override
    {
        lines.append(QStringLiteral("entry ") + cellsText(cells));
    }
    void groupFooter(int level, const QList<report::RowCell> &cells) override
    {
        lines.append(QStringLiteral("footer %1 %2").arg(level).arg(cellsText(cells)));
    }
    void summary(const QList<report::RowCell> &cells) override
    {
        lines.append(QStringLiteral("summary ") + cellsText(cells));
    }
    void noData(const QString &text) override { lines.append(QStringLiteral("nodata ") + text); }
    void finish() override { lines.append(QStringLiteral("finish")); }
};

const QHash<QString, int> kColumns = {{QStringLiteral("CDEMPRESA"), 0},
                                      {QStringLiteral("CDHISTPADR"), 1},
                                      {QStringLiteral("DTLANCCTBL"), 2},
                                      {QStringLiteral("VLLANCCTBL"), 3}};

QVector<QVariant> row(const char *company, const char *history, const char *date, double value)
{
    // Dates as SQLite hands them, text; amounts as numbers.
    return {QString::fromLatin1(company), QString::fromLatin1(history), QString::fromLatin1(date), value};
}

} // namespace

class tst_RowFeeder : public QObject
{
    Q_OBJECT
private slots:
    void groupsOfTwoLevelsAsTheDefinitionSays();
    void noRowsGiveTheNoDataText();
    void aColumnKeepsItsKindWhateverItsFirstValue();
};

void tst_RowFeeder::groupsOfTwoLevelsAsTheDefinitionSays()
{
    const auto report = reportfixtures::loadDefinition(QStringLiteral("groups.rep"));
    TParams params;
    RecordingWriter writer;
    report::RowFeeder feeder(*report, params, kColumns, {}, QString(), QDateTime(QDate(2026, 12, 18), QTime(9, 0)),
                             &writer);
    feeder.begin();
    for (const QVector<QVariant> &r : {row("01", "0005", "2026-01-02", 10.5), row("01", "0005", "2026-01-03", 0.25),
                                       row("01", "0011", "2026-01-04", -3), row("02", "0011", "2026-02-01", 1000)})
        feeder.add(r);
    feeder.finish();
    QCOMPARE(feeder.rows(), 4);
    const QStringList expected = {
        // The headings are the labels right above the rows, not "todos" on the line above them;
        // the page number has no place in a file.
        QStringLiteral("columns Data,Hist.,Valor>"),
        // The title band's lines come first, not mixed with the page header's of the same top.
        QStringLiteral("line Uso interno@2"),
        QStringLiteral("title Lançamentos por empresa e histórico@0"),
        QStringLiteral("line Filtro: todos@0"),
        QStringLiteral("header 0 Empresa 01"),
        QStringLiteral("header 1 0005"),
        QStringLiteral("entry 2026-01-02 | '0005' | 10.5{#,##0.00}"),
        QStringLiteral("entry 2026-01-03 | '0005' | 0.25{#,##0.00}"),
        QStringLiteral("footer 1 - | 2{#,##0} | 10.75{#,##0.00}"),
        QStringLiteral("header 1 0011"),
        QStringLiteral("entry 2026-01-04 | '0011' | -3{#,##0.00}"),
        QStringLiteral("footer 1 - | 1{#,##0} | -3{#,##0.00}"),
        // Two elements under one column share it as a text.
        QStringLiteral("footer 0 'Empresa 01' | - | 7.75{#,##0.00}"),
        QStringLiteral("header 0 Empresa 02"),
        QStringLiteral("header 1 0011"),
        QStringLiteral("entry 2026-02-01 | '0011' | 1000{#,##0.00}"),
        QStringLiteral("footer 1 - | 1{#,##0} | 1000{#,##0.00}"),
        QStringLiteral("footer 0 'Empresa 02' | - | 1000{#,##0.00}"),
        QStringLiteral("summary - | - | 1007.75{#,##0.00}"),
        QStringLiteral("finish"),
    };
    QCOMPARE(writer.lines, expected);
}

void tst_RowFeeder::noRowsGiveTheNoDataText()
{
    const auto report = reportfixtures::loadDefinition(QStringLiteral("groups.rep"));
    TParams params;
    RecordingWriter writer;
    report::RowFeeder feeder(*report, params, kColumns, {}, QStringLiteral("Outro título"), QDateTime(), &writer);
    feeder.begin();
    feeder.finish();
    QCOMPARE(writer.lines.mid(1),
             (QStringList{QStringLiteral("line Uso interno@2"), QStringLiteral("title Outro título@0"),
                          QStringLiteral("line Filtro: todos@0"), QStringLiteral("nodata Sem lançamentos."),
                          QStringLiteral("finish")}));
}

// A column's kind comes from its definition, not from the first value it meets: a NULL first,
// then dates and amounts; an amount column holding a text in a later row shows that text and
// leaves it out of the sums; a date column whose value is no date shows it as a text.
void tst_RowFeeder::aColumnKeepsItsKindWhateverItsFirstValue()
{
    const auto report = reportfixtures::loadDefinition(QStringLiteral("groups.rep"));
    TParams params;
    RecordingWriter writer;
    report::RowFeeder feeder(*report, params, kColumns, {}, QString(), QDateTime(QDate(2026, 12, 18), QTime(9, 0)),
                             &writer);
    feeder.begin();
    const QString company = QStringLiteral("01"), history = QStringLiteral("0005");
    const QVector<QVector<QVariant>> rows = {
        {company, history, QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<double>())},
        {company, history, QStringLiteral("2026-01-03"), 5.0},
        {company, history, QStringLiteral("2026-01-04"), QStringLiteral("a conferir")},
        {company, history, QStringLiteral("sem data"), qlonglong(2)},
        {company, history, QDate(2026, 1, 6), 0.5},
    };
    for (const QVector<QVariant> &r : rows)
        feeder.add(r);
    feeder.finish();
    QCOMPARE(writer.lines.mid(4),
             (QStringList{
                 QStringLiteral("header 0 Empresa 01"),
                 QStringLiteral("header 1 0005"),
                 QStringLiteral("entry - | '0005' | -"),
                 QStringLiteral("entry 2026-01-03 | '0005' | 5{#,##0.00}"),
                 QStringLiteral("entry 2026-01-04 | '0005' | 'a conferir'"),
                 QStringLiteral("entry 'sem data' | '0005' | 2{#,##0.00}"),
                 QStringLiteral("entry 2026-01-06 | '0005' | 0.5{#,##0.00}"),
                 QStringLiteral("footer 1 - | 5{#,##0} | 7.5{#,##0.00}"),
                 QStringLiteral("footer 0 'Empresa 01' | - | 7.5{#,##0.00}"),
                 QStringLiteral("summary - | - | 7.5{#,##0.00}"),
                 QStringLiteral("finish"),
             }));
}

QTEST_MAIN(tst_RowFeeder)
#include "tst_rowfeeder.moc"
