/*
 * Works out where a report definition is stored and replaces or removes the user's copy of it. The
 * paths are fixed when a ReportLocation is made, but the disk is asked again on each call, so the
 * active file changes as soon as a user copy appears or goes. Write errors come back as text, with
 * an empty string for success.
 */
#include "reportlocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace report {

namespace {

QString fileIn(const QString &dir, const QString &code)
{
    // An empty folder gives an empty path; otherwise QDir would resolve the name against the
    // current directory.
    if (dir.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(dir).absoluteFilePath(code + QStringLiteral(".rep")));
}

QString cannotWrite(const QString &file, const QString &why)
{
    return QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(QDir::toNativeSeparators(file), why);
}

QString writeAtomically(const QString &file, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an earlier
    // return leaves the target as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite(file, out.errorString());
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return cannotWrite(file, out.errorString());
    }
    if (!out.commit())
        return cannotWrite(file, out.errorString());
    return QString();
}

} // namespace

ReportLocation ReportLocation::of(const QString &code, const QString &userDir, const QString &shippedDir)
{
    return {code, fileIn(userDir, code), fileIn(shippedDir, code)};
}

ReportLocation ReportLocation::ofFile(const QString &file)
{
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // completeBaseName() drops only the last suffix: "a.b.rep" has the code "a.b". With no shipped
    // path, hasShipped() is false.
    return {QFileInfo(file).completeBaseName(), path, QString()};
}

bool ReportLocation::hasUserCopy() const
{
    return !userFile.isEmpty() && QFileInfo(userFile).isFile();
}

bool ReportLocation::hasShipped() const
{
    // When both folders are the same, the file counts as the user's copy only.
    return !shippedFile.isEmpty() && shippedFile != userFile && QFileInfo(shippedFile).isFile();
}

QString ReportLocation::activeFile() const
{
    if (hasUserCopy())
        return userFile;
    if (hasShipped())
        return shippedFile;
    return QString();
}

QString ReportLocation::writeUserCopy(const QByteArray &bytes) const
{
    if (userFile.isEmpty())
        return cannotWrite(code + QStringLiteral(".rep"), QStringLiteral("não há pasta de relatórios do usuário."));
    const QString folder = QFileInfo(userFile).absolutePath();
    if (!QDir().mkpath(folder))
        return cannotWrite(
            userFile, QStringLiteral("não foi possível criar a pasta '%1'.").arg(QDir::toNativeSeparators(folder)));
    // The backup must be written before the copy is replaced; if that fails, the save stops with
    // the old copy untouched.
    if (hasUserCopy()) {
        QFile previous(userFile);
        if (!previous.open(QIODevice::ReadOnly))
            return cannotWrite(userFile, previous.errorString());
        const QString kept = writeAtomically(backupFile(), previous.readAll());
        if (!kept.isEmpty())
            return kept;
    }
    return writeAtomically(userFile, bytes);
}

QString ReportLocation::removeUserCopy() const
{
    if (!hasUserCopy())
        return QString();
    // QFile::rename does not overwrite, so an older backup has to go first. If the rename fails,
    // the copy is deleted outright.
    QFile::remove(backupFile());
    if (!QFile::rename(userFile, backupFile()) && !QFile::remove(userFile))
        return QStringLiteral("Não foi possível remover o arquivo '%1'.").arg(QDir::toNativeSeparators(userFile));
    return QString();
}

} // namespace report
