// Reading object text: each kind of value as it is written, values written wrong, texts that
// nest too deeply, and texts that once broke the reader. Every error names the line (and the
// property being read), never ends in a crash.
#include <common/enumnames.h>

#include <QDir>
#include <QFile>
#include <QtTest>
#include <vcl/dfmparser_p.h>
#include <vcl/vclexception.h>

// Works by joining adjacent literals, so CONTABIL_SOURCE_DIR must be a string literal. The slash
// at the end lets readData() append the file name directly.
#define TEST_DATA CONTABIL_SOURCE_DIR "/tests/vcl/data/"

namespace {

// How deep the reader lets objects, lists and collections nest, counted together.
constexpr int kDepthLimit = 128;

// The order must match the list of names in toString() below.
enum class Nesting { Objects, Lists, Collections, Sets, ObjectsWithLists };

// A form whose structure nests depth levels deep; each opener starts a line of its own, so
// the opener past the limit stands on line kDepthLimit + 2 (a value) or + 1 (an object).
QString nested(Nesting nesting, int depth)
{
    QString text;
    // Reserves the room once, since the deepest rows append 100000 pieces.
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
    // Each piece leaves Sub waiting for a value, which the next collection supplies; the innermost
    // gets 1. A collection and its item count as one level together, so the lines work out as for
    // the lists.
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
    // Closes the single form opened by the lists, collections and sets; the other two shapes have
    // returned with their own ends.
    text += QLatin1String("\nend\n");
    return text;
}

// Levels below the root, following the first child object, list item or collection property.
int depthOf(const DfmValue &value)
{
    // An empty list adds no level, while ('x') counts as one. Only the first item is followed,
    // which is enough for the texts that nested() builds.
    if (value.kind == DfmValue::Kind::List && !value.items.isEmpty())
        return 1 + depthOf(value.items.first());
    if (value.kind == DfmValue::Kind::Collection && !value.collection.isEmpty()
        && !value.collection.first().properties.isEmpty())
        return 1 + depthOf(value.collection.first().properties.first().value);
    return 0;
}

// The object itself counts as one level, and a child takes precedence over a property. For 60
// objects around 60 lists, 59 steps lead to the innermost object, which adds 1 + 60, so the result
// is 120.
int depthOf(const DfmObject &object)
{
    if (!object.children.isEmpty())
        return 1 + depthOf(object.children.first());
    if (!object.properties.isEmpty())
        return 1 + depthOf(object.properties.first().value);
    return 1;
}

// A form whose property Value holds the value text, from line 2 on.
QString withValue(const QString &value)
{
    return QStringLiteral("object frm: TForm\n  Value = %1\nend\n").arg(value);
}

// The value as read, written back in one canonical form.
QString render(const DfmValue &value)
{
    QStringList parts;
    // Each kind has a case of its own that returns. A new kind needs one here, or it falls through
    // to the empty string at the end.
    switch (value.kind) {
    case DfmValue::Kind::Integer: return QString::number(value.integer);
    // QString::number() writes at most six significant digits by default, so expected fractions
    // must stay within that. 2E3 comes out as 2000.
    case DfmValue::Kind::Float: return QString::number(value.number);
    // A quote inside the text is not doubled again: it's is written as 'it's', and a lone
    // apostrophe as three quotes in a row.
    case DfmValue::Kind::String: return QLatin1Char('\'') + value.text + QLatin1Char('\'');
    case DfmValue::Kind::Ident: return value.text;
    case DfmValue::Kind::Set: return QLatin1Char('[') + value.idents.join(QLatin1String(", ")) + QLatin1Char(']');
    case DfmValue::Kind::List:
        for (const DfmValue &item : value.items)
            parts.append(render(item));
        return QLatin1Char('(') + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
    case DfmValue::Kind::Collection:
        for (const DfmCollectionItem &item : value.collection) {
            // The line goes into the text, so a comparison of two strings also checks where the
            // reader placed each item and member.
            parts.append(QStringLiteral("item@%1").arg(item.line));
            // The rendered value is filled in last, so a percent sign inside it can't be taken for
            // a marker still to be replaced.
            for (const DfmProperty &property : item.properties)
                parts.append(
                    QStringLiteral("%1@%2 = %3").arg(property.name).arg(property.line).arg(render(property.value)));
            parts.append(QStringLiteral("end"));
        }
        return QLatin1Char('<') + parts.join(QLatin1Char(' ')) + QLatin1Char('>');
    // toHex() writes lower case, whatever the case in the source: 0A1b and FF become 0a1bff.
    case DfmValue::Kind::Binary: return QLatin1Char('{') + QString::fromLatin1(value.binary.toHex()) + QLatin1Char('}');
    }
    return QString();
}

QString readData(const QString &file)
{
    QFile f(QStringLiteral(TEST_DATA) + file);
    // Ends the program when the file can't be opened; an empty text would otherwise go to the
    // parser and fail for a misleading reason.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(file));
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Needed before the types can serve as columns of a test table. The macro has to stand at global
// scope, which is why the unnamed namespace is closed above and opened again below.
Q_DECLARE_METATYPE(Nesting)
Q_DECLARE_METATYPE(DfmValue::Kind)

char *toString(DfmValue::Kind kind)
{
    // QCOMPARE finds this overload through the type of its argument and prints the name when two
    // kinds differ. The names must keep the order of the enum.
    return enumName(kind, {"Integer", "Float", "String", "Ident", "Set", "List", "Collection", "Binary"});
}

namespace {
// It has to stand in the namespace of Nesting to be found the same way. No check here compares two
// Nesting values, so without the attribute the compiler could warn of an unused function.
[[maybe_unused]] char *toString(Nesting nesting)
{
    return enumName(nesting, {"Objects", "Lists", "Collections", "Sets", "ObjectsWithLists"});
}
} // namespace

// Calls the parser directly on texts, without a form or controls. One test checks what is read,
// two check the message of a refusal, and the nesting test accepts either outcome and compares it
// with its row.
class tst_DfmParser : public QObject
{
    Q_OBJECT
private slots:
    void valuesOfEachKind_data();
    void valuesOfEachKind();
    void valuesWrittenWrong_data();
    void valuesWrittenWrong();
    void nesting_data();
    void nesting();
    void textsThatBrokeTheReader_data();
    void textsThatBrokeTheReader();
};

void tst_DfmParser::valuesOfEachKind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DfmValue::Kind>("kind");
    QTest::addColumn<QString>("read"); // as render() writes it; collection members carry their lines

    QTest::newRow("a whole number") << "42" << DfmValue::Kind::Integer << "42";
    QTest::newRow("a signed number") << "-7" << DfmValue::Kind::Integer << "-7";
    // 8589934592 is 2 to the power of 33, so the value needs a 64-bit integer all the way through.
    QTest::newRow("a number past 32 bits") << "8589934592" << DfmValue::Kind::Integer << "8589934592";
    QTest::newRow("eight hexadecimal digits are a signed 32-bit number")
        << "$FFFFFFFF" << DfmValue::Kind::Integer << "-1";
    // The count of digits decides, not the size of the value: the leading zero makes nine digits,
    // and the same bits that gave -1 above stay 4294967295.
    QTest::newRow("more hexadecimal digits are not") << "$0FFFFFFFF" << DfmValue::Kind::Integer << "4294967295";
    QTest::newRow("hexadecimal digits in lower case") << "$00ff" << DfmValue::Kind::Integer << "255";
    QTest::newRow("a fraction") << "1.5" << DfmValue::Kind::Float << "1.5";
    // The exponent makes it a Float even though the value is whole.
    QTest::newRow("an exponent") << "2E3" << DfmValue::Kind::Float << "2000";
    QTest::newRow("a string") << "'Empresa'" << DfmValue::Kind::String << "'Empresa'";
    QTest::newRow("an empty string") << "''" << DfmValue::Kind::String << "''";
    QTest::newRow("a doubled quote is one quote") << "'it''s'" << DfmValue::Kind::String << "'it's'";
    // Pieces that touch form one string: 231 is ç and 227 is ã, which gives Ação.
    QTest::newRow("character codes between pieces") << "'A'#231#227'o'" << DfmValue::Kind::String << "'Ação'";
    QTest::newRow("a character code alone") << "#39" << DfmValue::Kind::String << "'''";
    // Windows-1252 puts the en dash at 150 and the euro sign at 128. Taken as Latin-1, both would
    // become control characters.
    QTest::newRow("codes 128 to 159 are Windows-1252") << "#150#128" << DfmValue::Kind::String << "'\u2013\u20ac'";
    // 8364 is U+20AC, the euro sign again, this time by its Unicode number.
    QTest::newRow("a code past Latin-1") << "#8364" << DfmValue::Kind::String << "'\u20ac'";
    // The plus sign carries the string over the line end, and code 33 is the exclamation mark.
    QTest::newRow("pieces joined by + across lines")
        << "'ab' +\n    'cd' +\n    #33" << DfmValue::Kind::String << "'abcd!'";
    QTest::newRow("a name") << "clInfoBk" << DfmValue::Kind::Ident << "clInfoBk";
    QTest::newRow("a dotted name") << "dtmDBGeral.qryEmpresa" << DfmValue::Kind::Ident << "dtmDBGeral.qryEmpresa";
    QTest::newRow("a set") << "[fsBold,fsItalic]" << DfmValue::Kind::Set << "[fsBold, fsItalic]";
    QTest::newRow("a set with spaces") << "[ akLeft , akTop ]" << DfmValue::Kind::Set << "[akLeft, akTop]";
    QTest::newRow("an empty set") << "[]" << DfmValue::Kind::Set << "[]";
    QTest::newRow("a list of lines") << "(\n    'select *'\n    'from T')" << DfmValue::Kind::List
                                     << "('select *' 'from T')";
    QTest::newRow("a list of mixed values") << "(1 'a' b (2))" << DfmValue::Kind::List << "(1 'a' b (2))";
    QTest::newRow("an empty list") << "()" << DfmValue::Kind::List << "()";
    QTest::newRow("a collection")
        << "<\n    item\n      Name = 'P_EMPRESA'\n      DataType = ftString\n    end\n    item\n      Name = "
           "'P_DATA'\n    end>"
        << DfmValue::Kind::Collection
        << "<item@3 Name@4 = 'P_EMPRESA' DataType@5 = ftString end item@7 Name@8 = 'P_DATA' end>";
    QTest::newRow("an empty collection") << "<>" << DfmValue::Kind::Collection << "<>";
    QTest::newRow("binary data across lines") << "{\n    0A1b\n    FF}" << DfmValue::Kind::Binary << "{0a1bff}";
    QTest::newRow("no binary data") << "{}" << DfmValue::Kind::Binary << "{}";
}

void tst_DfmParser::valuesOfEachKind()
{
    QFETCH(QString, text);
    QFETCH(DfmValue::Kind, kind);
    QFETCH(QString, read);
    const DfmObject root = DfmParser::parse(withValue(text), QStringLiteral("values"));
    QCOMPARE(root.properties.size(), 1);
    const DfmProperty &property = root.properties.first();
    QCOMPARE(property.name, QStringLiteral("Value"));
    // This is the line of the property's name, and stays 2 when the value runs on over further
    // lines.
    QCOMPARE(property.line, 2);
    // Compared on its own because the text alone can hide a wrong kind: an Integer 2000 and a
    // Float 2000 are both written as 2000.
    QCOMPARE(property.value.kind, kind);
    QCOMPARE(render(property.value), read);
}

void tst_DfmParser::valuesWrittenWrong_data()
{
    QTest::addColumn<QString>("definition"); // the text after "Value ="
    QTest::addColumn<QString>("error");      // the message from "<name>, linha <n>: " on

    // Wraps a bare value into a whole definition. The two rows whose text must stop early, the
    // missing value and the open binary data, write theirs out in full.
    const auto value = [](const char *text) { return withValue(QString::fromUtf8(text)); };
    QTest::newRow("nothing after the equals sign")
        << QStringLiteral("object frm: TForm\n  Value =") << "values, linha 2: frm.Value: esperado um valor";
    QTest::newRow("a character that starts no value")
        << value("%") << "values, linha 2: frm.Value: caractere inesperado '%'";
    QTest::newRow("a string broken by the line end")
        << value("'abc\n'") << "values, linha 2: frm.Value: texto sem o apóstrofo final";
    // 65535 is the largest 16-bit number, so this is the first code that must be refused.
    QTest::newRow("a character code past 16 bits")
        << value("#65536") << "values, linha 2: frm.Value: código de caractere inválido #65536";
    QTest::newRow("a character code without digits")
        << value("#x") << "values, linha 2: frm.Value: código de caractere inválido #";
    QTest::newRow("a number with two points")
        << value("1.2.3") << "values, linha 2: frm.Value: número inválido '1.2.3'";
    QTest::newRow("a sign alone") << value("-") << "values, linha 2: frm.Value: número inválido '-'";
    QTest::newRow("a dollar sign without digits")
        << value("$") << "values, linha 2: frm.Value: número hexadecimal inválido";
    // Too wide by its leading 1; the reader must refuse it and not drop the upper bits.
    QTest::newRow("a hexadecimal number past 64 bits")
        << value("$1FFFFFFFFFFFFFFFF") << "values, linha 2: frm.Value: número hexadecimal inválido";
    QTest::newRow("a set without commas")
        << value("[a b]") << "values, linha 2: frm.Value: esperado ',' ou ']' no conjunto";
    QTest::newRow("a number in a set") << value("[1]") << "values, linha 2: frm.Value: esperado um nome";
    QTest::newRow("a collection member that is no item")
        << value("<\n    thing end>") << "values, linha 3: frm.Value: esperado 'item' na coleção";
    // Here the message has another shape: the path stands at its end, and it names the outer
    // property frm.Value and not the member Name.
    QTest::newRow("an item member without a value")
        << value("<item\n    Name end>") << "values, linha 3: esperado '=' depois de frm.Value";
    QTest::newRow("a letter in binary data")
        << value("{0G}") << "values, linha 2: frm.Value: esperado um dígito hexadecimal nos dados binários";
    QTest::newRow("an accented letter in binary data")
        << value("{0\u00e1}") << "values, linha 2: frm.Value: esperado um dígito hexadecimal nos dados binários";
    // U+0663 is an Arabic-Indic digit, which QChar::isDigit() accepts. The reader must therefore
    // test for Latin digits and letters by themselves.
    QTest::newRow("a non-Latin digit in binary data")
        << value("{0\u0663}") << "values, linha 2: frm.Value: esperado um dígito hexadecimal nos dados binários";
    // Two digits make one byte, so the C is left without its partner.
    QTest::newRow("an odd number of binary digits")
        << value("{ABC}") << "values, linha 2: frm.Value: os dados binários têm um número ímpar de dígitos";
    QTest::newRow("binary data left open")
        << QStringLiteral("object frm: TForm\n  Value = {AB\n") << "values, linha 3: frm.Value: esperado '}'";
}

void tst_DfmParser::valuesWrittenWrong()
{
    QFETCH(QString, definition);
    QFETCH(QString, error);
    QVERIFY_THROWS_EXCEPTION(EDefinitionError, [&] {
        try {
            DfmParser::parse(definition, QStringLiteral("values"));
        } catch (const EDefinitionError &e) {
            // The macro around it looks only at the type, so the wording and the line are compared
            // here before the exception goes on to it.
            QCOMPARE(e.Message(), error);
            throw;
        }
    }());
}

void tst_DfmParser::nesting_data()
{
    QTest::addColumn<Nesting>("nesting");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("levels");    // as read; 0 when refused
    QTest::addColumn<QString>("error"); // the message from "<name>, linha <n>: " on

    const QString tooDeep = QStringLiteral("aninhado em mais de %1 níveis").arg(kDepthLimit);
    const QString objectLine = QStringLiteral("nested, linha %1: ").arg(kDepthLimit + 1);
    const QString valueLine = QStringLiteral("nested, linha %1: ").arg(kDepthLimit + 2);
    // One depth well below the limit and two far above it. Values reach the limit one level sooner
    // than objects, because the form around them counts, so a depth of exactly 128 would fit for
    // objects only and the test on the next line would not hold for the rest.
    for (const int depth : {10, 1000, 100000}) {
        const bool fits = depth <= kDepthLimit;
        const QByteArray suffix = ", " + QByteArray::number(depth) + " deep";
        QTest::newRow(("objects" + suffix).constData())
            << Nesting::Objects << depth << (fits ? depth : 0) << (fits ? QString() : objectLine + tooDeep);
        // The form adds its own level, so 10 parentheses are read as 11 levels.
        QTest::newRow(("parentheses" + suffix).constData())
            << Nesting::Lists << depth << (fits ? depth + 1 : 0)
            << (fits ? QString() : valueLine + QStringLiteral("frm.Lines: ") + tooDeep);
        QTest::newRow(("collections" + suffix).constData())
            << Nesting::Collections << depth << (fits ? depth + 1 : 0)
            << (fits ? QString() : valueLine + QStringLiteral("frm.Items: ") + tooDeep);
        // A set holds names only: a second bracket is refused where it stands, at any depth.
        QTest::newRow(("brackets" + suffix).constData())
            << Nesting::Sets << depth << 0 << QStringLiteral("nested, linha 4: frm.Anchors: esperado um nome");
    }
    // Objects and the values inside them count against one limit.
    QTest::newRow("objects holding lists, 100 of each")
        << Nesting::ObjectsWithLists << 100 << 0 << valueLine + QStringLiteral("pnl.Lines: ") + tooDeep;
    // 60 objects and 60 lists make 120 levels, below 128. The root is one of the 60 objects, so
    // nothing is added for it.
    QTest::newRow("objects holding lists, 60 of each") << Nesting::ObjectsWithLists << 60 << 120 << QString();
}

void tst_DfmParser::nesting()
{
    QFETCH(Nesting, nesting);
    QFETCH(int, depth);
    QFETCH(int, levels);
    QFETCH(QString, error);

    const QString text = nested(nesting, depth);
    // Covers both outcomes. A text read although an error was expected fails at QVERIFY2; an error
    // where none was expected fails in the catch, where the message is compared with an empty
    // string.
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
        << QStringLiteral("parentheses_12000, linha 2: frm.Tag: aninhado em mais de %1 níveis").arg(kDepthLimit);
    // Found by the fuzzer from the derived test form: a caption of parentheses mixed with names.
    QTest::newRow("caption of nested parentheses and names")
        << "fuzz/inherited_caption_parentheses.dfm"
        << QStringLiteral(
               "inherited_caption_parentheses, linha 2: frmTstDerived.Caption: aninhado em mais de %1 níveis")
               .arg(kDepthLimit);
}

void tst_DfmParser::textsThatBrokeTheReader()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    // Drops the folder and the last extension: fuzz/parentheses_12000.dfm becomes
    // parentheses_12000, the name with which the expected message begins.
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

// Reading text needs no application object, so none is created.
QTEST_APPLESS_MAIN(tst_DfmParser)
#include "tst_dfmparser.moc"
