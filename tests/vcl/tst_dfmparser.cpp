// Reading object text that nests too deeply, and texts that once broke the reader: every one
// ends in a definition error naming the line, never in a crash.
#include <QDir>
#include <QFile>
#include <QtTest>
#include <vcl/dfmparser_p.h>
#include <vcl/vclexception.h>

#define TEST_DATA CONTABIL_SOURCE_DIR "/tests/vcl/data/"

namespace {

// How deep the reader lets objects, lists and collections nest, counted together.
constexpr int kDepthLimit = 128;

enum class Nesting { Objects, Lists, Collections, Sets, ObjectsWithLists };

// A form whose structure nests depth levels deep; each opener starts a line of its own, so
// the opener past the limit stands on line kDepthLimit + 2 (a value) or + 1 (an object).
QString nested(Nesting nesting, int depth)
{
    QString text;
    const auto repeat = [&text](QLatin1String piece, int count) {
        text.reserve(text.size() + piece.size() * count);
        for (int i = 0; i < count; ++i)
            text += piece;
    };
    switch (nesting) {
    case Nesting::Objects:
        repeat(QLatin1String("object pnl: TPanel\n"), depth);
        repeat(QLatin1String("end\n"), depth);
        return text;
    case Nesting::Lists:
        text = QStringLiteral("object frm: TForm\n  Lines =");
        repeat(QLatin1String("\n("), depth);
        text += QLatin1String("'x'");
        repeat(QLatin1String(")"), depth);
        break;
    case Nesting::Collections:
        text = QStringLiteral("object frm: TForm\n  Items =");
        repeat(QLatin1String("\n<item Sub ="), depth);
        text += QLatin1String(" 1");
        repeat(QLatin1String(" end>"), depth);
        break;
    case Nesting::Sets:
        text = QStringLiteral("object frm: TForm\n  Anchors =");
        repeat(QLatin1String("\n["), depth);
        text += QLatin1String("akLeft");
        repeat(QLatin1String("]"), depth);
        break;
    case Nesting::ObjectsWithLists:
        repeat(QLatin1String("object pnl: TPanel\n"), depth);
        text += QLatin1String("  Lines =");
        repeat(QLatin1String("\n("), depth);
        text += QLatin1String("'x'");
        repeat(QLatin1String(")"), depth);
        text += QLatin1Char('\n');
        repeat(QLatin1String("end\n"), depth);
        return text;
    }
    text += QLatin1String("\nend\n");
    return text;
}

// Levels below the root, following the first child object, list item or collection property.
int depthOf(const DfmValue &value)
{
    if (value.kind == DfmValue::Kind::List && !value.items.isEmpty())
        return 1 + depthOf(value.items.first());
    if (value.kind == DfmValue::Kind::Collection && !value.collection.isEmpty()
        && !value.collection.first().properties.isEmpty())
        return 1 + depthOf(value.collection.first().properties.first().value);
    return 0;
}

int depthOf(const DfmObject &object)
{
    if (!object.children.isEmpty())
        return 1 + depthOf(object.children.first());
    if (!object.properties.isEmpty())
        return 1 + depthOf(object.properties.first().value);
    return 1;
}

QString readData(const QString &file)
{
    QFile f(QStringLiteral(TEST_DATA) + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(file));
    return QString::fromUtf8(f.readAll());
}

} // namespace

Q_DECLARE_METATYPE(Nesting)

class tst_DfmParser : public QObject
{
    Q_OBJECT
private slots:
    void nesting_data();
    void nesting();
    void textsThatBrokeTheReader_data();
    void textsThatBrokeTheReader();
};

void tst_DfmParser::nesting_data()
{
    QTest::addColumn<Nesting>("nesting");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("levels"); // as read; 0 when refused
    QTest::addColumn<QString>("error"); // the message from "<name> line <n>: " on

    const QString tooDeep = QStringLiteral("nested more than %1 levels deep").arg(kDepthLimit);
    const QString objectLine = QStringLiteral("nested line %1: ").arg(kDepthLimit + 1);
    const QString valueLine = QStringLiteral("nested line %1: ").arg(kDepthLimit + 2);
    for (const int depth : {10, 1000, 100000}) {
        const bool fits = depth <= kDepthLimit;
        const QByteArray suffix = ", " + QByteArray::number(depth) + " deep";
        QTest::newRow(("objects" + suffix).constData())
            << Nesting::Objects << depth << (fits ? depth : 0) << (fits ? QString() : objectLine + tooDeep);
        QTest::newRow(("parentheses" + suffix).constData())
            << Nesting::Lists << depth << (fits ? depth + 1 : 0)
            << (fits ? QString() : valueLine + QStringLiteral("frm.Lines: ") + tooDeep);
        QTest::newRow(("collections" + suffix).constData())
            << Nesting::Collections << depth << (fits ? depth + 1 : 0)
            << (fits ? QString() : valueLine + QStringLiteral("frm.Items: ") + tooDeep);
        // A set holds names only: a second bracket is refused where it stands, at any depth.
        QTest::newRow(("brackets" + suffix).constData())
            << Nesting::Sets << depth << 0 << QStringLiteral("nested line 4: frm.Anchors: identifier expected");
    }
    // Objects and the values inside them count against one limit.
    QTest::newRow("objects holding lists, 100 of each")
        << Nesting::ObjectsWithLists << 100 << 0
        << valueLine + QStringLiteral("pnl.Lines: ") + tooDeep;
    QTest::newRow("objects holding lists, 60 of each")
        << Nesting::ObjectsWithLists << 60 << 120 << QString();
}

void tst_DfmParser::nesting()
{
    QFETCH(Nesting, nesting);
    QFETCH(int, depth);
    QFETCH(int, levels);
    QFETCH(QString, error);

    const QString text = nested(nesting, depth);
    try {
        const DfmObject root = DfmParser::parse(text, QStringLiteral("nested"));
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("read without the error: ") + error));
        QCOMPARE(depthOf(root), levels);
    } catch (const EDefinitionError &e) {
        QCOMPARE(e.Message(), error);
    }
}

void tst_DfmParser::textsThatBrokeTheReader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // 12 000 parentheses overflowed the stack before the reader had a limit.
    QTest::newRow("twelve thousand parentheses")
        << "fuzz/parentheses_12000.dfm"
        << QStringLiteral("parentheses_12000 line 2: frm.Tag: nested more than %1 levels deep").arg(kDepthLimit);
    // Found by the fuzzer from the derived test form: a caption of parentheses mixed with names.
    QTest::newRow("caption of nested parentheses and names")
        << "fuzz/inherited_caption_parentheses.dfm"
        << QStringLiteral("inherited_caption_parentheses line 2: frmTstDerived.Caption: nested more than %1 levels deep").arg(kDepthLimit);
}

void tst_DfmParser::textsThatBrokeTheReader()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    const QString name = QFileInfo(file).completeBaseName();
    QVERIFY_THROWS_EXCEPTION(EDefinitionError, [&] {
        try {
            DfmParser::parse(readData(file), name);
        } catch (const EDefinitionError &e) {
            QCOMPARE(e.Message(), error);
            throw;
        }
    }());
}

QTEST_APPLESS_MAIN(tst_DfmParser)
#include "tst_dfmparser.moc"
