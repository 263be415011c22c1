#pragma once

#include <QString>

namespace report {

// Where a report's definition lives: the user's own copy, looked up first, and the one shipped
// with the application, which is never written. Saving always writes the user's copy.
struct ReportLocation
{
    QString code;
    QString userFile;    // <user's reports folder>/<code>.rep, whether it exists or not
    QString shippedFile; // <shipped reports folder>/<code>.rep, whether it exists or not

    // The two places of code under those folders (clean absolute paths).
    static ReportLocation of(const QString &code, const QString &userDir, const QString &shippedDir);
    // A definition that lives in one file only (opened by name): that file is the user's copy.
    static ReportLocation ofFile(const QString &file);

    bool hasUserCopy() const;
    bool hasShipped() const;
    // The file a report action reads: the user's copy when there is one, else the shipped one;
    // empty when neither exists.
    QString activeFile() const;
    // The previous version a save keeps: <code>.rep.bak beside the user's copy.
    QString backupFile() const { return userFile + QStringLiteral(".bak"); }

    // Writes bytes as the user's copy: the folder made when missing, the copy there before kept
    // as the backup, the new text written under a temporary name and renamed over the old one,
    // so that a failure leaves the old file whole. The reason in Portuguese naming the file when
    // it fails, empty when it was written.
    QString writeUserCopy(const QByteArray &bytes) const;
    // Takes the user's copy away (it becomes the backup), so that the shipped one is read again.
    QString removeUserCopy() const;
};

} // namespace report
