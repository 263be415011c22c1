// Our files as the programs an accountant opens them with read them: LibreOffice Calc (headless)
// reads our workbook and, with Brazilian settings, our CSV file; their amounts and dates are
// ours as numbers and dates, and texts that look like formulas stay texts. Chromium (headless)
// prints our HTML page on A4 landscape, the heading on every page, without asking for any
// other file. On SQLite: the clients, not the backends, are under test here.
#include "../spreadsheetreading.h"

#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/datafolders.h>
#include <report/engine/reportdocument.h>
#include <unistd.h>
#include <vcl/speedbutton.h>

using spreadsheetreading::Cell;
using spreadsheetreading::Sheet;

namespace {

// The shipped definitions, since the files under test are those a user would really get.
const QString kShipped = QStringLiteral(CONTABIL_SOURCE_DIR "/reports");

// Complements a spreadsheet would take for formulas, in entries of July 2026 (the demo data
// has none in July).
const QStringList kFormulaLike = {QStringLiteral("=1+2"),
                                  QStringLiteral("+55 11 3333-0000"),
                                  QStringLiteral("-ajuste de saldo"),
                                  QStringLiteral("@SOMA(A1:A2)"),
                                  QStringLiteral("\tTAB"),
                                  QStringLiteral("\rCR")};

// The result points into the caller's list and is valid only while that list lives unchanged. A
// name that is not found gives null.
const Sheet *sheetNamed(const QList<Sheet> &sheets, const QString &name)
{
    for (const Sheet &sheet : sheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}

// Types have to agree before values are looked at, so a number that came back as text is a
// difference even when it reads the same. Numbers are compared as numbers, so "10.5" equals
// "10.50"; all other types are compared letter by letter.
bool sameValue(const Cell &a, const Cell &b)
{
    if (a.type != b.type)
        return false;
    // qFuzzyCompare works relative to the smaller value, so nothing but zero itself would equal
    // zero. Adding 1 to both sides mends that: 0 and 1e-15 become 1 and nearly 1, which count as
    // equal.
    if (a.type == QLatin1String("number"))
        return qFuzzyCompare(1.0 + a.value.toDouble(), 1.0 + b.value.toDouble());
    return a.value == b.value;
}

// Gives, for example, G2 number '10.5'. The three texts go in with one arg() call, so a percent
// sign inside a cell's value is not taken for a place marker.
QString describe(const QString &ref, const Cell &cell)
{
    return QStringLiteral("%1 %2 '%3'").arg(ref, cell.type, cell.value);
}

// Serves one page over HTTP on the loopback and records every request it gets, with the host
// the request was meant for.
class PageServer : public QObject
{
public:
    // listen() without a port lets the system choose a free one; port() is 0 if listening failed,
    // which the caller has to check. The handlers are lambdas, so the class needs no slots of its
    // own. The page is kept in memory and its file is not read again.
    explicit PageServer(const QByteArray &page)
        : m_page(page)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList requests; // "host path"

private:
    // Runs each time bytes arrive on a connection, and does nothing until the blank line that ends
    // the request's headers has come. Then it notes the request, answers it and closes the
    // connection, so each connection carries one request.
    void answer(QTcpSocket *socket)
    {
        // A reference into the hash, so bytes from earlier calls are still there. It dies with the
        // entry removed below, which is why the lines are copied out first.
        QByteArray &buffer = m_pending[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = buffer.left(buffer.indexOf("\r\n\r\n")).split('\n');
        m_pending.remove(socket);
        // "GET /report.html HTTP/1.1" splits into three parts, the path being the second. value()
        // gives an empty path for a malformed line instead of reading past the end. trimmed()
        // drops the carriage return that splitting at line feeds leaves behind.
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        QByteArray host;
        // Header names may come in any case. The five characters skipped are "Host:".
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("host:"))
                host = line.mid(5).trimmed();
        const QByteArray path = request.value(1);
        // Noted before the answer is chosen, so a request for something that does not exist is
        // recorded as well.
        requests.append(QString::fromLatin1(host + ' ' + path));
        if (path == "/report.html")
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
        else
            socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        // Qt sends what is still waiting to be written before it closes, so the page is not cut
        // short. The disconnected signal then deletes the socket.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_page;
    // The part of a request received so far, per connection, for requests that arrive in pieces.
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace

// Both tests save a report through the screen with save(), hand the file to an outside program and
// examine what that program made of it. The LibreOffice test compares cells with those our own
// reader finds in the same workbook; the Chromium test serves the page from a PageServer and
// inspects the requests and the resulting PDF. A client that is not installed skips its test.
class tst_ReportFileClients : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void libreOfficeReadsOurSpreadsheetsAsWeWroteThem();
    void chromiumPrintsOurPageWithoutAnyOtherFile();

private:
    QString save(const QString &name);

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_ReportFileClients::init()
{
    stHist.clear();
    // A fixed clock keeps anything that depends on the time of the run the same from one run to
    // the next.
    report::ReportDocument::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
    kit::setFolderOverride(QStringLiteral("reports"), kShipped);
    QString error;
    QVERIFY2(screensession::open(app, TestApplication::Database::Sqlite, form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/fileclients-XXXXXX"));
    QVERIFY(out->isValid());
}

void tst_ReportFileClients::cleanup()
{
    // Running jobs are waited for before the presenter and the screen they may report to are
    // destroyed.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

// Saves by clicking the real button and returns the path, or an empty string if the job did not
// end, if anything but one file was written or if a message was shown. Messages are not cleared
// here, so one from an earlier step makes this fail too; callers print them.
QString tst_ReportFileClients::save(const QString &name)
{
    reports->saveFile = out->filePath(name);
    // Cleared so that a second save in the same test counts its own file only.
    reports->written.clear();
    QTest::mouseClick(form->sbtSalvarComo, Qt::LeftButton);
    if (!RecordingReportPresenter::waitForJobs() || reports->written.size() != 1 || !app->messages()->shown.isEmpty())
        return QString();
    return reports->saveFile;
}

void tst_ReportFileClients::libreOfficeReadsOurSpreadsheetsAsWeWroteThem()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    // Numbers run from 9100 to 9105, and the day is the number less 9090: 10 to 15 July, always
    // two digits as the date needs. More than 22 complements would run past the end of the month.
    // The complement is filled in last, so its text is not searched for place markers, and it must
    // hold no apostrophe, which would end the SQL text.
    int number = 9100;
    for (const QString &complement : kFormulaLike) {
        QString error;
        QVERIFY2(
            app->execute(QStringLiteral("INSERT INTO LANCCTBL VALUES ('01', %1, '2026-07-%2', '4.1.01.001.0001', 'D', "
                                        "10.50, '0001', '%3')")
                             .arg(number)
                             .arg(number - 9090)
                             .arg(complement),
                         &error),
            qPrintable(error));
        ++number;
    }
    // The period runs to the end of July so that the entries just added are in the report.
    reportscreen::fill(form, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
                       QStringLiteral("31072026"));
    const QString xlsx = save(QStringLiteral("planilha.xlsx"));
    QVERIFY2(!xlsx.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    const QString csv = save(QStringLiteral("lista.csv"));
    QVERIFY2(!csv.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));

    // One start of LibreOffice for both: the CSV filter (";", '"', UTF-8, from line 1,
    // Portuguese (Brazil)) applies to the CSV file; the workbook is read as a workbook.
    const QString converted = out->filePath(QStringLiteral("lo"));
    QProcess lo;
    // The profile lies in the test's own folder. With the user's profile, a LibreOffice already
    // open could take over the request, and its settings could change how the files are read.
    lo.start(soffice,
             {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
              QStringLiteral("-env:UserInstallation=file://%1").arg(out->filePath(QStringLiteral("profile"))),
              QStringLiteral("--infilter=CSV:59,34,76,1,,1046"), QStringLiteral("--convert-to"), QStringLiteral("fods"),
              QStringLiteral("--outdir"), converted, xlsx, csv});
    // False also when the program could not be started, so that case needs no check of its own.
    QVERIFY(lo.waitForFinished(120000));
    QCOMPARE(lo.exitCode(), 0);
    // A file that is missing or cannot be opened gives no sheets, which the size checks below turn
    // into a failure.
    auto readConverted = [&](const QString &name) {
        QFile file(converted + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? spreadsheetreading::readFods(file.readAll()) : QList<Sheet>();
    };
    // Read straight from our file without LibreOffice; this is the side everything else is
    // measured against.
    const QList<Sheet> ours = spreadsheetreading::readXlsx(xlsx);
    const QList<Sheet> fromXlsx = readConverted(QStringLiteral("planilha.fods"));
    const QList<Sheet> fromCsv = readConverted(QStringLiteral("lista.fods"));
    QCOMPARE(fromXlsx.size(), 2);
    // first() is used on this list further down and needs it not to be empty.
    QCOMPARE(fromCsv.size(), 1);

    // The workbook: every cell of both sheets as we wrote it, type and value; no formula.
    for (const Sheet &sheet : ours) {
        const Sheet *read = sheetNamed(fromXlsx, sheet.name);
        QVERIFY2(read, qPrintable(sheet.name));
        int dates = 0, numbers = 0;
        for (const QString &ref : sheet.order) {
            const Cell &mine = sheet.cells.value(ref);
            // A cell LibreOffice does not have comes back as a default Cell, which then fails the
            // comparison of types.
            const Cell theirs = read->cells.value(ref);
            QVERIFY2(sameValue(mine, theirs),
                     qPrintable(QStringLiteral("%1: ours %2, LibreOffice's %3")
                                    .arg(sheet.name, describe(ref, mine), describe(ref, theirs))));
            // A comparison counts as 0 or 1, so this adds one for each date.
            dates += mine.type == QLatin1String("date");
            numbers += mine.type == QLatin1String("number");
        }
        // Equal cells alone would also satisfy a workbook whose dates and amounts were all written
        // as text. The floor rules that out: at least 32 dates and 96 numbers on each sheet.
        QVERIFY2(dates >= 32 && numbers >= 3 * 32, qPrintable(sheet.name)); // 32 entries
        // This pass goes over LibreOffice's cells rather than ours, so a formula in a cell we
        // never wrote is found too.
        for (const QString &ref : read->order)
            QVERIFY2(read->cells.value(ref).type != QLatin1String("formula"),
                     qPrintable(describe(ref, read->cells.value(ref))));
    }

    // The CSV file, read with Brazilian settings: its dates and amounts are the workbook's
    // entries' as dates and numbers (an amount the pages leave blank, zero, is an empty field).
    const Sheet *entries = sheetNamed(ours, QStringLiteral("Lançamentos"));
    QVERIFY(entries);
    const Sheet &list = fromCsv.first();
    // The same reference is looked up on both sides, so the CSV file must have the rows and
    // columns of this sheet in the same places, heading included.
    for (const QString &ref : entries->order) {
        const Cell &mine = entries->cells.value(ref);
        const Cell theirs = list.cells.value(ref);
        const QChar column = ref.front();
        // A1 is the heading of the date column, not a date. The headings of G and H need no such
        // exception, because only cells that are numbers in the workbook are compared there.
        if (column == QLatin1Char('A') && ref != QLatin1String("A1")) {
            QVERIFY2(
                sameValue(mine, theirs),
                qPrintable(QStringLiteral("ours %1, from the CSV %2").arg(describe(ref, mine), describe(ref, theirs))));
        } else if ((column == QLatin1Char('G') || column == QLatin1Char('H')) && mine.type == QLatin1String("number")) {
            if (mine.value.toDouble() == 0)
                QVERIFY2(theirs.type.isEmpty(), qPrintable(describe(ref, theirs)));
            else
                QVERIFY2(
                    sameValue(mine, theirs),
                    qPrintable(
                        QStringLiteral("ours %1, from the CSV %2").arg(describe(ref, mine), describe(ref, theirs))));
        }
    }

    // Formula-looking complements stay texts in both, never formulas.
    QStringList fromWorkbook, fromList;
    // The added entries are found by their text, wherever the report's order has put them. Their
    // number is checked after the loop, so one whose text was altered in our own workbook does not
    // go unnoticed.
    for (const QString &ref : entries->order)
        if (ref.startsWith(QLatin1Char('F')) && kFormulaLike.contains(entries->cells.value(ref).value)) {
            // The pointer needs no check: the loop over our sheets has already proved that
            // LibreOffice has one of this name.
            const Cell inWorkbook = sheetNamed(fromXlsx, QStringLiteral("Lançamentos"))->cells.value(ref);
            const Cell inList = list.cells.value(ref);
            QCOMPARE(inWorkbook.type, QStringLiteral("text"));
            QCOMPARE(inList.type, QStringLiteral("text"));
            fromWorkbook.append(inWorkbook.value);
            fromList.append(inList.value);
        }
    QCOMPARE(fromWorkbook.size(), kFormulaLike.size());
    // A carriage return inside a field comes back as a line break or a blank: lines aside, the
    // texts are ours (the CSV's with the apostrophe that keeps them texts).
    auto flat = [](QStringList texts) {
        for (QString &text : texts)
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        texts.sort();
        return texts;
    };
    // What the CSV file has to hold: "=1+2" is expected as "'=1+2". The workbook stores a type
    // with each cell and needs no such mark.
    QStringList guarded;
    for (const QString &text : kFormulaLike)
        guarded.append(QLatin1Char('\'') + text);
    QCOMPARE(flat(fromWorkbook), flat(kFormulaLike));
    QCOMPARE(flat(fromList), flat(guarded));
}

void tst_ReportFileClients::chromiumPrintsOurPageWithoutAnyOtherFile()
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("Chromium is not installed");
    reportscreen::fill(form, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
                       QStringLiteral("30062026"));
    const QString html = save(QStringLiteral("relatorio.html"));
    QVERIFY2(!html.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QFile page(html);
    QVERIFY(page.open(QIODevice::ReadOnly));
    PageServer server(page.readAll());
    // Port 0 means the server is not listening, and the browser would have nothing to load.
    QVERIFY(server.port() != 0);

    // Every host the browser looks up comes to the server, so that any reference of the page,
    // to this server or to any other, is a request the server sees.
    const QString pdf = out->filePath(QStringLiteral("impresso.pdf"));
    // The profile lies in the test's folder, away from the user's own. The browser's header and
    // footer are turned off so that the text found on each page is the report's alone.
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=%1").arg(out->filePath(QStringLiteral("chromium"))),
                          QStringLiteral("--no-pdf-header-footer"),
                          QStringLiteral("--host-resolver-rules=MAP * 127.0.0.1:%1").arg(server.port()),
                          QStringLiteral("--print-to-pdf=%1").arg(pdf),
                          QStringLiteral("http://127.0.0.1:%1/report.html").arg(server.port())};
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox")); // Chromium's sandbox refuses root
    QProcess browser;
    browser.start(chromium, arguments);
    QVERIFY(browser.waitForStarted());
    QDeadlineTimer deadline(90000);
    // The server answers from this thread's event loop, so the wait has to keep that loop running.
    // A blocking waitForFinished() would leave the browser waiting for a page that nobody sends.
    while (browser.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    QCOMPARE(browser.exitCode(), 0);

    // The browser's own services (time, updates) and its icon are not the page's.
    const QString self = QStringLiteral("127.0.0.1:%1").arg(server.port());
    QStringList asked;
    for (const QString &request : std::as_const(server.requests)) {
        const QString host = request.section(QLatin1Char(' '), 0, 0);
        if (host.endsWith(QLatin1String(".google.com")) || host.endsWith(QLatin1String(".googleapis.com"))
            || host.endsWith(QLatin1String(".gvt1.com")) || request == self + QStringLiteral(" /favicon.ico"))
            continue;
        asked.append(request);
    }
    QCOMPARE(asked, QStringList{self + QStringLiteral(" /report.html")});

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // Unlike the two clients, a missing pdfinfo or pdftotext fails the test instead of skipping
    // it.
    QVERIFY(info.waitForFinished());
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    // A4 on its side is 297 x 210 mm, or 841.89 x 595.28 points; the pattern leaves room for
    // rounding to a neighbouring point.
    QVERIFY2(
        facts.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12]\\.\\d+ x 59[45]\\.\\d+ pts \\(A4\\)"))),
        qPrintable(facts));
    // If the line is not found, the captured text is empty and the count 0, which the next check
    // refuses.
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(facts).captured(1).toInt();
    // With a single page there would be no proof that the heading is repeated.
    QVERIFY2(pages >= 2, qPrintable(facts));
    for (int i = 1; i <= pages; ++i) {
        QProcess text;
        // First and last page are both i, so the text is that of one page; the final dash sends it
        // to standard output instead of a file.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i), QStringLiteral("-l"),
                    QString::number(i), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString onPage = QString::fromUtf8(text.readAllStandardOutput());
        // The blank before "Conta" is optional, since the extracted text may run the two
        // neighbouring headings together.
        QVERIFY2(onPage.contains(QRegularExpression(QStringLiteral("Data\\s+Lançamento\\s*Conta"))),
                 qPrintable(onPage));
        if (i == 1)
            QVERIFY2(onPage.contains(QStringLiteral("Empresa 01 - Comércio Exemplo Ltda")), qPrintable(onPage));
    }
}

QTEST_MAIN(tst_ReportFileClients)
#include "tst_reportfileclients.moc"
