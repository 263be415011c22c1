// Values as a report shows them: amounts in the Brazilian form, formats of up to three
// sections, dates from whatever the driver returns.
#include <QtTest>
#include <report/engine/reportformat.h>

class tst_ReportFormat : public QObject
{
    Q_OBJECT
private slots:
    void formatValue_data();
    void formatValue();
};

void tst_ReportFormat::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    const QString money = QStringLiteral("#,##0.00");
    const QString blankZero = QStringLiteral("#,##0.00;-#,##0.00;\"\"");
    QTest::newRow("millions grouped with points, cents after a comma") << QVariant(1234567.891) << money << "1.234.567,89";
    QTest::newRow("below a thousand has no point") << QVariant(999.5) << money << "999,50";
    QTest::newRow("half a cent rounds up") << QVariant(0.125) << money << "0,13";
    QTest::newRow("negative keeps its sign") << QVariant(-1500.0) << money << "-1.500,00";
    QTest::newRow("a negative that rounds to zero has no sign") << QVariant(-0.001) << money << "0,00";
    QTest::newRow("text from the driver is a number too") << QVariant(QStringLiteral("2763.49")) << money << "2.763,49";
    QTest::newRow("zero section shows nothing") << QVariant(0.0) << blankZero << "";
    QTest::newRow("zero section also takes what rounds to zero") << QVariant(0.004) << blankZero << "";
    QTest::newRow("negative section") << QVariant(-5.0) << QStringLiteral("#,##0.00;(#,##0.00)") << "(5,00)";
    QTest::newRow("positive section of three") << QVariant(12.0) << blankZero << "12,00";
    QTest::newRow("integer format") << QVariant(1234) << QStringLiteral("#,##0") << "1.234";
    QTest::newRow("a number without format has cents") << QVariant(10.0) << QString() << "10,00";
    QTest::newRow("an integer without format is plain") << QVariant(178) << QString() << "178";
    QTest::newRow("date from SQLite text") << QVariant(QStringLiteral("2026-01-02")) << QStringLiteral("dd/mm/yyyy") << "02/01/2026";
    QTest::newRow("date-time from SQLite text") << QVariant(QStringLiteral("2026-12-18T09:30:15.000")) << QStringLiteral("dd/mm/yyyy hh:nn") << "18/12/2026 09:30";
    QTest::newRow("a QDate needs no format") << QVariant(QDate(2026, 2, 28)) << QString() << "28/02/2026";
    QTest::newRow("text loses trailing blanks only") << QVariant(QStringLiteral("  Ref. 01  ")) << QString() << "  Ref. 01";
    QTest::newRow("null shows nothing") << QVariant() << money << "";
}

void tst_ReportFormat::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QTEST(report::formatValue(value, format), "shown");
}

QTEST_GUILESS_MAIN(tst_ReportFormat)
#include "tst_reportformat.moc"
