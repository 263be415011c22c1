// The designer's object text: an unchanged definition comes back byte for byte, a change
// rewrites only the lines of what changed, and what is written loads again with the value set.
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QtTest>
#include <memory>
#include <report/definition/objecttext.h>
#include <report/definition/objectwriter.h>
#include <report/definition/report.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportquery.h>

using report::ObjectText;

namespace {

// The path is fixed at build time from the source folder, so the tests work on the report the
// project ships, whatever folder they are started from.
QString shipped()
{
    return QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep");
}

QString read(const QString &path)
{
    // Opened without text translation, so carriage returns reach the caller as they are in the
    // file. A file that cannot be opened gives an empty text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of after that are not in before and those of before that are gone, in order, as a
// line diff on the common prefix and suffix shows them.
QPair<QStringList, QStringList> changedLines(const QString &before, const QString &after)
{
    const QStringList a = before.split(QLatin1Char('\n'));
    const QStringList b = after.split(QLatin1Char('\n'));
    // Counts the equal lines at the top; whatever differs lies between these and the equal lines
    // at the bottom.
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    // The tail may not reach into the lines the head already took. With a, a before and a, a, a
    // after, the head takes two, nothing is left for the tail, and one added line is reported.
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    // Changes in two places come out as one block with the untouched lines between them. A test
    // that expects a single line therefore also proves that nothing else moved.
    return {a.mid(head, a.size() - head - tail), b.mid(head, b.size() - head - tail)};
}

} // namespace

// Holds the text editor against the report reader: a change is made in ObjectText, the lines that
// differ are compared, and the result is loaded with TReport::fromText() to see that the reader
// agrees. The tests edit copies in memory, so the shipped report stays as it is.
class tst_ObjectText : public QObject
{
    Q_OBJECT
private slots:
    void unchangedTextComesBackByteForByte_data();
    void unchangedTextComesBackByteForByte();
    void aChangedPropertyRewritesOnlyItsLines_data();
    void aChangedPropertyRewritesOnlyItsLines();
    void objectsComeAndGoWithTheirLinesOnly();
    void windowsLineEndsStayWindowsLineEnds();
    void aNewObjectIsWrittenAsTheReaderReadsIt();
};

void tst_ObjectText::unchangedTextComesBackByteForByte_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &folder :
         {QStringLiteral(CONTABIL_SOURCE_DIR "/reports"), QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data")}) {
        // A definition placed directly in either folder gets its own row with no change here,
        // named by its path from the source folder; subfolders are not searched.
        for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.rep")}, QDir::Files))
            QTest::newRow(qPrintable(QDir(CONTABIL_SOURCE_DIR).relativeFilePath(file.filePath()))) << file.filePath();
    }
}

void tst_ObjectText::unchangedTextComesBackByteForByte()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const ObjectText text(QString::fromUtf8(bytes));
    QVERIFY2(text.isIndexed(), qPrintable(text.indexError()));
    // Holds only for files in valid UTF-8, because the conversion would replace other bytes before
    // ObjectText ever saw them.
    QCOMPARE(text.text().toUtf8(), bytes);
    // Every object the reader builds is found where the text has it.
    const std::unique_ptr<TReport> report = TReport::fromText(QString::fromUtf8(bytes), path);
    for (int i = 0; i < report->ComponentCount(); ++i) {
        const ObjectText::Object *object = text.object(report->Components(i)->Name());
        QVERIFY2(object, qPrintable(report->Components(i)->Name()));
        // An object's first and last are line indexes counted from zero: its header, which carries
        // its name, and its own closing line.
        QVERIFY(text.text().split(QLatin1Char('\n')).at(object->first).contains(object->name));
        QCOMPARE(text.text().split(QLatin1Char('\n')).at(object->last).trimmed(), QStringLiteral("end"));
    }
}

// The removed and added columns hold whole lines with their indentation. They are what
// changedLines() must give, so an empty removed list means that a line was inserted and none
// replaced.
void tst_ObjectText::aChangedPropertyRewritesOnlyItsLines_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");

    QTest::newRow("a number in place") << "dbtDebito"
                                       << "Left" << QVariant(200.5) << QStringList{"      Left = 217"}
                                       << QStringList{"      Left = 200.5"};
    // The property goes where the class's order puts it and not at the end of the object.
    QTest::newRow("a property not written yet goes in the class's order")
        << "lblColData"
        << "Alignment" << QVariant(int(TReportElement::taCenter)) << QStringList{}
        << QStringList{"      Alignment = taCenter"};
    QTest::newRow("a yes or no") << "lblColData"
                                 << "Bold" << QVariant(false) << QStringList{"      Bold = True"}
                                 << QStringList{"      Bold = False"};
    QTest::newRow("a quote inside a text is doubled, accents stay as they are")
        << "lblColData"
        << "Caption" << QVariant(QStringLiteral("D'ata de emissão")) << QStringList{"      Caption = 'Data'"}
        << QStringList{"      Caption = 'D''ata de emissão'"};
    // A control character cannot stand inside the quotes, so the text is closed, the code #9 is
    // written, and a new quoted piece follows.
    QTest::newRow("a tab goes as its code")
        << "lblColConta"
        << "Caption" << QVariant(QStringLiteral("Conta\tnº")) << QStringList{"      Caption = 'Conta'"}
        << QStringList{"      Caption = 'Conta'#9'nº'"};
    // The line that opens the list stays the same and so is not part of the difference. The
    // closing parenthesis sits on the last string, so it moves from the single old line to the
    // third new one.
    QTest::newRow("a list of lines takes the place of the old one")
        << "qryEmpresa"
        << "SQL" << QVariant(QStringList{"SELECT NMEMPRESA", "  FROM EMPRESA", " WHERE CDEMPRESA = :P_CDEMPRESA"})
        << QStringList{"      'SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA')"}
        << QStringList{"      'SELECT NMEMPRESA'", "      '  FROM EMPRESA'",
                       "      ' WHERE CDEMPRESA = :P_CDEMPRESA')"};
    QTest::newRow("a band's height") << "bndLancamento"
                                     << "Height" << QVariant(6.25) << QStringList{"    Height = 5"}
                                     << QStringList{"    Height = 6.25"};
    // Here the object is the report itself, which the test has to reach without looking among its
    // components.
    QTest::newRow("the report's page") << "CTB443"
                                       << "TopMargin" << QVariant(12.5) << QStringList{"  TopMargin = 10"}
                                       << QStringList{"  TopMargin = 12.5"};
}

void tst_ObjectText::aChangedPropertyRewritesOnlyItsLines()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    const QString before = read(shipped());
    const std::unique_ptr<TReport> report = TReport::fromText(before, shipped());
    QObject *target = object == report->Name() ? report.get() : report->FindComponent(object)->object();
    // setProperty() returns false for a name the class does not declare, so a misspelt property in
    // a row is caught here and not later as a missing line.
    QVERIFY(target->setProperty(property.toLatin1().constData(), value));
    ObjectText text(before);
    // The value is taken from the live object, which must therefore be changed first; the text
    // still holds the old one until this call.
    QVERIFY(report::writeProperty(&text, *target, property));

    const auto [gone, came] = changedLines(before, text.text());
    QCOMPARE(gone, removed);
    QCOMPARE(came, added);
    // What was written reads back as the value set.
    const std::unique_ptr<TReport> again = TReport::fromText(text.text(), shipped());
    const QObject *read = object == again->Name() ? again.get() : again->FindComponent(object)->object();
    // Compared with the changed object and not with the row's value: both sides then come through
    // the same property and have the same type, where the row may hold a plain integer for an
    // enumeration.
    QCOMPARE(read->property(property.toLatin1().constData()), target->property(property.toLatin1().constData()));
}

void tst_ObjectText::objectsComeAndGoWithTheirLinesOnly()
{
    const QString before = read(shipped());
    ObjectText text(before);
    const QStringList lines = text.objectLines(QStringLiteral("lblColData"));
    // The lines come back without the indentation the object had in its band, so they can be
    // placed under another parent.
    QCOMPARE(lines.first(), QStringLiteral("object lblColData: TReportLabel"));
    QCOMPARE(lines.last(), QStringLiteral("end"));

    QVERIFY(text.removeObject(QStringLiteral("lblColData")));
    auto [gone, came] = changedLines(before, text.text());
    QCOMPARE(gone.size(), lines.size());
    QVERIFY(came.isEmpty());
    QVERIFY(!text.contains(QStringLiteral("lblColData")));

    // Back as the last element of another band, renamed: only those lines are new.
    QStringList copy = lines;
    // The name stands in the header line, so changing that line is all it takes to insert the copy
    // as a different object.
    copy[0] = QStringLiteral("object lblDataRodape: TReportLabel");
    // Placed inside the lower band's height, as a definition must be.
    for (QString &line : copy) {
        // Cutting at the T keeps the line's own indentation and replaces the rest, so only the
        // value of Top differs from the original label.
        if (line.trimmed().startsWith(QLatin1String("Top = ")))
            line = line.left(line.indexOf(QLatin1Char('T'))) + QStringLiteral("Top = 1");
    }
    QVERIFY(text.insertObject(QStringLiteral("bndTotalGeral"), copy));
    // The parent is found anew after the insertion: the copy belongs to the band it was put in,
    // not to the one it came from.
    QCOMPARE(text.object(QStringLiteral("lblDataRodape"))->parent, QStringLiteral("bndTotalGeral"));
    const std::unique_ptr<TReport> report = TReport::fromText(text.text(), shipped());
    QVERIFY(report->FindComponent(QStringLiteral("lblDataRodape")));
    QVERIFY(!report->FindComponent(QStringLiteral("lblColData")));

    QVERIFY(text.renameObject(QStringLiteral("lblDataRodape"), QStringLiteral("lblData")));
    QVERIFY(!text.renameObject(QStringLiteral("lblData"), QStringLiteral("lblColConta"))); // taken
    // The name asked for is taken by the object just renamed, so a number is added to it.
    QCOMPARE(text.freeName(QStringLiteral("lblData")), QStringLiteral("lblData1"));
    QVERIFY(!text.removeObject(QStringLiteral("CTB443"))); // the root stays
}

// Runs an insertion, a replacement and a removal on a text with carriage returns, since each of
// them could bring in or leave behind a line end of the wrong kind.
void tst_ObjectText::windowsLineEndsStayWindowsLineEnds()
{
    QString crlf = read(shipped());
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    ObjectText text(crlf);
    QCOMPARE(text.text(), crlf);
    // The order list tells where a property that is not in the text yet belongs. The call for
    // SQL.Strings below gives none, as that property is already written and is replaced where it
    // stands.
    QVERIFY(text.setProperty(QStringLiteral("lblColData"), QStringLiteral("Alignment"), {QStringLiteral("taCenter")},
                             report::propertyOrder(&TReportLabel::staticMetaObject)));
    QVERIFY(text.setProperty(QStringLiteral("qryEmpresa"), QStringLiteral("SQL.Strings"),
                             ObjectText::stringList({QStringLiteral("SELECT 1"), QStringLiteral("  FROM EMPRESA")})));
    QVERIFY(text.removeObject(QStringLiteral("lblColConta")));
    const QString after = text.text();
    // Equal counts mean each line feed has its carriage return, on the new lines as well as the
    // old.
    QCOMPARE(after.count(QLatin1Char('\n')), after.count(QLatin1String("\r\n")));
    QVERIFY(after.contains(QLatin1String("      Alignment = taCenter\r\n      Bold = True\r\n")));
    QVERIFY(TReport::fromText(after, shipped()));
}

// Builds a field outside any report, writes it as lines, inserts them into a band and reads the
// whole back. The writer is checked on its exact lines first, so a failure there is told apart
// from one in the insertion or in the reader.
void tst_ObjectText::aNewObjectIsWrittenAsTheReaderReadsIt()
{
    TReportDBText field;
    field.SetName(QStringLiteral("dbtValor"));
    field.setProperty("Left", 12.5);
    field.setProperty("Top", 0.0);
    field.setProperty("Width", 30.0);
    field.setProperty("Height", 4.0);
    field.setProperty("Alignment", int(TReportElement::taRightJustify));
    field.setProperty("DataField", QStringLiteral("VLDEBITO"));
    field.setProperty("DisplayFormat", QStringLiteral("#,##0.00;-#,##0.00;\"\""));
    // Place and size always; of the rest only what differs from a new field.
    QCOMPARE(report::writeObject(field),
             (QStringList{"object dbtValor: TReportDBText", "  Left = 12.5", "  Top = 0", "  Width = 30",
                          "  Height = 4", "  Alignment = taRightJustify", "  DataField = 'VLDEBITO'",
                          "  DisplayFormat = '#,##0.00;-#,##0.00;\"\"'", "end"}));
    ObjectText text(read(shipped()));
    // With Top at 0 and a height of 4 the field fits inside this band's height of 5; a taller one
    // would be refused when the text is loaded.
    QVERIFY(text.insertObject(QStringLiteral("bndLancamento"), report::writeObject(field)));
    const std::unique_ptr<TReport> report = TReport::fromText(text.text(), shipped());
    // The cast gives null both when the name is not found and when the object was read as another
    // class, so one check covers the two.
    const auto *read = dynamic_cast<TReportDBText *>(report->FindComponent(QStringLiteral("dbtValor")));
    QVERIFY(read);
    QCOMPARE(read->rect(), QRectF(12.5, 0, 30, 4));
    QCOMPARE(read->displayFormat(), field.displayFormat());
    QCOMPARE(read->alignment(), TReportElement::taRightJustify);
}

QTEST_GUILESS_MAIN(tst_ObjectText)
#include "tst_objecttext.moc"
