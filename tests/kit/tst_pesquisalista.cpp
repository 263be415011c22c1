// The multi-pick list search: what it asks the user and the text it leaves for the caller.
#include <common/testapplication.h>

#include <QtTest>
#include <kit/pesquisalista.h>
#include <vcl/dataset.h>
#include <vcl/datasource.h>
#include <vcl/vclexception.h>

namespace {
using Rows = QVector<QVector<QVariant>>;

// Histories with the code second, padded as a fixed-width column may come back.
Rows histories()
{
    // Only the first code carries trailing blanks; picking it must give "0001" without them.
    return {{QStringLiteral("Pagamento"), QStringLiteral("0001  ")},
            {QStringLiteral("Recebimento"), QStringLiteral("0002")},
            {QStringLiteral("Folha"), QStringLiteral("0007")}};
}

// A list source held in memory, with no database behind it. The data set is declared first because
// the data source points to it: members are destroyed in reverse order, so the pointer never
// outlives its target.
struct HistorySource
{
    TDataSet dataSet;
    TDataSource source;
    explicit HistorySource(const Rows &rows)
    {
        // The rows are captured by value, since the constructor's argument may be a temporary that
        // is gone when the data set opens and calls this.
        dataSet.setProvider([rows](QStringList &columns, Rows &data) {
            columns = {QStringLiteral("DSHISTPADR"), QStringLiteral("CDHISTPADR")};
            data = rows;
        });
        source.SetDataSet(&dataSet);
    }
};
} // namespace

class tst_PesquisaLista : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickBecomesOneText_data();
    void pickBecomesOneText();
    void emptyListShowsItsText_data();
    void emptyListShowsItsText();
    void missingDataSourceIsAnError();

private:
    std::unique_ptr<TestApplication> app;
};

// Qt Test calls this before every data row, so the recorded searches and messages start empty each
// time. If it fails, that row's test does not run.
void tst_PesquisaLista::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

// Without this, the next init would build its application while the old one still existed, because
// an assignment destroys the old object last.
void tst_PesquisaLista::cleanup()
{
    app.reset();
}

void tst_PesquisaLista::pickBecomesOneText_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString earlier = QStringLiteral("0002");
    // Picked as 0007 then 0001, the codes come back as "0001,0007", joined by a comma without a
    // blank.
    QTest::newRow("in key order") << QStringList{"0007", "0001"} << false << earlier << "0001,0007";
    // With quoting, each code gets its own apostrophes, not the list as a whole.
    QTest::newRow("quoted") << QStringList{"0007", "0002"} << true << earlier << "'0002','0007'";
    QTest::newRow("one") << QStringList{"0001"} << false << QString() << "0001";
    // The code 9999 is in no row, so the user confirms with no mark and the earlier text is
    // emptied.
    QTest::newRow("confirmed with nothing checked") << QStringList{"9999"} << false << earlier << "";
    // An empty list of codes stands for a cancelled dialog, and the earlier text "0002" must stay.
    QTest::newRow("cancelled") << QStringList() << false << earlier << earlier;
}

void tst_PesquisaLista::pickBecomesOneText()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, quoted);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // The leading colons are needed: the new variable has the same name and already hides the
    // function inside its own initializer.
    HistorySource histories(::histories());
    // The data set starts closed, so finding it active after the call proves that the search
    // opened it.
    QVERIFY(!histories.dataSet.Active());
    // The user's answer has to be set up first, because the call below returns only when the
    // search is over.
    app->searches()->codes = codes;
    QString result = before;
    // The part of the title before the bar is the caption; the rest is the message for an empty
    // list, which must not show up here.
    PesquisaLista(&histories.source, QStringLiteral("CDHISTPADR"), QStringLiteral("Histórico|Não há histórico."),
                  quoted, result);

    QCOMPARE(result, after);
    QVERIFY(histories.dataSet.Active()); // opened for the list
    QCOMPARE(app->searches()->requests.size(), 1);
    const kit::SearchRequest &request = app->searches()->requests.first();
    QCOMPARE(request.kind, kit::SearchKind::MultiPick);
    QCOMPARE(request.title, QStringLiteral("Histórico"));
    // The provider lists the code column second, so its zero-based index is 1.
    QCOMPARE(request.table.keyColumn, 1);
    QCOMPARE(request.table.rows.size(), 3);
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_PesquisaLista::emptyListShowsItsText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("title with its empty text") << QStringLiteral("Histórico|Não há histórico padrão cadastrado.")
                                               << QStringLiteral("Não há histórico padrão cadastrado.");
    // With no bar in the title, a general message is expected instead.
    QTest::newRow("caption only") << QStringLiteral("Histórico") << QStringLiteral("Não há registros para pesquisar.");
}

void tst_PesquisaLista::emptyListShowsItsText()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    // The braces matter: with parentheses, HistorySource empty(Rows()) would declare a function.
    HistorySource empty{Rows()};
    // A pick stands ready, so a dialog opened by mistake would have an answer; the checks below
    // expect no request at all and the old text kept.
    app->searches()->codes = {QStringLiteral("0001")};
    QString result = QStringLiteral("0001");
    PesquisaLista(&empty.source, QStringLiteral("CDHISTPADR"), title, false, result);

    QVERIFY(app->searches()->requests.isEmpty());
    QCOMPARE(app->messages()->texts(), QStringList{message});
    QVERIFY(!app->messages()->shown.first().abort); // a notice: the caller goes on
    QCOMPARE(result, QStringLiteral("0001"));
}

// A data source without a data set and a null data source must both raise the exception before any
// search is asked for, leaving the caller's text as it was.
void tst_PesquisaLista::missingDataSourceIsAnError()
{
    TDataSource unbound;
    QString result = QStringLiteral("0001");
    QVERIFY_THROWS_EXCEPTION(
        Exception, PesquisaLista(&unbound, QStringLiteral("CDHISTPADR"), QStringLiteral("Histórico"), false, result));
    QVERIFY_THROWS_EXCEPTION(
        Exception, PesquisaLista(nullptr, QStringLiteral("CDHISTPADR"), QStringLiteral("Histórico"), false, result));
    QCOMPARE(result, QStringLiteral("0001"));
    QVERIFY(app->searches()->requests.isEmpty());
}

QTEST_MAIN(tst_PesquisaLista)
#include "tst_pesquisalista.moc"
