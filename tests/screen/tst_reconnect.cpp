// The screen on a database server that goes away while it is open: a lookup then shows the
// database error once and the screen stays usable; once the server takes connections again the
// next lookup succeeds, without restarting. A dropped session alone is mended silently by one
// new connection.
#include <common/screensession.h>

#include <QApplication>
#include <QtTest>
#include <vcl/edit.h>
#include <vcl/maskedit.h>

class tst_Reconnect : public QObject
{
    Q_OBJECT
private slots:
    void serverGoesAwayAndComesBack_data();
    void serverGoesAwayAndComesBack();

private:
    void typeCompany(TfrmLancSemCodGer *form, const QString &code);
};

void tst_Reconnect::typeCompany(TfrmLancSemCodGer *form, const QString &code)
{
    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    form->edtCdEmpresa->selectAll();
    QTest::keyClicks(form->edtCdEmpresa, code);
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Tab);
}

void tst_Reconnect::serverGoesAwayAndComesBack_data()
{
    QTest::addColumn<TestApplication::Database>("database");
    QTest::addColumn<QStringList>("dropSessions");
    QTest::addColumn<QStringList>("refuseConnections");
    QTest::addColumn<QStringList>("acceptConnections");

    QTest::newRow("postgresql") << TestApplication::Database::PostgreSql
                                << QStringList{"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                               "current_database() AND usename = 'contabil_leitor'"}
                                << QStringList{"DO $$ BEGIN EXECUTE format('REVOKE CONNECT ON DATABASE %I FROM "
                                               "contabil_leitor', current_database()); END $$"}
                                << QStringList{"DO $$ BEGIN EXECUTE format('GRANT CONNECT ON DATABASE %I TO "
                                               "contabil_leitor', current_database()); END $$"};
    // The embedded engine's attachment torn down under the program comes back as a server's does.
    for (const auto &[database, name] : {std::pair{TestApplication::Database::FirebirdServer, "firebird server"},
                                         std::pair{TestApplication::Database::Firebird, "firebird embedded"}}) {
        QTest::newRow(name) << database << QStringList{"DELETE FROM MON$ATTACHMENTS WHERE MON$USER = 'CONTABIL_LEITOR'"}
                            << QStringList{"CREATE EXCEPTION FORA_DO_AR 'fora do ar'",
                                           "CREATE TRIGGER FORA_DO_AR ON CONNECT AS BEGIN IF (CURRENT_USER = "
                                           "'CONTABIL_LEITOR') THEN EXCEPTION FORA_DO_AR; END"}
                            << QStringList{"DROP TRIGGER FORA_DO_AR"};
    }
}

void tst_Reconnect::serverGoesAwayAndComesBack()
{
    QFETCH(TestApplication::Database, database);
    QFETCH(QStringList, dropSessions);
    QFETCH(QStringList, refuseConnections);
    QFETCH(QStringList, acceptConnections);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    std::unique_ptr<TestApplication> app;
    TfrmLancSemCodGer *form = nullptr;
    QString error;
    QVERIFY2(screensession::open(app, database, form, &error), qPrintable(error));
    const auto run = [&](const QStringList &statements) {
        for (const QString &sql : statements) {
            QString why;
            if (!app->execute(sql, &why))
                return QString(sql + QStringLiteral(": ") + why);
        }
        return QString();
    };

    typeCompany(form, QStringLiteral("1"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Comércio Exemplo Ltda"));

    // The session is dropped, the server still there: one new connection, no message.
    error = run(dropSessions);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    typeCompany(form, QStringLiteral("2"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));
    QVERIFY(app->messages()->shown.isEmpty());

    // The server drops the session and takes no new one: the error, once, and the focus goes on.
    error = run(refuseConnections + dropSessions);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    typeCompany(form, QStringLiteral("3"));
    QCOMPARE(app->messages()->shown.size(), 1);
    QVERIFY2(
        app->messages()->shown.first().text.startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
        qPrintable(app->messages()->shown.first().text));
    QVERIFY(form->edtNmEmpresa->Text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form->medContIni);

    // Back again: the next lookup succeeds without a restart.
    error = run(acceptConnections);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    typeCompany(form, QStringLiteral("4"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Agropecuária São João Ltda"));
    QCOMPARE(app->messages()->shown.size(), 1);
    screensession::close(app, form);
}

QTEST_MAIN(tst_Reconnect)
#include "tst_reconnect.moc"
