#include "firebirdbuilder.h"

#include "fileremoval.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVector>

namespace db {

namespace {

QString quoted(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

// The isql script and, for each of its lines, which of our statements it belongs to (0 for the
// settings isql needs first, createDatabase for that line), so that isql's "At line N" can name
// what failed.
struct IsqlScript
{
    static constexpr int createDatabase = -1;

    QByteArray text;
    QVector<int> statementOfLine{0}; // index 0 unused: isql counts lines from 1
};

IsqlScript makeScript(const QString &path, const QStringList &statements)
{
    IsqlScript script;
    auto add = [&script](const QString &statement, int number) {
        QByteArray bytes = statement.toUtf8();
        bytes += ";\n";
        script.text += bytes;
        for (qsizetype k = bytes.count('\n'); k > 0; --k)
            script.statementOfLine.append(number);
    };
    add(QStringLiteral("SET SQL DIALECT 3"), 0);
    // The client character set must be set before the database is created or attached.
    add(QStringLiteral("SET NAMES UTF8"), 0);
    add(QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' DEFAULT CHARACTER SET UTF8").arg(quoted(path)),
        IsqlScript::createDatabase);
    for (qsizetype i = 0; i < statements.size(); ++i)
        add(statements.at(i), int(i + 1));
    add(QStringLiteral("COMMIT"), 0);
    return script;
}

// isql says "At line N" for a statement it rejects while reading it, and "After line N" (the last
// line of the previous statement) for one that failed while running.
int failedStatement(const IsqlScript &script, const QString &isqlErrors)
{
    static const QRegularExpression where(QStringLiteral("(At|After) line (\\d+) in file"));
    const QRegularExpressionMatch match = where.match(isqlErrors);
    if (!match.hasMatch())
        return 0;
    int line = match.captured(2).toInt();
    if (match.captured(1) == QLatin1String("After"))
        ++line;
    if (line < 1 || line >= script.statementOfLine.size())
        return 0;
    return script.statementOfLine.at(line);
}

} // namespace

FirebirdBuilder::FirebirdBuilder(const QString &path)
    : m_path(path)
    , m_isqlPath(defaultIsqlPath())
{
}

QString FirebirdBuilder::defaultIsqlPath()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (!onPath.isEmpty())
        return onPath;
    const QString fallback = QStringLiteral("/usr/bin/isql-fb");
    return QFileInfo(fallback).isExecutable() ? fallback : QString();
}

vcl::Result<> FirebirdBuilder::build(const QStringList &statements) const
{
    auto fail = [&](const QString &message) -> vcl::Result<> {
        return vcl::ResultError(QStringLiteral("Firebird database %1: %2").arg(m_path, message));
    };
    // Checked first so that a machine without Firebird keeps whatever file is at the path.
    if (m_isqlPath.isEmpty())
        return fail(QStringLiteral("isql-fb was not found (looked on PATH and at /usr/bin/isql-fb)"));
    if (!QFileInfo(m_isqlPath).isExecutable())
        return fail(QStringLiteral("isql-fb %1 is not an executable file").arg(m_isqlPath));

    if (const vcl::Result<> removed = removeDatabaseFiles(m_path); !removed)
        return fail(removed.error());
    const vcl::Result<> run = runIsql(statements);
    if (run)
        return {};
    // Best effort: isql's failure is what the caller hears about.
    (void)removeDatabaseFiles(m_path);
    return fail(run.error());
}

vcl::Result<> FirebirdBuilder::runIsql(const QStringList &statements) const
{
    const IsqlScript script = makeScript(QFileInfo(m_path).absoluteFilePath(), statements);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/contabildb-XXXXXX.sql"));
    if (!file.open() || file.write(script.text) != script.text.size() || !file.flush())
        return vcl::ResultError(
            QStringLiteral("cannot write the isql script %1: %2").arg(file.fileName(), file.errorString()));

    QProcess isql;
    isql.setProgram(m_isqlPath);
    // -b stops at the first error, so a failed statement is never followed by the final commit.
    isql.setArguments({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), file.fileName()});
    isql.setStandardInputFile(QProcess::nullDevice());
    isql.start();
    if (!isql.waitForStarted())
        return vcl::ResultError(QStringLiteral("cannot start %1: %2").arg(m_isqlPath, isql.errorString()));
    if (!isql.waitForFinished(m_timeoutMs)) {
        isql.kill();
        isql.waitForFinished();
        return vcl::ResultError(
            QStringLiteral("%1 did not finish within %2 s").arg(m_isqlPath).arg(m_timeoutMs / 1000));
    }

    const QString errors = QString::fromUtf8(isql.readAllStandardError()).trimmed();
    if (isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0 && errors.isEmpty())
        return {};

    const QString isqlText = errors.isEmpty() ? QStringLiteral("no message") : errors.simplified();
    const int number = failedStatement(script, errors);
    if (number == IsqlScript::createDatabase)
        return vcl::ResultError(QStringLiteral("cannot create the database: %1").arg(isqlText));
    if (number > 0)
        return vcl::ResultError(QStringLiteral("statement %1 of %2 failed (%3): %4")
                                    .arg(number)
                                    .arg(statements.size())
                                    .arg(statementExcerpt(statements.at(number - 1)), isqlText));
    if (isql.exitStatus() != QProcess::NormalExit)
        return vcl::ResultError(QStringLiteral("%1 crashed: %2").arg(m_isqlPath, isqlText));
    return vcl::ResultError(QStringLiteral("isql-fb failed (exit code %1): %2").arg(isql.exitCode()).arg(isqlText));
}

} // namespace db
