// The temporary file a report's rows go to: gone from its folder from the start, bounded by
// its limit, and a file that cannot be read back is an error that names it, never the end of
// the rows.
#include <common/spillfiles.h>

#include <QTemporaryDir>
#include <QtTest>
#include <report/engine/rowspill_p.h>
#include <report/engine/tempfileerror.h>

class tst_RowSpill : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theFileIsGoneFromItsFolderFromTheStart();
    void theEndIsNoRowAndNoError();
    void aFileThatCannotBeReadBackIsAnErrorNamingIt_data();
    void aFileThatCannotBeReadBackIsAnErrorNamingIt();
    void aRowPastTheLimitIsRefusedAndNothingOfItWritten();

private:
    static QVector<QVariant> row(int i)
    {
        return {i, QStringLiteral("Lançamento %1").arg(i), QDateTime(QDate(2026, 1, 1 + i % 28), QTime(0, 0))};
    }
    std::unique_ptr<QTemporaryDir> temp;
    QByteArray oldTemp;
};

void tst_RowSpill::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp->path()));
}

void tst_RowSpill::cleanup()
{
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

void tst_RowSpill::theFileIsGoneFromItsFolderFromTheStart()
{
    report::RowSpill spill;
    QVERIFY2(spill.fileName().startsWith(temp->path() + QStringLiteral("/contabil-report-")),
             qPrintable(spill.fileName()));
    for (int i = 0; i < 1000; ++i)
        spill.append(row(i));
    // Nothing to leave behind however the process ends: the folder holds no file at all.
    QCOMPARE(QDir(temp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(spillfiles::openSpills().size(), 1);
    QVERIFY(spillfiles::openSpills().first().size >= spill.end());
}

void tst_RowSpill::theEndIsNoRowAndNoError()
{
    report::RowSpill spill;
    QVector<QVariant> read;
    qint64 next = 0;
    QVERIFY(!spill.read(0, &read, &next));
    spill.append(row(1));
    spill.append(row(2));
    QVERIFY(spill.read(0, &read, &next));
    QCOMPARE(read, row(1));
    QVERIFY(spill.read(next, &read, &next));
    QCOMPARE(read, row(2));
    QCOMPARE(next, spill.end());
    QVERIFY(!spill.read(next, &read, &next));
}

void tst_RowSpill::aFileThatCannotBeReadBackIsAnErrorNamingIt_data()
{
    QTest::addColumn<double>("kept"); // the part of the file left after the disk's fault
    QTest::newRow("emptied") << 0.0;
    QTest::newRow("cut inside a row") << 0.5;
    QTest::newRow("only the last bytes missing") << 0.999;
}

void tst_RowSpill::aFileThatCannotBeReadBackIsAnErrorNamingIt()
{
    QFETCH(double, kept);
    report::RowSpill spill;
    QList<qint64> offsets;
    for (int i = 0; i < 500; ++i) {
        offsets.append(spill.end());
        spill.append(row(i));
    }
    const QList<spillfiles::Open> open = spillfiles::openSpills();
    QCOMPARE(open.size(), 1);
    QVERIFY(spillfiles::truncate(open.first(), qint64(double(spill.end()) * kept)));

    // Every row up to the end is either read whole or refused with the file's name: none is
    // taken for the end of the rows.
    QVector<QVariant> read;
    qint64 next = 0;
    int refused = 0;
    for (int i = 0; i < offsets.size(); ++i) {
        try {
            QVERIFY(spill.read(offsets.at(i), &read, &next));
            QCOMPARE(read, row(i));
        } catch (const ETempFileError &e) {
            ++refused;
            QVERIFY2(e.Message().startsWith(QStringLiteral("Não foi possível ler o arquivo temporário do relatório ")),
                     qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(spill.fileName()), qPrintable(e.Message()));
        }
    }
    // Exactly the rows that reached past what is left of the file.
    const qint64 left = qint64(double(spill.end()) * kept);
    int beyond = 0;
    for (int i = 0; i < offsets.size(); ++i)
        beyond += (i + 1 < offsets.size() ? offsets.at(i + 1) : spill.end()) > left ? 1 : 0;
    QVERIFY(refused > 0);
    QCOMPARE(refused, beyond);
}

void tst_RowSpill::aRowPastTheLimitIsRefusedAndNothingOfItWritten()
{
    report::RowSpill spill(4096);
    int written = 0;
    try {
        for (;; ++written)
            spill.append(row(written));
    } catch (const ETempFileError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("reports/maxSpillMiB")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(spill.fileName()), qPrintable(e.Message()));
    }
    QVERIFY(written > 10);
    QVERIFY(spill.end() <= 4096);
    QCOMPARE(spillfiles::openSpills().first().size, spill.end());
    // What was written before the limit still reads back, to its end.
    QVector<QVariant> read;
    qint64 at = 0;
    int count = 0;
    while (spill.read(at, &read, &at))
        QCOMPARE(read, row(count++));
    QCOMPARE(count, written);
}

QTEST_GUILESS_MAIN(tst_RowSpill)
#include "tst_rowspill.moc"
