#include "sqlscript.h"

#include <QFile>

static void initDbResources()
{
    // The resources live in a static library: referencing them keeps the linker from dropping them.
    Q_INIT_RESOURCE(db);
}

namespace db {

namespace {

bool restOfLineIsBlank(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n'))
            return true;
        if (c == QLatin1Char('-') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('-'))
            return true;
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

QStringList SqlScript::split(const QString &text)
{
    QStringList statements;
    QString current;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        current.clear();
    };
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy the literal or quoted name whole; a doubled quote stays inside it.
            qsizetype end = i + 1;
            while (end < n) {
                if (text.at(end) == c) {
                    if (end + 1 < n && text.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = qMin(end + 1, n);
            current += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char(';') && restOfLineIsBlank(text, i + 1)) {
            finish();
            ++i;
        } else {
            if (c != QLatin1Char('\r') || next != QLatin1Char('\n'))
                current += c == QLatin1Char('\r') ? QLatin1Char('\n') : c;
            ++i;
        }
    }
    finish();
    return statements;
}

QStringList SqlScript::fromResource(const QString &name)
{
    initDbResources();
    QFile file(QStringLiteral(":/contabildb/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("contabildb: script resource %s is missing", qPrintable(file.fileName()));
        return {};
    }
    return split(QString::fromUtf8(file.readAll()));
}

} // namespace db
