#pragma once

#include "filefailure.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace report {

// A report file being written: the bytes go to a file of no name in the target's own folder
// (O_TMPFILE; where the file system has none, a hidden temporary name), and the file appears
// under its real name only by commit(), linked and renamed over the target. Dropped without a
// commit, or the program killed, nothing is left behind. Every failure is raised as the
// message of its kind (FileFailure).
class PendingFile : public QIODevice
{
    Q_OBJECT
public:
    // Creates the temporary file next to target; raises when the folder does not take it.
    explicit PendingFile(const QString &target);
    ~PendingFile() override;

    QString target() const { return m_target; }
    // A name of the temporary file, for a library that writes the file by its name (after
    // release()).
    QString temporaryPath() const { return m_temporary; }
    // Closes this side of the temporary file so that another writer may write it by name; it
    // is still renamed on commit() and removed when dropped.
    void release();

    // Writes what is buffered and raises on failure (write() itself only returns -1).
    void flushOrThrow();
    // Raises when a write has failed so far.
    void throwIfFailed();
    // Flushes, syncs and renames the temporary file over target. Raises on failure (the
    // temporary file is then removed).
    void commit();
    // Removes the temporary file; nothing of it is left.
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool writeOut();
    [[noreturn]] void fail(int error);
    void openNamed(const QString &folder, const QString &base);
    void linkOver();

    QString m_target;
    QString m_temporary;
    QString m_folder;
    QString m_base;   // the hidden name's start: "." + the target's name, cut short
    QString m_linked; // the name the unnamed file took on commit, until it is renamed
    bool m_unnamed = false;
    bool m_released = false;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_error = 0; // errno of the first failed write
    bool m_committed = false;
};

} // namespace report
