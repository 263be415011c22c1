// The report editor keeps a definition's bytes as they were: a file in Windows-1252 (as older
// editors wrote them) shows its accented letters and is saved back in Windows-1252 with its own
// line ends; no replacement character ever reaches the file, and a character the file's code
// page cannot hold is refused with its line.
#include "../reportfixtures.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <report/definition/reportlocation.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>
#include <vcl/params.h>

using namespace reportfixtures;

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// entries.rep with its heading in Windows-1252 ("Débito", é as the byte E9) and CR LF line ends.
QByteArray windows1252Definition()
{
    QByteArray bytes = fileBytes(definitionPath(QStringLiteral("entries.rep")));
    // The fixture writes the letter of its heading as the character code #231, so the whole
    // caption is replaced to bring in a raw E9 byte. The literal is split behind \xe9 because a
    // hex escape takes in all hex digits that follow, and the b of bito is one.
    bytes.replace("Caption = 'Lan'#231'amentos da empresa'",
                  "Caption = 'D\xe9"
                  "bito'");
    // Expects bare LF line ends in the fixture; a CR LF would come out as CR CR LF.
    bytes.replace("\n", "\r\n");
    return bytes;
}

} // namespace

// Each test gets its own application, scratch folder and copy of the definition from init().
// open() has to run before editor() and typeOver(), which work on the designer it shows.
class tst_DesignerEncoding : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windows1252IsShownAndSavedBackAsItWas();
    void aCharacterTheCodePageLacksIsRefusedWithItsLine();

private:
    void open();
    void typeOver(const QString &from, const QString &to);
    QPlainTextEdit *editor()
    {
        return designer ? designer->findChild<QPlainTextEdit *>(QStringLiteral("memDefinition")) : nullptr;
    }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    // Turns null by itself when the form is deleted, which is how cleanup() knows whether there is
    // still a window to close.
    QPointer<TForm> designer;
};

void tst_DesignerEncoding::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    dir = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/encoding-XXXXXX"));
    file = dir->filePath(QStringLiteral("TESTLANC.rep"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(windows1252Definition());
}

void tst_DesignerEncoding::cleanup()
{
    if (designer) {
        // A test may leave unsaved changes behind; yes answers the question about discarding them
        // so that the form can close.
        app->messages()->yesAnswer = true;
        designer->Close();
    }
    // Jobs are waited for and deferred deletions carried out while the application still exists;
    // only then do the application and the folder go.
    QTRY_VERIFY(report::ReportJob::running().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    dir.reset();
}

void tst_DesignerEncoding::open()
{
    const report::ParamsSource params = [](const TReport &, TParams *into) {
        into->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
            ->SetAsString(QStringLiteral("01"));
        into->CreateParam(TParam::ftString, QStringLiteral("P_CDCONTINI"), TParam::ptInput)
            ->SetAsString(QStringLiteral("0"));
    };
    designer = report::showDesigner(report::ReportLocation::ofFile(file), params, app->mainWindow());
    QVERIFY(designer);
    QVERIFY(editor());
}

// Selects the first match of from and types to over it, the first character replacing the
// selection. The text in from must therefore first occur at the place meant.
void tst_DesignerEncoding::typeOver(const QString &from, const QString &to)
{
    // The text is on the designer's "Código" tab.
    if (auto *tabs = designer->findChild<QTabWidget *>(QStringLiteral("tabDesigner")))
        tabs->setCurrentIndex(1);
    QPlainTextEdit *edit = editor();
    // A hidden widget cannot take the focus, so the tab has to be shown before setFocus() is of
    // use.
    QTRY_VERIFY(edit->isVisible());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTextCursor found = edit->document()->find(from);
    QVERIFY2(!found.isNull(), qPrintable(from));
    edit->setTextCursor(found);
    // Key by key, each carrying its text, as a keyboard layout delivers letters beyond ASCII.
    for (const QChar c : to)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void tst_DesignerEncoding::windows1252IsShownAndSavedBackAsItWas()
{
    open();
    QVERIFY(editor()->toPlainText().contains(QStringLiteral("Caption = 'Débito'")));
    QVERIFY(!editor()->toPlainText().contains(QChar(0xFFFD)));

    typeOver(QStringLiteral("Width = 120"), QStringLiteral("Width = 121"));
    QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    QCOMPARE(designer->findChild<QLabel *>(QStringLiteral("lblState"))->text(), QStringLiteral("Salvo"));

    QByteArray expected = windows1252Definition();
    // This replaces every match while typeOver() changes the first one, so the two agree as long
    // as the fixture has this text once.
    expected.replace("Width = 120", "Width = 121");
    const QByteArray written = fileBytes(file);
    // EF BF BD is the replacement character U+FFFD in UTF-8, the trace that decoding the E9 byte
    // wrongly would leave.
    QVERIFY(!written.contains("\xEF\xBF\xBD"));
    QCOMPARE(written, expected);
    QCOMPARE(TReport::load(file)->Name(), QStringLiteral("TESTLANC"));
}

void tst_DesignerEncoding::aCharacterTheCodePageLacksIsRefusedWithItsLine()
{
    open();
    const QByteArray before = fileBytes(file);
    // The arrow U+2192 has no place in Windows-1252 while both accented letters have one, so the
    // arrow alone causes the refusal.
    typeOver(QStringLiteral("D\u00e9bito"), QStringLiteral("D\u00e9bito \u2192 Cr\u00e9dito"));
    QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    // The number is the line of the heading in entries.rep; lines added above it there change it.
    QVERIFY2(texts.first().contains(QStringLiteral("linha 38")), qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("Windows-1252")), qPrintable(texts.first()));
    QCOMPARE(designer->findChild<QLabel *>(QStringLiteral("lblState"))->text(), QStringLiteral("Alterado, não salvo"));
    // A refused save leaves the bytes on disk untouched.
    QCOMPARE(fileBytes(file), before);
}

QTEST_MAIN(tst_DesignerEncoding)
#include "tst_designerencoding.moc"
