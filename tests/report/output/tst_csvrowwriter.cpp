// The CSV file's bytes: a byte-order mark, the headings, one line per entry ended by CR LF,
// fields split by ";", quoted as RFC 4180 says where they hold ";", a quote or a line break,
// and texts that a spreadsheet would take for a formula kept texts.
#include <QTemporaryDir>
#include <QtTest>
#include <report/output/csvrowwriter.h>
#include <report/output/pendingfile.h>

namespace {

// Sets the kind and the text and leaves anything else in a RowCell at its default, so the tests
// depend on these two fields alone.
report::RowCell cell(report::RowCell::Kind kind, const QString &text)
{
    report::RowCell c;
    c.kind = kind;
    c.text = text;
    return c;
}

} // namespace

class tst_CsvRowWriter : public QObject
{
    Q_OBJECT
private slots:
    void aFieldAsItGoesBetweenTheSeparators_data();
    void aFieldAsItGoesBetweenTheSeparators();
    void theFileIsTheHeadingsThenOneLinePerEntry();
};

void tst_CsvRowWriter::aFieldAsItGoesBetweenTheSeparators_data()
{
    // The kind travels as an int, so the enum needs no metatype of its own; the test casts it back
    // to RowCell::Kind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    const int text = report::RowCell::Text, number = report::RowCell::Number, date = report::RowCell::Date;
    QTest::newRow("empty") << int(report::RowCell::Empty) << QString() << QByteArray();
    QTest::newRow("plain text") << text << "Caixa geral" << QByteArray("Caixa geral");
    // The last sign lies outside the 16-bit range, so the QString holds it as two units that must
    // come out as one four-byte sequence.
    QTest::newRow("accents and a sign beyond Latin-1")
        << text << QStringLiteral("Aplicação € \U0001F4B0")
        << QByteArray("Aplica\xC3\xA7\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x92\xB0");
    QTest::newRow("semicolon") << text << "a;b" << QByteArray("\"a;b\"");
    // Nine characters become thirteen: each of the two inner quotes is doubled and a pair encloses
    // the field.
    QTest::newRow("quotes doubled") << text << "diz \"sim\"" << QByteArray("\"diz \"\"sim\"\"\"");
    QTest::newRow("only a quote") << text << "\"" << QByteArray("\"\"\"\"");
    QTest::newRow("line feed") << text << "linha 1\nlinha 2" << QByteArray("\"linha 1\nlinha 2\"");
    QTest::newRow("carriage return inside") << text << "a\r\nb" << QByteArray("\"a\r\nb\"");
    QTest::newRow("accent after a quote")
        << text << QStringLiteral("\"ção\";") << QByteArray("\"\"\"\xC3\xA7\xC3\xA3o\"\";\"");
    QTest::newRow("formula =") << text << "=SOMA(A1:A2)" << QByteArray("'=SOMA(A1:A2)");
    // The apostrophe follows the opening quote. Put before it, the field would no longer start
    // with a quote and its ";" would split it in two.
    QTest::newRow("formula + with ; is guarded inside the quotes") << text << "+1;2" << QByteArray("\"'+1;2\"");
    QTest::newRow("formula @") << text << "@x" << QByteArray("'@x");
    QTest::newRow("formula -") << text << "-5" << QByteArray("'-5");
    QTest::newRow("a leading tab") << text << "\tx" << QByteArray("'\tx");
    QTest::newRow("a leading carriage return, quoted") << text << "\rx" << QByteArray("\"'\rx\"");
    // The guard depends on the kind: "-5" as Text gets an apostrophe, while this Number starts
    // with the same sign and stays as it is.
    QTest::newRow("a negative number is no formula") << number << "-1.234,56" << QByteArray("-1.234,56");
    QTest::newRow("a number shown with a ';' in its format") << number << "1;2" << QByteArray("\"1;2\"");
    QTest::newRow("date") << date << "31/01/2026" << QByteArray("31/01/2026");
}

void tst_CsvRowWriter::aFieldAsItGoesBetweenTheSeparators()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    // Starting from "x;" shows that appendField keeps what is already there and adds no separator
    // itself: an empty cell must leave exactly "x;".
    QByteArray out("x;");
    report::CsvRowWriter::appendField(out, cell(report::RowCell::Kind(kind), text));
    QFETCH(QByteArray, bytes);
    QCOMPARE(out, "x;" + bytes);
}

void tst_CsvRowWriter::theFileIsTheHeadingsThenOneLinePerEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lancamentos.csv"));
    {
        // The writer holds a pointer to the file, so the file is declared first and destroyed
        // last; the block ends both before the path is read back.
        report::PendingFile file(path);
        report::CsvRowWriter writer(&file);
        report::RowHead head;
        for (const char *heading : {"Data", "Histórico; complemento", "Valor"})
            head.columns.append({QString::fromUtf8(heading), 10, false});
        writer.begin(head);
        // The group header, the footer and the summary must leave no bytes: the expected file goes
        // from the headings straight to the two entries.
        writer.groupHeader(0, QStringLiteral("Conta 1.1.01"));
        writer.entry({cell(report::RowCell::Date, QStringLiteral("02/01/2026")),
                      cell(report::RowCell::Text, QStringLiteral("=1+1")),
                      cell(report::RowCell::Number, QStringLiteral("10,50"))});
        // The empty cell still takes its place, giving "03/01/2026;;-0,25", so the value stays in
        // the third column.
        writer.entry({cell(report::RowCell::Date, QStringLiteral("03/01/2026")),
                      cell(report::RowCell::Empty, QString()), cell(report::RowCell::Number, QStringLiteral("-0,25"))});
        writer.groupFooter(0, {cell(report::RowCell::Number, QStringLiteral("10,25"))});
        writer.summary({cell(report::RowCell::Number, QStringLiteral("10,25"))});
        writer.finish();
        file.commit();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte-order mark is a literal of its own because "\xBF" followed by "Da" would be read as
    // one longer hex escape.
    QCOMPARE(file.readAll(),
             QByteArray("\xEF\xBB\xBF"
                        "Data;\"Hist\xC3\xB3rico; complemento\";Valor\r\n"
                        "02/01/2026;'=1+1;10,50\r\n"
                        "03/01/2026;;-0,25\r\n"));
}

QTEST_GUILESS_MAIN(tst_CsvRowWriter)
#include "tst_csvrowwriter.moc"
