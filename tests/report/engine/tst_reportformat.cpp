// Values as a report shows them: amounts in the Brazilian form, formats of up to three
// sections, dates from whatever the driver returns.
#include <QtTest>
#include <report/engine/reportformat.h>

// Checks formatValue, formatNumber and toDateTime, partly against texts written out by hand and
// partly against Qt's own results for the same values. The zone set in initTestCase holds for all
// of them.
class tst_ReportFormat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formatValue_data();
    void formatValue();
    void numbersAsQLocaleShowsThem_data();
    void numbersAsQLocaleShowsThem();
    void datesAsQLocaleShowsThem_data();
    void datesAsQLocaleShowsThem();
    void dateTimesAsQtReadsThem_data();
    void dateTimesAsQtReadsThem();
};

// A zone that moved its clocks at midnight, so that a date's start of day was 01:00 there.
void tst_ReportFormat::initTestCase()
{
    // Has to happen before any local time is made. initTestCase runs ahead of the data functions,
    // so the local QDateTime values built in them already use this zone; tzset() makes the C
    // library read the variable again.
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
}

void tst_ReportFormat::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    // The comma and the point in a format are signs for grouping and decimals, not the characters
    // shown: the same format gives 1.234.567,89.
    const QString money = QStringLiteral("#,##0.00");
    // Sections stand for positive, negative and zero values, split by semicolons. The third is a
    // pair of quotes with nothing between them, so a zero shows as empty text.
    const QString blankZero = QStringLiteral("#,##0.00;-#,##0.00;\"\"");
    QTest::newRow("millions grouped with points, cents after a comma")
        << QVariant(1234567.891) << money << "1.234.567,89";
    QTest::newRow("below a thousand has no point") << QVariant(999.5) << money << "999,50";
    // 0.125 is held exactly in binary, so this is a true half; rounding to the even digit would
    // give 0,12.
    QTest::newRow("half a cent rounds up") << QVariant(0.125) << money << "0,13";
    QTest::newRow("negative keeps its sign") << QVariant(-1500.0) << money << "-1.500,00";
    // The sign is decided on the rounded digits and not on the value, or this would show -0,00.
    QTest::newRow("a negative that rounds to zero has no sign") << QVariant(-0.001) << money << "0,00";
    QTest::newRow("text from the driver is a number too") << QVariant(QStringLiteral("2763.49")) << money << "2.763,49";
    QTest::newRow("zero section shows nothing") << QVariant(0.0) << blankZero << "";
    // 0.004 is positive but rounds to 0,00, so the zero section is chosen by what would be shown.
    QTest::newRow("zero section also takes what rounds to zero") << QVariant(0.004) << blankZero << "";
    // The section brings its own mark for a negative amount, here the brackets, so no minus is
    // added.
    QTest::newRow("negative section") << QVariant(-5.0) << QStringLiteral("#,##0.00;(#,##0.00)") << "(5,00)";
    QTest::newRow("positive section of three") << QVariant(12.0) << blankZero << "12,00";
    QTest::newRow("integer format") << QVariant(1234) << QStringLiteral("#,##0") << "1.234";
    // Without a format the type of the value decides: a double gets two decimals, an integer none.
    QTest::newRow("a number without format has cents") << QVariant(10.0) << QString() << "10,00";
    QTest::newRow("an integer without format is plain") << QVariant(178) << QString() << "178";
    QTest::newRow("date from SQLite text")
        << QVariant(QStringLiteral("2026-01-02")) << QStringLiteral("dd/mm/yyyy") << "02/01/2026";
    // In these formats mm is the month and nn the minutes. Parts the format does not name, here
    // seconds and milliseconds, are dropped.
    QTest::newRow("date-time from SQLite text") << QVariant(QStringLiteral("2026-12-18T09:30:15.000"))
                                                << QStringLiteral("dd/mm/yyyy hh:nn") << "18/12/2026 09:30";
    QTest::newRow("a QDate needs no format") << QVariant(QDate(2026, 2, 28)) << QString() << "28/02/2026";
    // Leading blanks may be an indentation and are kept.
    QTest::newRow("text loses trailing blanks only")
        << QVariant(QStringLiteral("  Ref. 01  ")) << QString() << "  Ref. 01";
    // A null is not a zero: even with an amount format it gives empty text and not 0,00.
    QTest::newRow("null shows nothing") << QVariant() << money << "";
    QTest::newRow("fifteen digits keep every digit") << QVariant(1234567890123.45) << money << "1.234.567.890.123,45";
    QTest::newRow("literal text around the number stays")
        << QVariant(7.5) << QStringLiteral("\"R$ \"#,##0.00\" C\"") << "R$ 7,50 C";
    // Midnight did not exist on this day. Going through a local date-time would give the day's
    // first moment, 01:00, though the value is a plain date.
    QTest::newRow("a date where midnight never came keeps midnight")
        << QVariant(QDate(2018, 11, 4)) << QStringLiteral("dd/mm/yyyy hh:nn") << "04/11/2018 00:00";
    QTest::newRow("a date with a quoted word goes through Qt")
        << QVariant(QDate(2026, 1, 2)) << QStringLiteral("dd 'de' yyyy") << "02 de 2026";
    // There is no month 13, so the text is shown as it came, less its trailing blank, although the
    // format is one for dates.
    QTest::newRow("text that is not a date stays text")
        << QVariant(QStringLiteral("2026-13-01 ")) << QStringLiteral("dd/mm/yyyy") << "2026-13-01";
}

void tst_ReportFormat::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QTEST(report::formatValue(value, format), "shown");
}

// The hand-written digits against QLocale's for the same rounding (half away from zero of the
// double's exact value).
void tst_ReportFormat::numbersAsQLocaleShowsThem_data()
{
    // The expected text comes from QLocale at run time, so the rows hold just the value and the
    // decimals.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::newRow("zero") << 0.0 << 2;
    QTest::newRow("negative thousands") << -1500.0 << 2;
    // The double nearest to 0.005 is slightly larger, so two decimals give 0,01. The doubles for
    // 1.005 and 2.675 in the next rows are slightly smaller and give 1,00 and 2,67. Multiplying by
    // 100 and rounding the product can lose this difference.
    QTest::newRow("half a cent held just above the half") << 0.005 << 2;
    QTest::newRow("1,005 held just below the half") << 1.005 << 2;
    QTest::newRow("2,675 held just below the half") << 2.675 << 2;
    QTest::newRow("an exact half") << 0.125 << 2;
    // Half away from zero takes -2.5 to -3; rounding to even would give -2.
    QTest::newRow("a negative exact half") << -2.5 << 0;
    QTest::newRow("fifteen digits, no decimals") << 123456789012345.0 << 0;
    QTest::newRow("fifteen digits with cents") << 1234567890123.45 << 2;
    QTest::newRow("cents that carry into the units") << 999999.995 << 2;
    QTest::newRow("a sum in ten-thousandths") << 98765432.1234 << 4;
    // In hundredths this is 1.5e19, more than a signed 64-bit integer can hold.
    QTest::newRow("too large for the fast path") << 1.5e17 << 2;
}

void tst_ReportFormat::numbersAsQLocaleShowsThem()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QCOMPARE(report::formatNumber(value, decimals, true), brazil.toString(value, 'f', decimals));
    // QLocale groups the digits by default, so the separators are taken out of the reference
    // before the ungrouped form is compared.
    QString plain = brazil.toString(value, 'f', decimals);
    plain.remove(brazil.groupSeparator());
    QCOMPARE(report::formatNumber(value, decimals, false), plain);
}

// Dates from every kind a driver hands over, shown by the hand-written fields; the reference is
// QLocale's formatting of the same fields in UTC, where no clock ever moved.
void tst_ReportFormat::datesAsQLocaleShowsThem_data()
{
    // The same pattern is given twice because the letters differ: the report's mm and nn are Qt's
    // MM and mm. The last column holds the fields expected on paper, whatever instant the value
    // stands for.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("qtFormat");
    QTest::addColumn<QDateTime>("fields");
    const QString dateTime = QStringLiteral("dd/mm/yyyy hh:nn:ss"), qtDateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    const QString date = QStringLiteral("dd/mm/yyyy"), qtDate = QStringLiteral("dd/MM/yyyy");
    // Being in UTC, the reference keeps the hour it is given, while a local QDateTime could be
    // moved by a clock change.
    const auto utc = [](int y, int m, int d, int h = 0, int n = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, n, s), Qt::UTC);
    };
    QTest::newRow("a date on the day the clocks went forward at midnight")
        << QVariant(QDate(2018, 11, 4)) << dateTime << qtDateTime << utc(2018, 11, 4);
    QTest::newRow("SQLite text on the day the clocks went forward")
        << QVariant(QStringLiteral("2018-11-04")) << dateTime << qtDateTime << utc(2018, 11, 4);
    QTest::newRow("a local time after the clocks went forward")
        << QVariant(QDateTime(QDate(2018, 11, 4), QTime(12, 5, 9))) << dateTime << qtDateTime
        << utc(2018, 11, 4, 12, 5, 9);
    // The clocks went back from midnight to 23:00, so 23:30 came twice that night. Whichever of
    // the two the value means, the text is the same.
    QTest::newRow("a local time in the hour the clocks went back over")
        << QVariant(QDateTime(QDate(2019, 2, 16), QTime(23, 30))) << dateTime << qtDateTime << utc(2019, 2, 16, 23, 30);
    QTest::newRow("SQLite text with milliseconds in the repeated hour")
        << QVariant(QStringLiteral("2019-02-16T23:45:01.250")) << dateTime << qtDateTime << utc(2019, 2, 16, 23, 45, 1);
    QTest::newRow("the last day before 1970") << QVariant(QDate(1969, 12, 31)) << date << qtDate << utc(1969, 12, 31);
    QTest::newRow("a local time in 1900")
        << QVariant(QDateTime(QDate(1900, 1, 1), QTime(8, 0))) << dateTime << qtDateTime << utc(1900, 1, 1, 8);
    // Year 99 is taken as it stands and not as 1999: the text is 01/03/0099.
    QTest::newRow("a year of two digits padded to four")
        << QVariant(QDate(99, 3, 1)) << date << qtDate << utc(99, 3, 1);
    QTest::newRow("short year, day and month without zeros")
        << QVariant(QDate(2026, 2, 7)) << QStringLiteral("d/m/yy") << QStringLiteral("d/M/yy") << utc(2026, 2, 7);
    // The text has no seconds and must still be read as a date-time; single letters give no
    // leading zero, so the result is 2024-02-29 7:8.
    QTest::newRow("a leap day from SQLite text with a time")
        << QVariant(QStringLiteral("2024-02-29T07:08")) << QStringLiteral("yyyy-mm-dd h:n")
        << QStringLiteral("yyyy-MM-dd H:m") << utc(2024, 2, 29, 7, 8);
}

void tst_ReportFormat::datesAsQLocaleShowsThem()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, qtFormat);
    QFETCH(QDateTime, fields);
    QCOMPARE(report::formatValue(value, format),
             QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fields, qtFormat));
}

// A driver's value as a date-time, the start of its day asked of the system once per day:
// the same as Qt's own reading, also where midnight never came, read twice.
void tst_ReportFormat::dateTimesAsQtReadsThem_data()
{
    // Expected values come from Qt's own functions where the zone matters, so the rows hold no
    // offsets written by hand.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("a date") << QVariant(QDate(2026, 1, 2)) << QDate(2026, 1, 2).startOfDay();
    // startOfDay() gives 01:00 here, the first moment that existed. That differs from formatValue,
    // which shows 00:00 for the same date.
    QTest::newRow("a date whose midnight never came")
        << QVariant(QDate(2018, 11, 4)) << QDate(2018, 11, 4).startOfDay();
    QTest::newRow("SQLite text of a date") << QVariant(QStringLiteral("2026-01-02")) << QDate(2026, 1, 2).startOfDay();
    QTest::newRow("SQLite text at midnight")
        << QVariant(QStringLiteral("2026-01-02T00:00:00.000")) << QDate(2026, 1, 2).startOfDay();
    // The quarter second must survive: text this close to midnight may not be taken for a bare
    // date.
    QTest::newRow("text a quarter second after midnight")
        << QVariant(QStringLiteral("2026-01-02T00:00:00.250")) << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 250));
    // 23:30 is ambiguous on this night; the expected value is parsed by Qt, so the test asks for
    // the same choice of the two and does not fix which.
    QTest::newRow("text in the repeated hour")
        << QVariant(QStringLiteral("2019-02-16T23:30:00"))
        << QDateTime::fromString(QStringLiteral("2019-02-16T23:30:00"), Qt::ISODate);
    QTest::newRow("text in UTC") << QVariant(QStringLiteral("2026-01-02T10:00:00Z"))
                                 << QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC);
    // Unreadable text gives an invalid QDateTime, which compares equal to the default one expected
    // here.
    QTest::newRow("text that is no date") << QVariant(QStringLiteral("amanhã")) << QDateTime();
}

void tst_ReportFormat::dateTimesAsQtReadsThem()
{
    QFETCH(QVariant, value);
    QFETCH(QDateTime, expected);
    // The first pass may have to ask the system for the start of the day, the second can meet the
    // remembered one; both must give the same result.
    for (int time = 0; time < 2; ++time) {
        const QDateTime read = report::toDateTime(value);
        QCOMPARE(read, expected);
        // Equality of two QDateTime values compares the instant alone: 10:00 UTC equals 07:00
        // local time in this zone. The kind of time is therefore compared separately.
        QCOMPARE(read.timeSpec(), expected.timeSpec());
    }
}

// No window system is needed for formatting, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(tst_ReportFormat)
#include "tst_reportformat.moc"
