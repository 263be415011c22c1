// A report definition is untrusted input: its size, its bytes and its values are checked when it
// loads. Loading takes time in proportion to its size; a file beyond the limit is refused
// without being read to its end; bytes that are not UTF-8 are read as Windows-1252 and written
// back the same way; sizes, positions, margins and fonts out of range are refused naming the
// line and the element.
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <kit/kitsettings.h>
#include <report/definition/definitiontext.h>
#include <report/definition/report.h>
#include <vcl/vclexception.h>

using report::DefinitionText;

namespace {

// One line per placeholder, so that every line number below holds whatever a row adds.
const char *const kTemplate = R"(object R: TReport
  DataSet = qry
  {report}
  object qry: TReportQuery
    SQL.Strings = (
      'SELECT 1 AS A')
  end
  object bnd: TReportBand
    BandType = rbDetail
    Height = 20
    {band}
    object lbl: TReportLabel
      Left = 10
      Top = 2
      Width = 50
      Height = 5
      Caption = 'x'
      {label}
    end
    object dbt: TReportDBText
      Left = 70
      Width = 30
      DataField = 'A'
      {field}
    end
  end
end
)";

QString definition(const QString &where, const QString &line)
{
    QString text = QString::fromLatin1(kTemplate);
    for (const char *slot : {"report", "band", "label", "field"}) {
        const QString placeholder = QStringLiteral("{%1}").arg(QLatin1String(slot));
        text.replace(placeholder, where == QLatin1String(slot) ? line : QString());
    }
    return text;
}

// Builds a valid definition of any size out of one query, one band and count labels. The labels
// share a place on the band, so its height need not grow with their number.
QString labels(int count)
{
    QString text = QStringLiteral("object MANY: TReport\n  DataSet = qry\n  object qry: TReportQuery\n"
                                  "    SQL.Strings = ('SELECT 1 AS A')\n  end\n"
                                  "  object bnd: TReportBand\n    Height = 5\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("    object lbl%1: TReportLabel\n      Left = 1\n      Width = 20\n      Caption = "
                               "'Texto %1'\n    end\n")
                    .arg(i);
    return text + QStringLiteral("  end\nend\n");
}

// Counts only the time the calling thread spends on the processor. The seconds are widened to 64
// bits before they are multiplied into nanoseconds.
qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The processor time loading a definition of count labels takes: other programs on the machine
// do not count.
qint64 loadTime(const QString &text, const QString &name, int count)
{
    const qint64 start = threadNanoseconds();
    auto report = TReport::fromText(text, name);
    // Taken before the report goes out of scope, so freeing its objects is not part of the figure.
    const qint64 elapsed = threadNanoseconds() - start;
    // The 2 stands for the query and the band beside the labels. A load that dropped or added an
    // object returns -1, which the caller's check for a positive time turns into a failure instead
    // of a quick result.
    return report->ComponentCount() == count + 2 ? elapsed : -1;
}

// Gives the refusal's message, or an empty string when the definition loads. Only EDefinitionError
// is caught, so any other exception escapes and fails the test. The name passed in is the one the
// messages begin with.
QString loadError(const QString &text)
{
    try {
        TReport::fromText(text, QStringLiteral("teste.rep"));
    } catch (const EDefinitionError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// Feeds definitions to the loader as text, as bytes and as files, and compares the refusals word
// for word. The temporary folder holds both the oversized file and the settings, so the limit the
// tests write does not touch the user's own configuration.
class tst_DefinitionLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void loadingTimeGrowsWithTheSizeAlone();
    void aDefinitionBeyondTheLimitIsRefusedUnread_data();
    void aDefinitionBeyondTheLimitIsRefusedUnread();
    void windows1252BytesRoundTrip();
    void textsAreDecodedOrRefusedWithTheLine_data();
    void textsAreDecodedOrRefusedWithTheLine();
    void valuesOutOfRangeAreRefused_data();
    void valuesOutOfRangeAreRefused();

private:
    QTemporaryDir m_dir;
};

void tst_DefinitionLoading::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The settings the test changes live in a folder of its own.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    // The template has to load with its slots blank. Otherwise the refusals expected further down
    // could come from the template and not from the line a row adds.
    QVERIFY(loadError(definition(QString(), QString())).isEmpty());
}

// Runs after each data row as well, so the limit of 1 MiB one row sets is gone before the next row
// counts on the default.
void tst_DefinitionLoading::cleanup()
{
    kit::settings().remove(QStringLiteral("reports/maxDefinitionMiB"));
}

// Compares the loader with itself at two sizes, so the result does not hang on the speed of the
// machine. If the small load takes 50 ms, the large one may take up to 300; linear growth would
// need about 200 and quadratic growth about 800.
void tst_DefinitionLoading::loadingTimeGrowsWithTheSizeAlone()
{
    // Both texts are made before any timing starts, so building the strings is not measured.
    const QString smallText = labels(10000);
    const QString largeText = labels(40000);
    // The two sizes in turn, the quickest of each kept, so that the machine's other work weighs
    // on both alike; a first large load, not counted, gives the memory both then reuse.
    QVERIFY(loadTime(largeText, QStringLiteral("warm-up.rep"), 40000) > 0);
    // Starting at the largest value lets the first round replace it, whatever time it measures.
    qint64 small = std::numeric_limits<qint64>::max();
    qint64 large = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 10; ++round) {
        const qint64 s = loadTime(smallText, QStringLiteral("small-%1.rep").arg(round), 10000);
        const qint64 l = loadTime(largeText, QStringLiteral("large-%1.rep").arg(round), 40000);
        QVERIFY(s > 0 && l > 0);
        small = qMin(small, s);
        large = qMin(large, l);
    }
    // Four times the labels: about four to five times the time (a larger definition outgrows the
    // processor's caches and the allocator's free lists), never the sixteen of a quadratic reader.
    QVERIFY2(large <= 6 * small,
             qPrintable(QStringLiteral("10k labels: %1 ms, 40k labels: %2 ms")
                            .arg(small / 1e6, 0, 'f', 1)
                            .arg(large / 1e6, 0, 'f', 1)));
    // Reached only when the bound held, so a passing run leaves its figures in the log too.
    qInfo("10k labels: %.1f ms, 40k labels: %.1f ms", small / 1e6, large / 1e6);
}

void tst_DefinitionLoading::aDefinitionBeyondTheLimitIsRefusedUnread_data()
{
    QTest::addColumn<QString>("limit"); // reports/maxDefinitionMiB, empty: unset
    QTest::addColumn<QString>("file");  // empty: a file of 1 MiB and one byte
    QTest::addColumn<int>("shownMiB");

    QTest::newRow("a file one byte beyond 1 MiB") << "1" << QString() << 1;
    // The device never comes to an end, so a loader that read everything before checking the size
    // would not return from this row. It has to stop by itself once past the limit.
    QTest::newRow("an endless device under the default limit") << QString() << "/dev/zero" << 16;
    // Text that does not convert to a number must not be taken as zero or as no limit; the 16 MiB
    // of the previous row apply.
    QTest::newRow("a limit that is no number falls back to the default") << "muito"
                                                                         << "/dev/zero" << 16;
}

void tst_DefinitionLoading::aDefinitionBeyondTheLimitIsRefusedUnread()
{
    QFETCH(QString, limit);
    QFETCH(QString, file);
    QFETCH(int, shownMiB);
    // An empty limit writes nothing, so the loader meets a setting that is truly unset and not one
    // that is blank.
    if (!limit.isEmpty())
        kit::settings().setValue(QStringLiteral("reports/maxDefinitionMiB"), limit);
    if (file.isEmpty()) {
        file = m_dir.filePath(QStringLiteral("grande.rep"));
        // Lives only inside this block: its destructor writes out and closes the file before
        // load() opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray text = labels(1).toUtf8();
        // A definition valid in itself is padded with blanks to 1,048,577 bytes, one more than 1
        // MiB, which leaves the size as the only ground for refusing it.
        text.append(QByteArray(1024 * 1024 + 1 - text.size(), ' '));
        out.write(text);
    }
    try {
        TReport::load(file);
        QFAIL("the definition was read");
    } catch (const EDefinitionError &e) {
        // The message gives the limit in force, not the size found, which for the device is not
        // known.
        QCOMPARE(e.Message(),
                 QStringLiteral("A definição de relatório '%1' tem mais de %2 MiB e não foi lida "
                                "(o limite é a configuração reports/maxDefinitionMiB).")
                     .arg(file)
                     .arg(shownMiB));
    }
}

void tst_DefinitionLoading::windows1252BytesRoundTrip()
{
    // The literal is split after the escape because C++ would take the b that follows as another
    // hexadecimal digit. The byte E9 followed by a plain letter is not valid UTF-8, and that is
    // what sends the text to Windows-1252.
    const QByteArray bytes = "object R: TReport\r\n  Title = 'D\xe9"
                             "bito \x80 1'\r\nend\r\n";
    const DefinitionText text = DefinitionText::decode(bytes, QStringLiteral("r.rep"));
    QCOMPARE(text.encoding(), DefinitionText::Encoding::Windows1252);
    // The decoded text has bare line feeds. The carriage returns are left out here and put back by
    // encode(), which is why the comparison below can ask for the very same bytes.
    QCOMPARE(text.text(), QStringLiteral("object R: TReport\n  Title = 'Débito € 1'\nend\n"));
    QCOMPARE(text.encode(text.text(), QStringLiteral("r.rep")), bytes);

    QString edited = text.text();
    // Edits the decoded text as an editor would; encode() is called on the object that was
    // decoded, since it remembers the encoding and the line ends to write.
    edited.replace(QStringLiteral("1'"), QStringLiteral("2'"));
    const QByteArray saved = text.encode(edited, QStringLiteral("r.rep"));
    QCOMPARE(saved,
             QByteArray("object R: TReport\r\n  Title = 'D\xe9"
                        "bito \x80 2'\r\nend\r\n"));
    // These three bytes are the Unicode replacement character in UTF-8; finding them would mean a
    // letter had been lost on the way.
    QVERIFY(!saved.contains("\xEF\xBF\xBD"));
}

void tst_DefinitionLoading::textsAreDecodedOrRefusedWithTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");  // the text read; empty when refused
    QTest::addColumn<QString>("error"); // the refusal

    // The mark is left out of the text read but must come back in the bytes written.
    QTest::newRow("UTF-8 stays UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF"
                                                                   "a\n'D\xC3\xA9"
                                                                   "bito'\n")
                                                     << QStringLiteral("a\n'Débito'\n") << QString();
    // In Latin-1 these three bytes are control codes, so a Latin-1 conversion would pass them on
    // without an error and give the wrong letters.
    QTest::newRow("Windows-1252 letters beyond Latin-1")
        << QByteArray("'\x8A\x8C\x9C'\n") << QStringLiteral("'ŠŒœ'\n") << QString();
    QTest::newRow("a byte Windows-1252 leaves undefined, with its line")
        << QByteArray("a\nb\n'\x81'\n") << QString()
        << QStringLiteral("r.rep linha 3: o byte 0x81 não é texto em UTF-8 nem em Windows-1252.");
    // The mark settles the encoding: a bad byte after it is refused instead of being read as the
    // Windows-1252 letter it would otherwise be.
    QTest::newRow("a mark of UTF-8 over bytes that are not")
        << QByteArray("\xEF\xBB\xBF'\xE9'\n") << QString()
        << QStringLiteral("r.rep: o arquivo começa como UTF-8 mas não é UTF-8 válido.");
}

void tst_DefinitionLoading::textsAreDecodedOrRefusedWithTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, error);
    try {
        const DefinitionText read = DefinitionText::decode(bytes, QStringLiteral("r.rep"));
        // Reached only when decode() did not throw, so a row that expects a refusal fails here.
        QVERIFY2(error.isEmpty(), "the bytes were read");
        QCOMPARE(read.text(), text);
        QCOMPARE(read.encode(read.text(), QStringLiteral("r.rep")), bytes);
    } catch (const EDefinitionError &e) {
        // Serves both kinds of row: when a readable text is refused, the expected error is empty
        // and the comparison shows the message that came instead.
        QCOMPARE(e.Message(), error);
    }
}

// Each expected error begins with the line of the slot filled and the name of the object, followed
// by the property and its value. The limits in millimetres come from the page and from the
// template's band.
void tst_DefinitionLoading::valuesOutOfRangeAreRefused_data()
{
    QTest::addColumn<QString>("where"); // report, band, label or field
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error"); // after "teste.rep linha "

    // The value is shown as the number that was read, not as it was typed, hence the plus sign in
    // the exponent.
    QTest::newRow("a margin beyond any page")
        << "report"
        << "LeftMargin = 1e300"
        << "3: R: LeftMargin = 1e+300: a margem sai da largura da página (210 mm).";
    QTest::newRow("a negative margin") << "report"
                                       << "TopMargin = -1"
                                       << "3: R: TopMargin = -1: o valor não pode ser negativo.";
    // The margin fits the page taken alone, but the 10 mm it leaves are used up by the left
    // margin, which the template does not set. The check has to look at both sides together.
    QTest::newRow("margins that leave no room")
        << "report"
        << "RightMargin = 200"
        << "3: R: RightMargin = 200: as margens esquerda e direita não deixam espaço na largura da página (210 mm).";
    QTest::newRow("a report font of no size")
        << "report"
        << "FontSize = 0"
        << "3: R: FontSize = 0: o tamanho da fonte deve estar entre 1 e 200 pontos.";
    QTest::newRow("a band of no height, on the line that set it last")
        << "band"
        << "Height = 0"
        << "11: bnd: Height = 0: o tamanho deve ser maior que zero.";
    QTest::newRow("a band taller than the page")
        << "band"
        << "Height = 400"
        << "11: bnd: Height = 400: a banda não cabe na altura útil da página (277 mm).";
    QTest::newRow("a negative width") << "label"
                                      << "Width = -5"
                                      << "18: lbl: Width = -5: o tamanho deve ser maior que zero.";
    // The 190 mm are the 210 of the page less its side margins, so an element's Left is measured
    // inside the margins.
    QTest::newRow("an element right of the page")
        << "label"
        << "Left = 300"
        << "18: lbl: Left = 300: o elemento começa fora da largura útil da página (190 mm).";
    QTest::newRow("an element below its band")
        << "label"
        << "Top = 25"
        << "18: lbl: Top = 25: o elemento começa fora da altura da banda (20 mm).";
    // The label starts at Top = 2 in a band of 20, so 18 mm are left for it; a height of 19 would
    // end at 21. The message shows what is left, not the band's own height.
    QTest::newRow("an element that runs past its band")
        << "label"
        << "Height = 19"
        << "18: lbl: Height = 19: o elemento passa da altura da banda (18 mm).";
    QTest::newRow("an element font too large")
        << "label"
        << "FontSize = 201"
        << "18: lbl: FontSize = 201: o tamanho da fonte deve estar entre 1 e 200 pontos.";
    QTest::newRow("an unknown lookup query") << "field"
                                             << "LookupQuery = 'qryNada'"
                                             << "24: dbt: LookupQuery = 'qryNada': o relatório não tem essa consulta.";
    // The name does exist in the report, but as a band. Finding a component by that name is not
    // enough; it has to be a query.
    QTest::newRow("a band named as a lookup query")
        << "field"
        << "LookupQuery = 'bnd'"
        << "24: dbt: LookupQuery = 'bnd': o relatório não tem essa consulta.";
}

void tst_DefinitionLoading::valuesOutOfRangeAreRefused()
{
    QFETCH(QString, where);
    QFETCH(QString, line);
    QFETCH(QString, error);
    // Compares the whole message. A definition that loads gives an empty string and so fails here
    // as well.
    QCOMPARE(loadError(definition(where, line)), QStringLiteral("teste.rep linha ") + error);
}

QTEST_MAIN(tst_DefinitionLoading)
#include "tst_definitionloading.moc"
