// The status bar's word on a saved report: what it says, and its two buttons handing the file
// and its folder to the desktop.
#include <host/reportsavednotice.h>

#include <QDesktopServices>
#include <QPushButton>
#include <QtTest>
#include <report/output/reportobserver.h>

namespace {

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in arrival order, so one comparison of the whole list catches a missing, repeated or
    // swapped open.
    QList<QUrl> opened;
public slots:
    // Has to stay a slot: QDesktopServices is given only its name and calls it through the
    // meta-object.
    void openUrl(const QUrl &url) { opened.append(url); }
};

} // namespace

class tst_ReportSavedNotice : public QObject
{
    Q_OBJECT
private slots:
    void textNamesTheFileAndItsSize_data();
    void textNamesTheFileAndItsSize();
    void buttonsOpenTheFileAndItsFolder();
    void printOnPaperSaysNothing();
};

void tst_ReportSavedNotice::textNamesTheFileAndItsSize_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expected");
    // A page count above zero wins over the rows: 12 pages with 300 rows reads "12 páginas", and
    // the 300 appears nowhere.
    QTest::newRow("pages") << 12 << 300 << "Relatório salvo em /dados/rel.pdf (12 páginas)";
    QTest::newRow("one page") << 1 << 3 << "Relatório salvo em /dados/rel.pdf (1 página)";
    QTest::newRow("rows, no pages") << 0 << 26 << "Relatório salvo em /dados/rel.pdf (26 linhas)";
    QTest::newRow("one row") << 0 << 1 << "Relatório salvo em /dados/rel.pdf (1 linha)";
}

void tst_ReportSavedNotice::textNamesTheFileAndItsSize()
{
    QFETCH(int, pages);
    QFETCH(int, rows);
    QFETCH(QString, expected);
    host::ReportSavedNotice notice;
    // Attached before the notification, and no event loop runs before the checks, so the signal
    // has to come during the call itself.
    QSignalSpy shown(&notice, &host::ReportSavedNotice::shown);
    report::notifyFileWritten(report::ReportAction::SaveAs, QStringLiteral("/dados/rel.pdf"), pages, rows);
    QCOMPARE(notice.text(), expected);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), expected);
}

void tst_ReportSavedNotice::buttonsOpenTheFileAndItsFolder()
{
    UrlCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "openUrl");
    host::ReportSavedNotice notice;
    notice.show();
    // A print that carries a file path counts as a saved file, unlike the empty path in
    // printOnPaperSaysNothing().
    report::notifyFileWritten(report::ReportAction::Print, QStringLiteral("/dados/meses/jan.pdf"), 2, 26);
    auto *open = notice.findChild<QPushButton *>(QStringLiteral("btnOpenReport"));
    auto *folder = notice.findChild<QPushButton *>(QStringLiteral("btnOpenReportFolder"));
    QVERIFY(open && folder);
    QCOMPARE(open->text(), QStringLiteral("Abrir"));
    QCOMPARE(folder->text(), QStringLiteral("Abrir pasta"));
    QTest::mouseClick(open, Qt::LeftButton);
    QTest::mouseClick(folder, Qt::LeftButton);
    // The registration is process-wide. It is taken off before the comparison because a failed
    // QCOMPARE returns at once and skips what follows.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(desktop.opened,
             (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/dados/meses/jan.pdf")),
                          QUrl::fromLocalFile(QStringLiteral("/dados/meses"))}));
}

void tst_ReportSavedNotice::printOnPaperSaysNothing()
{
    host::ReportSavedNotice notice;
    QSignalSpy shown(&notice, &host::ReportSavedNotice::shown);
    // Both counts are above zero, so only the empty path can explain the silence.
    report::notifyFileWritten(report::ReportAction::Print, QString(), 3, 40);
    QCOMPARE(shown.size(), 0);
    QVERIFY(notice.isHidden());
}

QTEST_MAIN(tst_ReportSavedNotice)
#include "tst_reportsavednotice.moc"
