// A database the screen does not own may hold other types than the text its columns should
// hold: the company name box shows such a value as text, or the lookup refuses it with a
// message; raw bytes never reach the box.
#include <common/screensession.h>

#include <QApplication>
#include <QtTest>
#include <vcl/edit.h>

class tst_DatabaseValues : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nameOfAnotherType_data();
    void nameOfAnotherType();

private:
    std::unique_ptr<TestApplication> app;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_DatabaseValues::init()
{
    QString error;
    QVERIFY2(screensession::open(app, TestApplication::Database::Sqlite, form, &error), qPrintable(error));
}

void tst_DatabaseValues::cleanup()
{
    screensession::close(app, form);
}

void tst_DatabaseValues::nameOfAnotherType_data()
{
    QTest::addColumn<QString>("value"); // SQL for the new NMEMPRESA of company 01
    QTest::addColumn<QString>("name");  // what the box shows
    QTest::addColumn<QString>("message");

    QTest::newRow("an integer is shown as its digits") << "12345"
                                                       << "12345"
                                                       << "";
    QTest::newRow("a real number is shown as text") << "2.5"
                                                    << "2.5"
                                                    << "";
    QTest::newRow("a BLOB holding UTF-8 text is shown as that text")
        << "x'436F6DC3A972636961'" << QStringLiteral("Comércia") << "";
    QTest::newRow("a BLOB with a NUL byte is refused")
        << "x'00C341'"
        << ""
        << QStringLiteral("Não foi possível consultar o banco de dados: a coluna NMEMPRESA (qryEmpresa) guarda dados "
                          "binários, não um texto.");
    QTest::newRow("a BLOB that is no UTF-8 is refused")
        << "x'C3FF41'"
        << ""
        << QStringLiteral("Não foi possível consultar o banco de dados: a coluna NMEMPRESA (qryEmpresa) guarda dados "
                          "binários, não um texto.");
}

void tst_DatabaseValues::nameOfAnotherType()
{
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QString error;
    QVERIFY2(
        app->execute(QStringLiteral("UPDATE EMPRESA SET NMEMPRESA = %1 WHERE CDEMPRESA = '01'").arg(value), &error),
        qPrintable(error));

    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    QTest::keyClicks(form->edtCdEmpresa, QStringLiteral("1"));
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Tab);

    QCOMPARE(form->edtNmEmpresa->Text(), name);
    if (message.isEmpty()) {
        QVERIFY(app->messages()->shown.isEmpty());
    } else {
        QCOMPARE(app->messages()->shown.size(), 1);
        QCOMPARE(app->messages()->shown.first().text, message);
    }
}

QTEST_MAIN(tst_DatabaseValues)
#include "tst_databasevalues.moc"
