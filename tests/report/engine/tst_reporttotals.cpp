// Sums of a report are exact to the cent however large the amounts, as the database holds them
// (integers, or the doubles a NUMERIC column arrives as); a sum beyond what can be added
// exactly is an error, never a wrong number.
#include <QtTest>
#include <report/definition/reportexpr.h>
#include <report/engine/elementtext.h>
#include <report/engine/reportcontext.h>
#include <vcl/vclexception.h>

using report::ReportContext;
using report::Totals;

Q_DECLARE_METATYPE(QList<QVariant>)

class tst_ReportTotals : public QObject
{
    Q_OBJECT
private slots:
    void sumsAreExactToTheCent_data();
    void sumsAreExactToTheCent();
    void aSumBeyondTheRangeIsAnError_data();
    void aSumBeyondTheRangeIsAnError();
    void countsAndNonNumbersAreLeftOut();
};

namespace {

// The sum of VLLANCCTBL over rows holding values, as an element with displayFormat shows it.
QString shownSum(const QList<QVariant> &values, const QString &displayFormat, Totals *totals)
{
    // Maps column names to positions in a row. The rows added below follow the same order, with
    // the amount at position 1.
    const QHash<QString, int> columns{{QStringLiteral("CDCONTCTBL"), 0}, {QStringLiteral("VLLANCCTBL"), 1}};
    for (const QVariant &value : values)
        totals->add(columns, {QStringLiteral("1.1.01"), value});
    TReportExpr expr;
    // The element's name and its DataField both appear in the error that
    // aSumBeyondTheRangeIsAnError compares word for word.
    expr.setObjectName(QStringLiteral("expTotal"));
    expr.setProperty("Function", TReportExpr::efSum);
    expr.setProperty("Scope", TReportExpr::esBand);
    expr.setProperty("DataField", QStringLiteral("VLLANCCTBL"));
    expr.setProperty("DisplayFormat", displayFormat);
    // The context holds pointers to columns and totals, so both have to outlive the elementText
    // call.
    ReportContext context;
    context.columns = &columns;
    // Group and report share one Totals, so the sum is the same whichever of them the element's
    // scope reads.
    context.groupTotals = totals;
    context.reportTotals = totals;
    return report::elementText(expr, context);
}

} // namespace

void tst_ReportTotals::sumsAreExactToTheCent_data()
{
    QTest::addColumn<QList<QVariant>>("values");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");

    const QString amounts = QStringLiteral("#,##0.00");
    QTest::newRow("three entries of 600 trillion as integers")
        << QList<QVariant>{qlonglong(600000000000000), qlonglong(600000000000000), qlonglong(600000000000000)}
        << amounts << "1.800.000.000.000.000,00";
    QTest::newRow("three entries of 600 trillion as doubles")
        << QList<QVariant>{6e14, 6e14, 6e14} << amounts << "1.800.000.000.000.000,00";
    // Doubles of this size lie about 0.002 apart, so the cent can still be told. Three times
    // 9.999.999.999.999,99 is 29.999.999.999.999,97, three cents short of 30 trillion.
    QTest::newRow("the widest NUMERIC(15,2), to the last cent")
        << QList<QVariant>{9999999999999.99, 9999999999999.99, 9999999999999.99} << amounts << "29.999.999.999.999,97";
    // The sum, 1844674407370955160, still fits in a signed 64-bit integer, but in cents it would
    // be 184467440737095516000, which doesn't. It is also far past 2^53, where a double stops
    // holding every integer.
    QTest::newRow("two integers near the top of 64 bits")
        << QList<QVariant>{qlonglong(922337203685477580), qlonglong(922337203685477580)} << amounts
        << "1.844.674.407.370.955.160,00";
    // Added as doubles these leave about 5.55E-17 instead of nothing. The exact sum is 0 and picks
    // the third section, which prints the word.
    QTest::newRow("cents that a double sum would drift on")
        << QList<QVariant>{0.1, 0.2, -0.3} << QStringLiteral("#,##0.00;-#,##0.00;\"zero\"") << "zero";
    // The second section supplies the parentheses in place of a minus sign. The last cent counts:
    // ,45 and ,01 make ,46.
    QTest::newRow("a negative total in its own section")
        << QList<QVariant>{-1234567890123.45, -0.01} << QStringLiteral("#,##0.00;(#,##0.00)")
        << "(1.234.567.890.123,46)";
    // Rounding half to even would give 2. The integer 0 beside the double also puts both kinds of
    // number into one sum.
    QTest::newRow("rounded half away from zero to the format's decimals")
        << QList<QVariant>{2.5, qlonglong(0)} << QStringLiteral("#,##0") << "3";
}

void tst_ReportTotals::sumsAreExactToTheCent()
{
    QFETCH(QList<QVariant>, values);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    Totals totals;
    QCOMPARE(shownSum(values, format, &totals), shown);
}

void tst_ReportTotals::aSumBeyondTheRangeIsAnError_data()
{
    QTest::addColumn<QList<QVariant>>("values");

    // 9e33 twice makes 1.8e34. The next row needs no addition to pass the range, and infinity is
    // refused with the same message.
    QTest::newRow("two amounts that add up beyond the range") << QList<QVariant>{9e33, 9e33};
    QTest::newRow("one amount beyond the range") << QList<QVariant>{1e300};
    QTest::newRow("an amount that is no finite number") << QList<QVariant>{std::numeric_limits<double>::infinity()};
}

void tst_ReportTotals::aSumBeyondTheRangeIsAnError()
{
    QFETCH(QList<QVariant>, values);
    Totals totals;
    try {
        // Adding the values and showing the sum both happen inside this call, so the error may
        // arise in either step. A text coming back at all is the failure.
        const QString shown = shownSum(values, QStringLiteral("#,##0.00"), &totals);
        QFAIL(qPrintable(QStringLiteral("a total was shown: ") + shown));
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(),
                 QStringLiteral("Não foi possível somar VLLANCCTBL em expTotal: o total passa do maior valor "
                                "que o relatório soma com exatidão."));
    }
}

void tst_ReportTotals::countsAndNonNumbersAreLeftOut()
{
    // Of the four values just 1.5 is a number and enters the sum. Had the text 12,50 been read as
    // one, the total would be 14,00. The count still takes in all four rows, the null one
    // included.
    Totals totals;
    const QString shown
        = shownSum({QVariant(), QStringLiteral("12,50"), QDate(2026, 1, 2), 1.5}, QStringLiteral("#,##0.00"), &totals);
    QCOMPARE(shown, QStringLiteral("1,50"));
    QCOMPARE(totals.count, 4);
}

QTEST_MAIN(tst_ReportTotals)
#include "tst_reporttotals.moc"
