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
#include <QtTest>
#include <kit/datafolders.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/windows/reportwindows.h>
#include <vcl/application.h>
#include <vcl/speedbutton.h>

// Clicks the screen's preview and editor buttons and checks the MDI window that becomes active,
// its report document and the return to the screen on closing. Each test starts with its own
// application, screen, recording presenter and two temporary report folders, one for shipped
// definitions and one for the user's. The tests find the opened window through activeForm, and
// cleanup takes everything down in a fixed order: windows, jobs, presenter, screen, folders.
class tst_WindowsFromScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void previewButtonOpensThePreviewOverTheScreen();
    void editButtonOpensTheEditorOnTheDefinition();
    void aUsersCopyIsWhatTheScreenRuns();

private:
    TForm *activeForm() const;

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QTemporaryDir> userFolder;
    // Set by screensession::open and handed back to screensession::close; cleanup also uses it to
    // tell the screen's frame from the others.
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
    // stHist lives outside this class, so a value left by one test would otherwise reach the next.
    stHist.clear();
    // A copy of the shipped definition, so that nothing here can change the real one.
    folder = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/reports-XXXXXX"));
    QVERIFY(QFile::copy(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep"),
                        folder->filePath(QStringLiteral("CTB443.rep"))));
    // Both folders are redirected before the screen is opened, so it starts with the temporary
    // ones in place.
    kit::setFolderOverride(QStringLiteral("reports"), folder->path());
    userFolder
        = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/user-reports-XXXXXX"));
    kit::setFolderOverride(QStringLiteral("userReports"), userFolder->path());
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
}

void tst_WindowsFromScreen::cleanup()
{
    // app is still null if init stopped before the screen was opened, and then there are no frames
    // to close.
    if (app) {
        // subWindowList returns a list by value, so closing frames inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow *frame : Application->mdiArea()->subWindowList()) {
            if (frame->widget() != form)
                frame->close();
        }
    }
    // Report jobs are waited for while the presenter, the screen and the folders still exist; the
    // steps below remove them one by one.
    RecordingReportPresenter::waitForJobs();
    // Deferred deletions normally wait for the event loop, so they are delivered by hand to
    // destroy the closed windows before the screen goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    reports.reset();
    screensession::close(app, form);
    // The overrides are replaced before the temporary folders are deleted, so neither setting is
    // left naming a folder that is gone.
    kit::setFolderOverride(QStringLiteral("reports"), QString());
    kit::setFolderOverride(QStringLiteral("userReports"), QString());
    folder.reset();
    userFolder.reset();
}

// Null when no frame is active or when the active frame holds something other than a TForm, which
// is why the waits below test for null before comparing with form.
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
    // The window opens before its document is finished. Rows and pages are read after this wait,
    // since both counts may still be growing until then.
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
    QVERIFY(document->rowCount() > 0);
    // The label may catch up with the document a little later, so the comparison is retried.
    QTRY_COMPARE(preview->findChild<QLabel *>(QStringLiteral("lblPages"))->text(),
                 QStringLiteral("de %1").arg(document->pageCount()));

    // Closing the preview gives the screen back, as it was.
    QPointer<TForm> closing = preview;
    preview->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null when the form is destroyed, so a preview that was merely hidden
    // would fail here.
    QVERIFY(!closing);
    QCOMPARE(activeForm(), form);
    QVERIFY(boStCriado);
    // The box still shows 01, the code padded to two digits, so closing the preview has not
    // emptied the screen.
    QCOMPARE(form->edtCdEmpresa->Text(), QStringLiteral("01"));
}

// Opens the editor with the screen's fields left empty and closes it without an edit: no question
// may be asked and the file must keep its size.
void tst_WindowsFromScreen::editButtonOpensTheEditorOnTheDefinition()
{
    const QString file = folder->filePath(QStringLiteral("CTB443.rep"));
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    // Report editing needs no field filled.
    QTest::mouseClick(form->sbtReportEdit, Qt::LeftButton);

    // Read straight after the click, with no retry: unlike the preview, the editor must be active
    // as soon as the click returns.
    TForm *designer = activeForm();
    QVERIFY(designer);
    QCOMPARE(designer->objectName(), QStringLiteral("frmReportDesigner"));
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (original)"));
    // The screen filled the parameters the query declares, once.
    QCOMPARE(reports->params.size(), 1);
    QCOMPARE(reports->params.first().size(), 6);
    // Its preview runs with what the screen bound: empty fields select nothing.
    const std::shared_ptr<report::ReportDocument> document = report::reportDocumentOf(designer);
    QVERIFY(document);
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
    QCOMPARE(document->rowCount(), 0);
    // A report without rows still has one page, so 0 rows go with a page count of 1.
    QCOMPARE(document->pageCount(), 1);

    designer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(activeForm(), form);
    QVERIFY(app->messages()->questions.isEmpty());
    QCOMPARE(QFile(file).size(), before.size());
}

void tst_WindowsFromScreen::aUsersCopyIsWhatTheScreenRuns()
{
    QFile shipped(folder->filePath(QStringLiteral("CTB443.rep")));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    // The replacement changes nothing if the title line is not found byte for byte; the copy would
    // then keep the shipped title and the caption check below would fail.
    const QByteArray mine
        = shipped.readAll().replace("Title = 'Lançamento sem Lançamento Centro de Custo'", "Title = 'Minha cópia'");
    {
        // The inner block closes the file, and so writes it out, before the screen looks for the
        // report.
        QFile copy(userFolder->filePath(QStringLiteral("CTB443.rep")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(mine);
    }
    reportscreen::fill(form, "1", "1", "4", "01012026", "31012026");
    QTest::mouseClick(form->sbtPreview, Qt::LeftButton);
    // The preview opens once the database runs the query.
    QTRY_VERIFY(activeForm() && activeForm() != form);
    TForm *preview = activeForm();
    QCOMPARE(preview->Caption(), QStringLiteral("Visualização - Minha cópia"));
    preview->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::mouseClick(form->sbtReportEdit, Qt::LeftButton);
    TForm *designer = activeForm();
    QVERIFY(designer && designer != form);
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - CTB443.rep (cópia do usuário)"));
    // The caption alone could be right over the wrong file, so the path the editor reports is
    // compared too. cleanPath puts the expected path in Qt's normalised form.
    QCOMPARE(report::designerAccessOf(designer)->state().value(QStringLiteral("file")).toString(),
             QDir::cleanPath(userFolder->filePath(QStringLiteral("CTB443.rep"))));
    designer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_WindowsFromScreen)
#include "tst_windowsfromscreen.moc"
