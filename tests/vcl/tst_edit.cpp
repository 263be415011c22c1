// The plain edit box as text arrives in it: a character made of two UTF-16 units (an emoji)
// enters whole or not at all, whatever room MaxLength leaves.
#include <vcl/edit.h>

#include <QInputMethodEvent>
#include <QTest>

class tst_Edit : public QObject
{
    Q_OBJECT
private slots:
    void typedTextKeepsWholeCharacters_data();
    void typedTextKeepsWholeCharacters();
};

void tst_Edit::typedTextKeepsWholeCharacters_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("room for half of it: it stays out") << 2 << "0" << emoji << "0";
    QTest::newRow("room for all of it: it enters") << 3 << "0" << emoji << QStringLiteral("0") + emoji;
    QTest::newRow("no limit") << 0 << "ab" << emoji << QStringLiteral("ab") + emoji;
    QTest::newRow("plain letters are cut as before") << 2 << "0" << "12" << "01";
}

void tst_Edit::typedTextKeepsWholeCharacters()
{
    QFETCH(int, maxLength);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    TEdit edit(nullptr);
    edit.SetMaxLength(maxLength);
    edit.show();
    edit.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&edit) || edit.isVisible());
    edit.SetText(before);
    edit.setCursorPosition(int(before.size()));
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QCoreApplication::sendEvent(&edit, &commit);
    QTEST(edit.Text(), "after");
}

QTEST_MAIN(tst_Edit)
#include "tst_edit.moc"
