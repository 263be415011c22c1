// The preview and the report editor reached from the screen's buttons: each opens as the
// active MDI child over the screen, on the report the screen's values select, and closing it
// gives the screen back; on SQLite and Firebird embedded.
#include "../reportfixtures.h"

#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <kit/datafolders.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/windows/reportwindows.h>
#include <vcl/application.h>
#include <vcl/speedbutton.h>

class tst_WindowsFromScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void previewButtonOpensThePreviewOverTheScreen();
    void editButtonOpensTheEditorOnTheDefinition();

private:
    TForm *activeForm() const;

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> folder;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_WindowsFromScreen::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_WindowsFromScreen::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    stHist.clear();
    // A copy of the shipped definition, so that nothing here can change the real one.
    folder = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/reports-XXXXXX"));
    QVERIFY(QFile::copy(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep"), folder->filePath(QStringLiteral("CTB443.rep"))));
    kit::setFolderOverride(QStringLiteral("reports"), folder->path());
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
}

void tst_WindowsFromScreen::cleanup()
{
    if (app) {
        for (QMdiSubWindow *frame : Application->mdiArea()->subWindowList()) {
            if (frame->widget() != form)
                frame->close();
        }
    }
    RecordingReportPresenter::waitForJobs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
    folder.reset();
}

TForm *tst_WindowsFromScreen::activeForm() const
{
    QMdiSubWindow *frame = Application->mdiArea()->activeSubWindow();
    return frame ? qobject_cast<TForm *>(frame->widget()) : nullptr;
}

void tst_WindowsFromScreen::previewButtonOpensThePreviewOverTheScreen()
{
    reportscreen::fill(form, "1", "1", "4", "01012026", "31012026");
    QTest::mouseClick(form->sbtPreview, Qt::LeftButton);
    // The preview opens once the database runs the query.
    QTRY_VERIFY(activeForm() && activeForm() != form);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));

    TForm *preview = activeForm();
    QVERIFY(preview);
    QCOMPARE(preview->objectName(), QStringLiteral("frmPreview"));
    QCOMPARE(preview->Caption(), QStringLiteral("Visualização - Lançamento sem Lançamento Centro de Custo"));
    const std::shared_ptr<report::ReportDocument> document = report::reportDocumentOf(preview);
    QVERIFY(document);
    QCOMPARE(reports->params.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
    QVERIFY(document->rowCount() > 0);
    QTRY_COMPARE(preview->findChild<QLabel *>(QStringLiteral("lblPages"))->text(),
                 QStringLiteral("de %1").arg(document->pageCount()));

    // Closing the preview gives the screen back, as it was.
    QPointer<TForm> closing = preview;
    preview->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!closing);
    QCOMPARE(activeForm(), form);
    QVERIFY(boStCriado);
    QCOMPARE(form->edtCdEmpresa->Text(), QStringLiteral("01"));
}

void tst_WindowsFromScreen::editButtonOpensTheEditorOnTheDefinition()
{
    const QString file = folder->filePath(QStringLiteral("CTB443.rep"));
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    // Report editing needs no field filled.
    QTest::mouseClick(form->sbtReportEdit, Qt::LeftButton);

    TForm *designer = activeForm();
    QVERIFY(designer);
    QCOMPARE(designer->objectName(), QStringLiteral("frmReportDesigner"));
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep"));
    const QTreeWidget *outline = designer->findChild<QTreeWidget *>(QStringLiteral("trvOutline"));
    QVERIFY(outline);
    const QList<QTreeWidgetItem *> params = outline->findItems(QStringLiteral("P_"), Qt::MatchStartsWith | Qt::MatchRecursive);
    QStringList declared;
    for (const QTreeWidgetItem *item : params) {
        if (item->parent() && item->parent()->parent() && item->parent()->parent()->text(0) == QLatin1String("qryLancamentos"))
            declared.append(item->text(0) + QLatin1Char('=') + item->text(1));
    }
    QCOMPARE(declared, (QStringList{"P_CDEMPRESA=texto", "P_DTINICIAL=data e hora", "P_DTFINAL=data e hora",
                                    "P_CDCONTINI=texto", "P_CDCONTFIM=texto", "P_CDHISTPADR=texto"}));
    // Its preview runs with what the screen bound: empty fields select nothing.
    const std::shared_ptr<report::ReportDocument> document = report::reportDocumentOf(designer);
    QVERIFY(document);
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
    QCOMPARE(document->rowCount(), 0);
    QCOMPARE(document->pageCount(), 1);

    designer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(activeForm(), form);
    QVERIFY(app->messages()->questions.isEmpty());
    QCOMPARE(QFile(file).size(), before.size());
}

QTEST_MAIN(tst_WindowsFromScreen)
#include "tst_windowsfromscreen.moc"
