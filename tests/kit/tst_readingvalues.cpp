// The values a query's placeholders receive, one rule for lookups and reports alike: only a
// date-time may go out as a null; any other null is the empty text, since drivers bind a null
// text as NULL and "= NULL" finds nothing. A name the parameters lack is an error naming both.
#include <QtTest>
#include <kit/readingconnection.h>
#include <kit/readingpath.h>
#include <vcl/param.h>
#include <vcl/params.h>

namespace {

// A connection that is never opened: the values are made before anything is sent.
class NoConnection : public kit::ReadingConnection
{
public:
    // An invalid QSqlDatabase is enough here, because setText() and valuesFrom() do their work
    // without an open database. beginReading() and endReading() keep the base class's own bodies.
    QSqlDatabase database() const override { return {}; }
    bool isOpen() const override { return false; }
    kit::SqlDialect sqlDialect() const override { return kit::SqlDialect::Sqlite; }
    bool canReconnect() const override { return false; }
    vcl::Result<> reconnect() override { return vcl::ResultError(QStringLiteral("no connection")); }
    QString withoutSecrets(const QString &text) const override { return text; }
    void whenClosing(QObject *, std::function<void()>) override {}
};

} // namespace

class tst_ReadingValues : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void aMissingParameterIsNamed();
};

void tst_ReadingValues::values_data()
{
    // The field type travels as an int and is turned back into TFieldType in values().
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("bound");
    const QVariant empty = QVariant(QString(QLatin1String("")));
    QTest::newRow("a text") << int(TParam::ftString) << QVariant(QStringLiteral("02"))
                            << QVariant(QStringLiteral("02"));
    QTest::newRow("a null text") << int(TParam::ftString) << QVariant(QString()) << empty;
    QTest::newRow("nothing in a text parameter") << int(TParam::ftString) << QVariant() << empty;
    QTest::newRow("nothing in a parameter of no type") << int(TParam::ftUnknown) << QVariant() << empty;
    // A number parameter without a value becomes a text, not 0: the expected type is QString,
    // which values() checks along with the value.
    QTest::newRow("nothing in a number parameter") << int(TParam::ftInteger) << QVariant() << empty;
    QTest::newRow("a number") << int(TParam::ftInteger) << QVariant(42) << QVariant(42);
    QTest::newRow("a date") << int(TParam::ftDate) << QVariant(QDate(2026, 1, 31)) << QVariant(QDate(2026, 1, 31));
    // Both date types keep their null. The expected value is an invalid QVariant, whose type is
    // not QString, so the check for a null text in values() passes it by.
    QTest::newRow("nothing in a date parameter") << int(TParam::ftDate) << QVariant() << QVariant();
    QTest::newRow("nothing in a date-time parameter") << int(TParam::ftDateTime) << QVariant() << QVariant();
}

void tst_ReadingValues::values()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, bound);
    NoConnection connection;
    kit::ReadingPath path(&connection, QStringLiteral("qryTeste"));
    // P_A stands in the text twice, and one parameter has to fill both places: valuesFrom()
    // returns one value for each occurrence, in this case two equal ones.
    QVERIFY(path.setText(QStringLiteral("SELECT A FROM T WHERE A = :P_A OR B = :P_A")));
    TParams params;
    params.CreateParam(TParam::TFieldType(type), QStringLiteral("P_A"), TParam::ptInput)->SetAsVariant(value);
    const auto values = path.valuesFrom(params);
    QVERIFY2(values, qPrintable(values.error()));
    QCOMPARE(values->size(), 2);
    for (const QVariant &out : *values) {
        // The type is compared on its own because QVariant can find unlike number types equal,
        // such as an int 42 and a qlonglong 42.
        QCOMPARE(out.typeId(), bound.typeId());
        QCOMPARE(out, bound);
        // A null QString compares equal to an empty one, so the QCOMPARE above cannot tell them
        // apart and isNull() has to be asked.
        if (bound.typeId() == QMetaType::QString)
            QVERIFY2(!out.toString().isNull(), "the empty text, never a null one");
    }
}

void tst_ReadingValues::aMissingParameterIsNamed()
{
    NoConnection connection;
    kit::ReadingPath path(&connection, QStringLiteral("qryTeste"));
    // Only P_A is created below, so the first placeholder can be filled and the second cannot. One
    // missing name makes the whole result an error, with no partial list of values.
    QVERIFY(path.setText(QStringLiteral("SELECT A FROM T WHERE A = :P_A AND B = :P_B")));
    TParams params;
    params.CreateParam(TParam::ftString, QStringLiteral("P_A"), TParam::ptInput)->SetAsString(QStringLiteral("x"));
    const auto values = path.valuesFrom(params);
    QVERIFY(!values);
    // The whole message is compared: the name given to the path comes first, then the missing
    // parameter without its colon.
    QCOMPARE(values.error(), QStringLiteral("qryTeste: Parameter 'P_B' not found"));
}

QTEST_GUILESS_MAIN(tst_ReadingValues)
#include "tst_readingvalues.moc"
