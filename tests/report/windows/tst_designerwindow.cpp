// The report editor as its user meets it: the outline of the definition, its text and a preview
// run with the screen's parameters; saving refuses a text that does not load and writes a good
// one in place; closing asks before unsaved changes are lost. On SQLite and Firebird embedded.
#include "../reportfixtures.h"

#include <common/screensession.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <kit/dtmdbgeral.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>

using namespace reportfixtures;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every row of the outline as "path/of/names=description".
QStringList outlineRows(const QTreeWidget *tree)
{
    QStringList rows;
    std::function<void(const QTreeWidgetItem *, const QString &)> walk = [&](const QTreeWidgetItem *item,
                                                                             const QString &path) {
        const QString here = path.isEmpty() ? item->text(0) : path + QLatin1Char('/') + item->text(0);
        rows.append(here + QLatin1Char('=') + item->text(1));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), here);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), QString());
    return rows;
}

} // namespace

class tst_DesignerWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void opensAsAnMdiChildOnTheDefinition();
    void outlineListsTheDefinition_data();
    void outlineListsTheDefinition();
    void previewRunsWithTheScreensParameters();
    void brokenTextIsRefusedAndNothingIsWritten_data();
    void brokenTextIsRefusedAndNothingIsWritten();
    void goodTextIsWrittenAndTheOutlineAndPreviewFollow_data();
    void goodTextIsWrittenAndTheOutlineAndPreviewFollow();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void aQueryTheDatabaseRefusesLeavesTheEditorUsable();

private:
    TForm *open(const QString &company = QStringLiteral("01"));
    // Selects the first occurrence of from in the editor and types to over it.
    void typeOver(const QString &from, const QString &to);
    template<class T>
    T *child(const char *name)
    {
        T *found = designer ? designer->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no child %s in the designer", name);
        return found;
    }
    QPlainTextEdit *editor() { return child<QPlainTextEdit>("memDefinition"); }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    QPointer<TForm> designer;
};

void tst_DesignerWindow::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_DesignerWindow::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    app = std::make_unique<TestApplication>(screensession::currentDatabase());
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    dir = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/designer-XXXXXX"));
    file = dir->filePath(QStringLiteral("TESTLANC.rep"));
    QVERIFY(QFile::copy(definitionPath(QStringLiteral("entries.rep")), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void tst_DesignerWindow::cleanup()
{
    if (designer) {
        app->messages()->yesAnswer = true;
        designer->Close();
    }
    QTRY_VERIFY(report::ReportJob::running().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    dir.reset();
}

TForm *tst_DesignerWindow::open(const QString &company)
{
    const auto params = companyParams(company);
    designer = report::showDesigner(file, std::shared_ptr<const TReport>(TReport::load(file)), *params,
                                    app->mainWindow());
    return designer;
}

void tst_DesignerWindow::typeOver(const QString &from, const QString &to)
{
    QPlainTextEdit *edit = editor();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTextCursor found = edit->document()->find(from);
    QVERIFY2(!found.isNull(), qPrintable(from));
    edit->setTextCursor(found);
    if (to.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, to);
}

void tst_DesignerWindow::opensAsAnMdiChildOnTheDefinition()
{
    QVERIFY(open());
    QCOMPARE(designer->objectName(), QStringLiteral("frmReportDesigner"));
    QCOMPARE(designer->Caption(), QStringLiteral("Editor de relatório - TESTLANC.rep"));
    QVERIFY(designer->subWindow());
    QVERIFY(app->mainWindow()->findChild<QMdiArea *>()->subWindowList().contains(designer->subWindow()));
    QCOMPARE(editor()->toPlainText().toUtf8(), fileBytes(file));
    QVERIFY(!editor()->document()->isModified());
}

void tst_DesignerWindow::outlineListsTheDefinition_data()
{
    QTest::addColumn<QString>("row");

    QTest::newRow("the report and its title") << "TESTLANC=Lançamentos da empresa";
    QTest::newRow("the page") << "TESTLANC/Página=A4, retrato, margens 10 / 10 / 10 / 10 mm, fonte Liberation Sans 8";
    QTest::newRow("a band with its type and height") << "TESTLANC/Bandas/bndCabecalho=Cabeçalho de página, altura 12 mm";
    QTest::newRow("the detail band") << "TESTLANC/Bandas/bndDetalhe=Detalhe, altura 5 mm";
    QTest::newRow("a fixed text under its band") << "TESTLANC/Bandas/bndCabecalho/lblTitulo=TReportLabel: Texto \"Lançamentos da empresa\"";
    QTest::newRow("the page number") << "TESTLANC/Bandas/bndCabecalho/sysPagina=TReportSysData: Sistema \"Página {page} de {pages}\"";
    QTest::newRow("a field with its format") << "TESTLANC/Bandas/bndDetalhe/dbtValor=TReportDBText: Campo VLLANCCTBL (#,##0.00)";
    QTest::newRow("the main query") << "TESTLANC/Consultas/qryLanc=Consulta principal";
    QTest::newRow("the default SQL")
        << "TESTLANC/Consultas/qryLanc/SQL=SELECT L.NRLANCCTBL, L.DTLANCCTBL, L.CDCONTCTBL, C.NMCONTCTBL, L.VLLANCCTBL "
           "FROM LANCCTBL L JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL "
           "WHERE L.CDEMPRESA = :P_CDEMPRESA AND L.CDCONTCTBL >= :P_CDCONTINI ORDER BY L.NRLANCCTBL";
    QTest::newRow("the InterBase SQL")
        << "TESTLANC/Consultas/qryLanc/SQL_IB=SELECT L.NRLANCCTBL, L.DTLANCCTBL, L.CDCONTCTBL, C.NMCONTCTBL, L.VLLANCCTBL "
           "FROM LANCCTBL L INNER JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL "
           "WHERE L.CDEMPRESA = :P_CDEMPRESA AND L.CDCONTCTBL >= :P_CDCONTINI ORDER BY L.NRLANCCTBL";
    QTest::newRow("the declared parameters") << "TESTLANC/Consultas/qryLanc/Parâmetros=2";
    QTest::newRow("a parameter and its kind") << "TESTLANC/Consultas/qryLanc/Parâmetros/P_CDEMPRESA=texto";
    QTest::newRow("the second parameter") << "TESTLANC/Consultas/qryLanc/Parâmetros/P_CDCONTINI=texto";
}

void tst_DesignerWindow::outlineListsTheDefinition()
{
    QFETCH(QString, row);
    QVERIFY(open());
    const QStringList rows = outlineRows(child<QTreeWidget>("trvOutline"));
    QVERIFY2(rows.contains(row), qPrintable(rows.join(QLatin1Char('\n'))));
    // Dialects the query does not write are not listed.
    QVERIFY(!rows.join(QLatin1Char('\n')).contains(QLatin1String("SQL_ORACLE")));
}

void tst_DesignerWindow::previewRunsWithTheScreensParameters()
{
    QSqlQuery count(dtmDBGeral->database());
    QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM LANCCTBL WHERE CDEMPRESA = '02'")));
    QVERIFY(count.next());
    const int expected = count.value(0).toInt();
    QVERIFY(expected > 0);

    QVERIFY(open(QStringLiteral("02")));
    const std::shared_ptr<report::ReportDocument> document = report::reportDocumentOf(designer);
    QVERIFY(document);
    QCOMPARE(report::reportDocumentOf(designer->subWindow()), document);
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
    QCOMPARE(document->rowCount(), expected);
    QTRY_COMPARE(child<QLabel>("lblPages")->text(), QStringLiteral("de %1").arg(document->pageCount()));
}

void tst_DesignerWindow::brokenTextIsRefusedAndNothingIsWritten_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("named"); // what the reader's message names
    QTest::addColumn<bool>("byButton");     // "Salvar" rather than Ctrl+S

    QTest::newRow("a misspelt property") << "Height = 5" << "Heigth = 5"
                                         << QStringList{"line 51", "Heigth"} << false;
    QTest::newRow("an unknown class") << "dbtNome: TReportDBText" << "dbtNome: TReportMemo"
                                      << QStringList{"line 69", "TReportMemo"} << true;
    QTest::newRow("an unterminated list") << "'ORDER BY L.NRLANCCTBL')" << "'ORDER BY L.NRLANCCTBL'"
                                          << QStringList{"line 10", "SQL.Strings"} << false;
    QTest::newRow("a report without its query") << "DataSet = qryLanc" << "DataSet = qryNada"
                                                << QStringList{"line 3", "qryNada"} << true;
}

void tst_DesignerWindow::brokenTextIsRefusedAndNothingIsWritten()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, named);
    QFETCH(bool, byButton);
    QVERIFY(open());
    const QByteArray before = fileBytes(file);
    const QStringList outlineBefore = outlineRows(child<QTreeWidget>("trvOutline"));
    const std::shared_ptr<report::ReportDocument> previewBefore = report::reportDocumentOf(designer);
    QPlainTextEdit *edit = editor();
    QString text = edit->toPlainText();
    QVERIFY2(text.contains(from), qPrintable(from));
    const QString changed = QString(text).replace(text.indexOf(from), from.size(), to);
    typeOver(from, to);
    QCOMPARE(edit->toPlainText(), changed);

    if (byButton)
        QTest::mouseClick(child<QToolButton>("btnSave"), Qt::LeftButton);
    else
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);

    const QStringList messages = app->messages()->texts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("A definição não foi salva porque tem erro:\n")), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(file), qPrintable(messages.first()));
    for (const QString &name : std::as_const(named))
        QVERIFY2(messages.first().contains(name), qPrintable(messages.first()));
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("TESTLANC.rep")});
    QVERIFY(edit->document()->isModified());
    QCOMPARE(edit->toPlainText(), changed);
    QCOMPARE(outlineRows(child<QTreeWidget>("trvOutline")), outlineBefore);
    QCOMPARE(report::reportDocumentOf(designer), previewBefore);
}

void tst_DesignerWindow::goodTextIsWrittenAndTheOutlineAndPreviewFollow_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("row"); // a row of the outline after saving
    QTest::addColumn<bool>("byButton");

    QTest::newRow("a taller detail band") << "Height = 5" << "Height = 8"
                                          << "TESTLANC/Bandas/bndDetalhe=Detalhe, altura 8 mm" << false;
    QTest::newRow("another caption") << "Caption = 'Lan'#231'amentos da empresa'" << "Caption = 'Entradas'"
                                     << "TESTLANC/Bandas/bndCabecalho/lblTitulo=TReportLabel: Texto \"Entradas\"" << true;
}

void tst_DesignerWindow::goodTextIsWrittenAndTheOutlineAndPreviewFollow()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, row);
    QFETCH(bool, byButton);
    QVERIFY(open());
    const std::shared_ptr<report::ReportDocument> previewBefore = report::reportDocumentOf(designer);
    QTRY_VERIFY_WITH_TIMEOUT(previewBefore->isComplete(), 60000);
    typeOver(from, to);
    QVERIFY(editor()->document()->isModified());
    QCOMPARE(child<QLabel>("lblState")->text(), QStringLiteral("Alterado, não salvo"));

    if (byButton)
        QTest::mouseClick(child<QToolButton>("btnSave"), Qt::LeftButton);
    else
        QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);

    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QCOMPARE(fileBytes(file), editor()->toPlainText().toUtf8());
    QVERIFY(fileBytes(file).contains(to.toUtf8()));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("TESTLANC.rep")});
    QVERIFY(!editor()->document()->isModified());
    QCOMPARE(child<QLabel>("lblState")->text(), QStringLiteral("Salvo"));
    const QStringList rows = outlineRows(child<QTreeWidget>("trvOutline"));
    QVERIFY2(rows.contains(row), qPrintable(rows.join(QLatin1Char('\n'))));
    // The preview runs the saved definition.
    const std::shared_ptr<report::ReportDocument> previewAfter = report::reportDocumentOf(designer);
    QVERIFY(previewAfter && previewAfter != previewBefore);
    QTRY_VERIFY_WITH_TIMEOUT(previewAfter->isComplete(), 60000);
    QCOMPARE(previewAfter->rowCount(), previewBefore->rowCount());
    if (to == QLatin1String("Height = 8"))
        QVERIFY(previewAfter->pageCount() > previewBefore->pageCount());
    // Closing after saving asks nothing.
    designer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!designer);
    QVERIFY(app->messages()->questions.isEmpty());
}

void tst_DesignerWindow::closingWithChangesAsks_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("closes");

    QTest::newRow("no change closes without asking") << false << false << true;
    QTest::newRow("discarding the changes closes") << true << true << true;
    QTest::newRow("keeping the changes stays open") << true << false << false;
}

void tst_DesignerWindow::closingWithChangesAsks()
{
    QFETCH(bool, changed);
    QFETCH(bool, discard);
    QFETCH(bool, closes);
    QVERIFY(open());
    const QByteArray before = fileBytes(file);
    if (changed)
        typeOver(QStringLiteral("Height = 5"), QStringLiteral("Height = 7"));
    const QString text = editor()->toPlainText();
    app->messages()->yesAnswer = discard;
    designer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(app->messages()->questions, changed ? QStringList{QStringLiteral("Descartar as alterações?")} : QStringList{});
    QCOMPARE(!designer, closes);
    if (!closes) {
        QVERIFY(designer->isFormVisible());
        QCOMPARE(editor()->toPlainText(), text);
        QVERIFY(editor()->document()->isModified());
    }
    QCOMPARE(fileBytes(file), before);
}

void tst_DesignerWindow::aQueryTheDatabaseRefusesLeavesTheEditorUsable()
{
    // Both dialects name a table that is not there.
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll().replace("FROM LANCCTBL L", "FROM LANCAMENTOS L");
    source.close();
    {
        QFile target(file);
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(text);
    }
    QVERIFY(open());
    // The refusal comes from the query's own thread: the preview then drops its pages.
    QTRY_VERIFY(!report::reportDocumentOf(designer));
    QVERIFY(app->messages()->texts().isEmpty());
    QVERIFY(outlineRows(child<QTreeWidget>("trvOutline")).contains(QStringLiteral("TESTLANC/Bandas/bndDetalhe=Detalhe, altura 5 mm")));

    // Fixing the query and saving brings the preview.
    typeOver(QStringLiteral("LANCAMENTOS"), QStringLiteral("LANCCTBL"));
    typeOver(QStringLiteral("LANCAMENTOS"), QStringLiteral("LANCCTBL"));
    QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    const std::shared_ptr<report::ReportDocument> document = report::reportDocumentOf(designer);
    QVERIFY(document);
    QTRY_VERIFY_WITH_TIMEOUT(document->isComplete(), 60000);
    QVERIFY(document->rowCount() > 0);
}

QTEST_MAIN(tst_DesignerWindow)
#include "tst_designerwindow.moc"
