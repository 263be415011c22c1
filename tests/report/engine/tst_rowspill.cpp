// The temporary file a report's rows go to: gone from its folder from the start, bounded by
// its limit, and a file that cannot be read back is an error that names it, never the end of
// the rows.
#include <common/spillfiles.h>

#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QtTest>
#include <report/engine/rowspill_p.h>
#include <report/engine/tempfileerror.h>

// Each test gets a temporary folder of its own through TMPDIR, so what it finds there, or doesn't,
// comes from its own spill.
class tst_RowSpill : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theFileIsGoneFromItsFolderFromTheStart();
    void theEndIsNoRowAndNoError();
    void aReaderOnAnotherThreadGetsEveryRowAsItComes();
    void aValueReadsBackWithItsTypeAndNullness_data();
    void aValueReadsBackWithItsTypeAndNullness();
    void aFileThatCannotBeReadBackIsAnErrorNamingIt_data();
    void aFileThatCannotBeReadBackIsAnErrorNamingIt();
    void aRowPastTheLimitIsRefusedAndNothingOfItWritten();

private:
    // A row that can be told from its neighbours by number and text, so a row read from the wrong
    // offset is noticed. The day runs from 1 to 28 and starts over (27 gives the 28th, 28 the
    // 1st), which keeps the date valid for any i from 0 up.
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
    // Saved before it is overwritten. The result is a null array when the variable isn't set,
    // which cleanup tells apart from one set to nothing.
    oldTemp = qgetenv("TMPDIR");
    // Qt takes the temporary folder from TMPDIR on Unix, so this has to come before a test creates
    // its RowSpill.
    qputenv("TMPDIR", QFile::encodeName(temp->path()));
}

void tst_RowSpill::cleanup()
{
    // A variable that wasn't set is removed again; putting back an empty value would leave it set.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

void tst_RowSpill::theFileIsGoneFromItsFolderFromTheStart()
{
    report::RowSpill spill;
    // The spill still reports the path it was created under, which error messages use, although no
    // such entry is left in the folder.
    QVERIFY2(spill.fileName().startsWith(temp->path() + QStringLiteral("/contabil-report-")),
             qPrintable(spill.fileName()));
    for (int i = 0; i < 1000; ++i)
        spill.append(row(i));
    spill.flush(); // the last rows are held back until read or flushed
    // Nothing to leave behind however the process ends: the folder holds no file at all.
    QCOMPARE(QDir(temp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    // The file has no name any more but is still open, so it is looked up among the open ones. Its
    // size has to cover end(), which shows that the rows did reach the file.
    QCOMPARE(spillfiles::openSpills().size(), 1);
    QVERIFY(spillfiles::openSpills().first().size >= spill.end());
}

void tst_RowSpill::theEndIsNoRowAndNoError()
{
    report::RowSpill spill;
    QVector<QVariant> read;
    qint64 next = 0;
    // Reading an empty spill at offset 0 gives false, the same answer as after the last row
    // further down. Running out of rows is not an error.
    QVERIFY(!spill.read(0, &read, &next));
    spill.append(row(1));
    spill.append(row(2));
    QVERIFY(spill.read(0, &read, &next));
    QCOMPARE(read, row(1));
    QVERIFY(spill.read(next, &read, &next));
    QCOMPARE(read, row(2));
    // The offset handed back after the last row equals end(), so a reader can go on from it when
    // more rows are appended.
    QCOMPARE(next, spill.end());
    QVERIFY(!spill.read(next, &read, &next));
}

// Rows are held back to be written together; a reader that catches up with the rows gets the
// held-back ones at once, whole, in order, while the other thread goes on appending.
void tst_RowSpill::aReaderOnAnotherThreadGetsEveryRowAsItComes()
{
    report::RowSpill spill;
    constexpr int kRows = 20000;
    // Rows of changing length: the middle text has from 0 to 96 characters, and none at all when i
    // is a multiple of 97. The ç fits in Latin-1 and the € does not, so both sorts of text pass
    // between the threads.
    const auto wide = [](int i) {
        return QVector<QVariant>{i, QString(i % 97, QChar(u'ç')), QStringLiteral("€%1").arg(i)};
    };
    std::atomic<bool> done{false};
    // The thread uses spill and done by reference, so it has to end before they go out of scope;
    // the wait after the loop sees to that.
    std::unique_ptr<QThread> appender(QThread::create([&] {
        for (int i = 0; i < kRows; ++i) {
            spill.append(wide(i));
            if (i % 1000 == 0)
                QThread::usleep(200); // the reader catches up now and then
        }
        // Set after the last append, so a reader that sees it true knows that all rows are in.
        done = true;
    }));
    appender->start();
    QVector<QVariant> read;
    qint64 at = 0;
    int count = 0;
    while (count < kRows) {
        // Must be taken before the read. Taken after a read that found nothing, it could turn true
        // because the last row arrived in between, and the test would report a missing row that
        // was there.
        const bool allAppended = done;
        // The same variable is the offset to read from and the place for the next one. When no row
        // is there yet, the next turn tries again from it, so it has to keep its value.
        if (spill.read(at, &read, &at)) {
            QCOMPARE(read, wide(count));
            ++count;
        } else {
            QVERIFY2(!allAppended, qPrintable(QStringLiteral("row %1 of %2 never came").arg(count).arg(kRows)));
            QThread::yieldCurrentThread();
        }
    }
    QVERIFY(appender->wait(10000));
    QVERIFY(!spill.read(at, &read, &at));
    QCOMPARE(at, spill.end());
}

void tst_RowSpill::aValueReadsBackWithItsTypeAndNullness_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("no value") << QVariant();
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("null number") << QVariant(QMetaType::fromType<double>());
    QTest::newRow("null date-time") << QVariant(QMetaType::fromType<QDateTime>());
    QTest::newRow("text of no characters") << QVariant(QString(""));
    // Unlike the null text above, this variant is not null itself in Qt 6: it holds a QString that
    // is null. The row before it holds one that is empty but not null.
    QTest::newRow("null string inside") << QVariant(QString());
    QTest::newRow("Latin-1 text") << QVariant(QStringLiteral("Aplicação; \"x\"\r\n\u00ff"));
    QTest::newRow("text beyond Latin-1") << QVariant(QStringLiteral("Aplicação € \U0001F4B0"));
    // The length is given because the bytes include a zero, where a plain C string would end.
    QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3));
    QTest::newRow("true") << QVariant(true);
    // The lowest int, written as a subtraction because 2147483648 doesn't fit in an int.
    QTest::newRow("int") << QVariant(-2147483647 - 1);
    QTest::newRow("unsigned") << QVariant(4294967295u);
    // This is 2^53 + 1; passed through a double it would come back as 9007199254740992.
    QTest::newRow("64-bit beyond a double") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("unsigned 64-bit") << QVariant(qulonglong(18446744073709551615ULL));
    QTest::newRow("double") << QVariant(-1234567.891);
    QTest::newRow("date") << QVariant(QDate(1899, 12, 30));
    QTest::newRow("invalid date") << QVariant(QDate());
    QTest::newRow("local date-time") << QVariant(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 999)));
    // Before 1970, so its count of milliseconds since the epoch is negative.
    QTest::newRow("UTC date-time") << QVariant(QDateTime(QDate(1969, 12, 31), QTime(1, 2, 3), Qt::UTC));
    QTest::newRow("offset date-time") << QVariant(
        QDateTime(QDate(2026, 1, 5), QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600));
    QTest::newRow("zoned date-time") << QVariant(
        QDateTime(QDate(2026, 1, 5), QTime(7, 0), QTimeZone(QByteArrayLiteral("America/Sao_Paulo"))));
    QTest::newRow("invalid date-time") << QVariant(QDateTime());
    QTest::newRow("time (streamed)") << QVariant(QTime(12, 34, 56));
    QTest::newRow("list (streamed)") << QVariant(QVariantList{1, QStringLiteral("a")});
}

void tst_RowSpill::aValueReadsBackWithItsTypeAndNullness()
{
    QFETCH(QVariant, value);
    report::RowSpill spill;
    // The neighbours show that the value takes up exactly its own bytes: one too many or too few
    // and the 7 after it would be misread.
    const QVector<QVariant> written{QStringLiteral("antes"), value, 7};
    spill.append(written);
    QVector<QVariant> read;
    qint64 next = 0;
    QVERIFY(spill.read(0, &read, &next));
    QCOMPARE(next, spill.end());
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.at(0), written.at(0));
    QCOMPARE(read.at(2), written.at(2));
    const QVariant &back = read.at(1);
    QCOMPARE(back.isValid(), value.isValid());
    QCOMPARE(back.typeId(), value.typeId());
    QCOMPARE(back.isNull(), value.isNull());
    QCOMPARE(back, value);
    // Qt treats a null and an empty string as equal, so the comparison above can't tell them
    // apart.
    if (value.typeId() == QMetaType::QString)
        QCOMPARE(back.toString().isNull(), value.toString().isNull());
    // Two QDateTime values are equal when they mean the same instant: 07:00 at three hours behind
    // UTC equals 10:00 UTC. Kind of time, date, time and offset are therefore compared one by one.
    if (value.typeId() == QMetaType::QDateTime && !value.isNull()) {
        const QDateTime a = back.toDateTime(), b = value.toDateTime();
        QCOMPARE(a.timeSpec(), b.timeSpec());
        QCOMPARE(a.date(), b.date());
        QCOMPARE(a.time(), b.time());
        QCOMPARE(a.offsetFromUtc(), b.offsetFromUtc());
    }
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
        // end() before the append is where the row will start, which lets the rows be read later
        // in isolation, past ones that are lost.
        offsets.append(spill.end());
        spill.append(row(i));
    }
    spill.flush(); // every row in the file before the disk loses some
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
            // A false here would mean a lost row was taken for the end of the rows, so it fails
            // the test. A refusal has to come as the exception.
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
    // A row ends where the next one starts, the last one at end(). It is lost when that end lies
    // past what is left; a row ending exactly there is still whole. With nothing kept, left is 0
    // and all 500 rows count.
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
        // The loop has no end of its own and stops at the exception. The increment runs after an
        // append that succeeded, so written doesn't include the refused row.
        for (;; ++written)
            spill.append(row(written));
    } catch (const ETempFileError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("reports/maxSpillMiB")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(spill.fileName()), qPrintable(e.Message()));
    }
    QVERIFY(written > 10);
    QVERIFY(spill.end() <= 4096);
    // No flush comes before this: the rows accepted so far must already be in the file, and no
    // byte of the refused one.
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
