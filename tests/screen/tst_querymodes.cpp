// The screen's lookup queries in their two modes, list-all ("T") and by code, on every server
// the tests can reach. Codes are bound, never spliced: hostile codes find nothing.
#include <common/screensession.h>
#include <common/testapplication.h>

#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <kit/adoibquery.h>
#include <kit/adoibstringfield.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/dataset.h>
#include <vcl/param.h>
#include <vcl/vclexception.h>

namespace {

// The codes the demo data inserts into a table, in code order: the oracle for "list all".
QStringList demoCodes(const QString &table)
{
    // CONTABIL_SOURCE_DIR is a string macro joined to the literal at compile time, so the path
    // does not depend on the working directory. If the file cannot be opened the result is an
    // empty list, which accounts() rejects explicitly for its list-all row.
    QFile file(QStringLiteral(CONTABIL_SOURCE_DIR "/db/demo.sql"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // MultilineOption lets ^ match at the start of every line; without it only an insert at the
    // very top of the script would count. A line starting INSERT INTO EMPRESA VALUES ('01' yields
    // 01. An insert that names its columns, or a second tuple in the same statement, is not picked
    // up.
    const QRegularExpression insert(QStringLiteral("^INSERT INTO %1 VALUES \\('([^']*)'").arg(table),
                                    QRegularExpression::MultilineOption);
    QStringList codes;
    auto it = insert.globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext())
        codes.append(it.next().captured(1));
    // The lists are compared element by element, so order matters: the queries must return their
    // rows in this same order. A shorter code sorts before the longer ones it begins, as 1.1.01
    // before 1.1.01.001.0001.
    codes.sort();
    return codes;
}

// Reads the rows in the order the open query holds them. Trimming keeps the padding of a
// fixed-width column out of the comparison.
QStringList firstColumn(TADOIBQuery *query)
{
    QStringList values;
    for (const QVector<QVariant> &row : query->Query()->rows())
        values.append(row.value(0).toString().trimmed());
    return values;
}

// Spliced between quotes, the first text would close the literal and add a condition that is true
// for every row, so a wrong query would return rows where the tests expect none. The second would
// try to remove a table, which the final list-all checks would notice.
const QString hostileQuote = QStringLiteral("' OR '1'='1");
const QString hostileStatement = QStringLiteral("1;DROP TABLE EMPRESA");

} // namespace

class tst_QueryModes : public QObject
{
    Q_OBJECT
private slots:
    // Adds global rows: Qt Test runs each test function once per database row, combined with the
    // function's own data rows, and calls init() and cleanup() around each combination.
    void initTestCase_data();
    void init();
    void cleanup();

    void companies_data();
    void companies();
    void accounts_data();
    void accounts();

private:
    QStringList runCompanies(const QString &all, const QString &code);
    QStringList runAccounts(const QString &all, const QString &code);

    std::unique_ptr<TestApplication> app;
};

void tst_QueryModes::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_QueryModes::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    // A server that cannot be reached skips the row instead of failing it.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    app = std::make_unique<TestApplication>(screensession::currentDatabase());
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    // Runs only once the application is ready, since QVERIFY2 leaves init() on failure. The tests
    // use frmLancSemCodGer without a null check, so they rely on boStCriado being set here.
    Initialize();
    IniProc();
    QVERIFY(boStCriado);
}

void tst_QueryModes::cleanup()
{
    // The form may not exist if init() stopped early, hence both checks.
    if (boStCriado && frmLancSemCodGer)
        frmLancSemCodGer->Close();
    // No event loop runs between tests, so objects queued with deleteLater are destroyed here by
    // hand, while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    app.reset();
}

// Closes the query before binding, so that Open() runs it with the new values. It stays open on
// return, and the caller can read the current record's fields; a database error passes through to
// the caller.
QStringList tst_QueryModes::runCompanies(const QString &all, const QString &code)
{
    TADOIBQuery *query = frmLancSemCodGer->qryEmpresa;
    query->Close();
    query->ParamByName(QStringLiteral("P_TCDEMPRESA"))->SetAsVariant(all);
    query->ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsVariant(code);
    query->Open();
    return firstColumn(query);
}

QStringList tst_QueryModes::runAccounts(const QString &all, const QString &code)
{
    TADOIBQuery *query = frmLancSemCodGer->qryContCtbl;
    query->Close();
    query->ParamByName(QStringLiteral("P_TCDCONTCTBL"))->SetAsVariant(all);
    query->ParamByName(QStringLiteral("P_CDCONTCTBL"))->SetAsVariant(code);
    query->Open();
    return firstColumn(query);
}

void tst_QueryModes::companies_data()
{
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("firstName");
    // These four codes are written out by hand, while companies() also compares the table with
    // demoCodes(), so a change to the companies in demo.sql must be made here too.
    QTest::newRow("list all") << "T"
                              << "" << QStringList{"01", "02", "03", "04"} << QStringLiteral("Comércio Exemplo Ltda");
    QTest::newRow("by code") << ""
                             << "02" << QStringList{"02"} << QStringLiteral("Indústria Modelo S.A.");
    QTest::newRow("unknown code") << ""
                                  << "99" << QStringList{} << QString();
    QTest::newRow("quote in the code") << "" << hostileQuote << QStringList{} << QString();
    QTest::newRow("statement in the code") << "" << hostileStatement << QStringList{} << QString();
    QTest::newRow("lone quote") << ""
                                << "'" << QStringList{} << QString();
    // Under a LIKE comparison this would match every company; the empty result shows that the code
    // is compared literally.
    QTest::newRow("wildcard") << ""
                              << "%" << QStringList{} << QString();
    // Only the letter T lists all: its lower case is a code like any other.
    QTest::newRow("lower-case t") << "t"
                                  << "" << QStringList{} << QString();
}

void tst_QueryModes::companies()
{
    QFETCH(QString, all);
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    QFETCH(QString, firstName);
    QFETCH_GLOBAL(bool, firebird);
    TADOIBQuery *query = frmLancSemCodGer->qryEmpresa;
    // The limit comes from the field itself. The 20-character statement text takes this branch if
    // the column is shorter than that, while a lone quote is as short as a code can be.
    if (firebird && code.size() > frmLancSemCodGer->qryEmpresaCDEMPRESA->Size()) {
        // Firebird refuses a bound text longer than the column it is compared with; the
        // refusal is a database error naming the query, and nothing ran.
        try {
            runCompanies(all, code);
            QFAIL("an over-long code was accepted");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: "))
                         && e.Message().endsWith(QLatin1String("(qryEmpresa)")),
                     qPrintable(e.Message()));
        }
        // The refused query must be left closed, and the same object must then list the whole
        // table, so one failure does not spoil later lookups.
        QVERIFY(!query->Active());
        QCOMPARE(runCompanies(QStringLiteral("T"), QString()), demoCodes(QStringLiteral("EMPRESA")));
        return;
    }
    QCOMPARE(runCompanies(all, code), codes);
    // These checks read the result left open by the call above, so they must come before the final
    // list-all run, which replaces it.
    QCOMPARE(query->IsEmpty(), codes.isEmpty());
    if (!codes.isEmpty()) {
        QCOMPARE(frmLancSemCodGer->qryEmpresaCDEMPRESA->AsString(), codes.first());
        QCOMPARE(frmLancSemCodGer->qryEmpresaNMEMPRESA->AsString(), firstName);
    }
    // Whatever the code held, the table is whole.
    QCOMPARE(runCompanies(QStringLiteral("T"), QString()), demoCodes(QStringLiteral("EMPRESA")));
}

void tst_QueryModes::accounts_data()
{
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("firstName");
    // The expected list is read from the script while the data table is built, so it follows
    // changes to the demo accounts.
    QTest::newRow("list all") << "T"
                              << "" << demoCodes(QStringLiteral("CONTCTBL")) << QStringLiteral("ATIVO");
    QTest::newRow("synthetic by code") << "N"
                                       << "1.1.01" << QStringList{"1.1.01"} << QStringLiteral("DISPONÍVEL");
    QTest::newRow("analytic by code") << "N"
                                      << "1.1.01.001.0001" << QStringList{"1.1.01.001.0001"}
                                      << QStringLiteral("Caixa Geral");
    QTest::newRow("other group by code") << "N"
                                         << "4.1.01.001.0001" << QStringList{"4.1.01.001.0001"}
                                         << QStringLiteral("Salários");
    QTest::newRow("unknown code") << "N"
                                  << "9.9.99" << QStringList{} << QString();
    // 1.1.0 begins 1.1.01, an existing account, yet must find nothing: only a whole code matches.
    QTest::newRow("prefix is no match") << "N"
                                        << "1.1.0" << QStringList{} << QString();
    QTest::newRow("quote in the code") << "N" << hostileQuote << QStringList{} << QString();
    QTest::newRow("statement in the code") << "N" << hostileStatement << QStringList{} << QString();
}

void tst_QueryModes::accounts()
{
    QFETCH(QString, all);
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    QFETCH(QString, firstName);
    // An empty expected list for T would mean that the script could not be read or held no
    // matching insert, so the row fails here instead of comparing against nothing.
    QVERIFY(!codes.isEmpty() || all != QLatin1String("T"));
    QCOMPARE(runAccounts(all, code), codes);
    if (!codes.isEmpty()) {
        QCOMPARE(frmLancSemCodGer->qryContCtblCDCONTCTBL->AsString(), codes.first());
        // Only the beginning of the name is compared, so the stored name may go on after the
        // expected text.
        QVERIFY2(frmLancSemCodGer->qryContCtblNMCONTCTBL->AsString().startsWith(firstName),
                 qPrintable(frmLancSemCodGer->qryContCtblNMCONTCTBL->AsString()));
    }
    QCOMPARE(runAccounts(QStringLiteral("T"), QString()), demoCodes(QStringLiteral("CONTCTBL")));
    // The hostile statement names EMPRESA, not the accounts table, so the companies are checked
    // here as well.
    QCOMPARE(runCompanies(QStringLiteral("T"), QString()), demoCodes(QStringLiteral("EMPRESA")));
}

QTEST_MAIN(tst_QueryModes)
#include "tst_querymodes.moc"
