// The screen's message catalog and the one way it reports: by key, through MensErro, with the
// action ending silently after an aborting message.
#include <common/screensession.h>

#include <QApplication>
#include <QtTest>
#include <kit/messages.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/speedbutton.h>

// Checks the message catalogue line by line and then two actions that end in an aborting message.
// The catalogue is read from the form's msgPadrao; the messages shown to the user are read from
// the application's recorder, which keeps them in order with their abort and error flags. Each
// test opens its own screen on SQLite, so the recorder holds only what that test caused.
class tst_Messages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void catalogHoldsItsLinesInOrder_data();
    void catalogHoldsItsLinesInOrder();
    void printWithSeveralFaultsShowsOnlyTheFirst();
    void abortedLookupLeavesTheScreenUsable();

private:
    std::unique_ptr<TestApplication> app;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_Messages::init()
{
    QString error;
    QVERIFY2(screensession::open(app, TestApplication::Database::Sqlite, form, &error), qPrintable(error));
}

void tst_Messages::cleanup()
{
    screensession::close(app, form);
}

void tst_Messages::catalogHoldsItsLinesInOrder_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The position in this table is the expected line in the catalogue, so a new message must be
    // added here at the same place. The '%s' marks are part of the stored text and are expected
    // back unfilled.
    const QList<QPair<const char *, QString>> lines = {
        {"Arq_Rel_Err",
         QStringLiteral(
             "O arquivo contendo a definição do relatório de código '%s' não foi encontrado no diretório '%s'.")},
        {"NovoCaption", QStringLiteral("Título do relatório")},
        {"NovoPrompt", QStringLiteral("Informe o título do relatório:")},
        {"Emp_Cad", QStringLiteral("Empresa não cadastrada.")},
        {"Emp_Inf", QStringLiteral("Empresa deve ser informada.")},
        {"DtIni_Inf", QStringLiteral("Data inicial deve ser informada.")},
        {"DtFim_Inf", QStringLiteral("Data final deve ser informada.")},
        {"Dt_Inv", QStringLiteral("Data inicial deve ser menor ou igual a data final.")},
        {"Cont_Cad", QStringLiteral("Conta contábil não cadastrada.")},
        {"ContIni_Inf", QStringLiteral("Conta inicial deve ser informada.")},
        {"ContFim_Inf", QStringLiteral("Conta final deve ser informada.")},
        {"ContI_MContF", QStringLiteral("Conta inicial deve ser menor ou igual a conta final.")},
        {"Hist_NCad", QStringLiteral("Não há histórico padrão cadastrado.")},
        {"Hist", QStringLiteral("Histórico")},
        {"Hist_Inf", QStringLiteral("Histórico padrão deve ser informado.")},
    };
    for (int i = 0; i < lines.size(); ++i)
        QTest::newRow(lines.at(i).first) << i << QString::fromLatin1(lines.at(i).first) << lines.at(i).second;
}

void tst_Messages::catalogHoldsItsLinesInOrder()
{
    QFETCH(int, line);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QStringList lines = form->msgPadrao->Messages();
    // The count is checked for every row, so a line added to the catalogue fails even if all the
    // listed ones still match.
    QCOMPARE(lines.size(), 15);
    // A raw line is the key, a bar and the text, as in "Hist|Histórico".
    QCOMPARE(lines.at(line), key + QLatin1Char('|') + text);
    QVERIFY(form->msgPadrao->hasKey(key));
    // "Hist" is also the beginning of "Hist_NCad" and "Hist_Inf", so the lookup has to match the
    // whole key.
    QCOMPARE(form->msgPadrao->Msg(key), text);
}

void tst_Messages::printWithSeveralFaultsShowsOnlyTheFirst()
{
    // Company and initial account both empty: the first refusal ends the action.
    QTest::mouseClick(form->sbtPrint, Qt::LeftButton);
    // Comparing the whole list proves that no second message followed the first.
    QCOMPARE(app->messages()->texts(), QStringList{QStringLiteral("Empresa deve ser informada.")});
    QVERIFY(app->messages()->shown.first().abort);
    // The focus is put on the box that has to be filled in, and the screen stays open.
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    QVERIFY(boStCriado);
}

void tst_Messages::abortedLookupLeavesTheScreenUsable()
{
    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    QTest::keyClicks(form->edtCdEmpresa, QStringLiteral("99"));
    // Leaving the box starts the lookup, and 99 is no company in the test data.
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Tab);
    QCOMPARE(app->messages()->texts(), QStringList{QStringLiteral("Empresa não cadastrada.")});
    QVERIFY(!app->messages()->shown.first().error); // the abort is no error of the application

    // The user corrects the code and goes on.
    form->edtCdEmpresa->selectAll();
    QTest::keyClicks(form->edtCdEmpresa, QStringLiteral("1"));
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Tab);
    // The count is still the one from the failed lookup, so the corrected code raised no further
    // message.
    QCOMPARE(app->messages()->shown.size(), 1);
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Comércio Exemplo Ltda"));
    // This time nothing aborts, and the Tab press moves on to the next box that takes the focus.
    QCOMPARE(QApplication::focusWidget(), form->medContIni);
}

QTEST_MAIN(tst_Messages)
#include "tst_messages.moc"
