// Everything a user reads is Portuguese on a machine set to the C locale: Qt's own standard
// buttons, the host's dialogs, and numbers and dates.
#include <host/aboutmodulesdialog.h>

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <vcl/translations.h>

// Checks that the texts, numbers and dates a user sees are Portuguese although the process runs in
// the C locale. main() sets the environment before the application is built, initTestCase()
// confirms that starting point and installs the Portuguese set-up once, and the remaining tests
// read the result from real widgets and from the default QLocale. That order matters, since the
// tests install nothing themselves.
class tst_Portuguese : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtonsSpeakPortuguese_data();
    void standardButtonsSpeakPortuguese();
    void aboutModulesIsPortuguese();
    void numbersAndDatesAreBrazilian();
};

void tst_Portuguese::initTestCase()
{
    // Guards the premise. On a machine already set to Portuguese, the tests below could pass even
    // if installPortuguese() did nothing.
    QVERIFY2(QLocale::system().name() == QLatin1String("C") || QLocale::system().language() == QLocale::C
                 || QLocale::system().language() == QLocale::English,
             qPrintable(QLocale::system().name()));
    QVERIFY(vcl::installPortuguese(QCoreApplication::instance()));
}

void tst_Portuguese::standardButtonsSpeakPortuguese_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Close") << QMessageBox::Close << "Fechar";
    QTest::newRow("OK") << QMessageBox::Ok << "OK";
    QTest::newRow("Cancel") << QMessageBox::Cancel << "Cancelar";
    QTest::newRow("Yes") << QMessageBox::Yes << "Sim";
}

void tst_Portuguese::standardButtonsSpeakPortuguese()
{
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Contábil"), QStringLiteral("Empresa não cadastrada."),
                    button);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QAbstractButton *shown = box.button(button);
    QVERIFY(shown);
    // The ampersand marks the keyboard shortcut and its place may vary, so "&Sim" is compared as
    // "Sim".
    QCOMPARE(shown->text().remove(QLatin1Char('&')), text);
}

void tst_Portuguese::aboutModulesIsPortuguese()
{
    host::ModuleEntry entry;
    entry.stem = QStringLiteral("PKG_CTB44300");
    // One unit is enough to make the dialog show the field whose label is checked below.
    entry.info.units = QStringList{QStringLiteral("Cli_Ctb44300")};
    host::AboutModulesDialog dialog({entry});
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    // With a single button in the dialog, first() below is certain to be the closing one.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text().remove(QLatin1Char('&')), QStringLiteral("Fechar"));
    QStringList labels;
    const QTreeWidgetItem *top = dialog.tree()->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i)
        labels.append(top->child(i)->text(0));
    QVERIFY2(labels.contains(QStringLiteral("Unidades")), qPrintable(labels.join(QLatin1Char('|'))));
    QVERIFY(!labels.contains(QStringLiteral("Units")));
    // The application's own icon, drawn from the resources, in the title bar and beside the text.
    QVERIFY(!dialog.windowIcon().pixmap(QSize(32, 32)).isNull());
    const QLabel *icon = dialog.findChild<QLabel *>(QStringLiteral("lblIcone"));
    QVERIFY(icon);
    QCOMPARE(icon->pixmap().size(), QSize(48, 48));
}

void tst_Portuguese::numbersAndDatesAreBrazilian()
{
    // A default-constructed QLocale takes the application's default locale, which is what
    // installPortuguese() has to change.
    const QLocale locale;
    QCOMPARE(locale.name(), QStringLiteral("pt_BR"));
    QCOMPARE(locale.toString(1234567.89, 'f', 2), QStringLiteral("1.234.567,89"));
    // 3 February: the day comes first and the year has four digits. Swapped, it would read
    // 02/03/2026.
    QCOMPARE(locale.toString(QDate(2026, 2, 3), QLocale::ShortFormat), QStringLiteral("03/02/2026"));
    QCOMPARE(locale.monthName(3), QStringLiteral("março"));
}

// The machine's locale is C, as on a bare server or in a container, before the application starts.
int main(int argc, char **argv)
{
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    // LANGUAGE can outrank the other variables in the choice of the language for texts, so
    // clearing it keeps the machine's own setting out.
    qunsetenv("LANGUAGE");
    // Built after the environment is set, and so QTEST_MAIN, which would build the application
    // itself, is not used.
    QApplication app(argc, argv);
    tst_Portuguese test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portuguese.moc"
