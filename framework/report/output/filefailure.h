#pragma once

#include <QString>

namespace report {

// Why a report file could not be written, each with one message for the user.
enum class FileFailure {
    FolderMissing,     // the folder does not exist (or a file stands where it should be)
    FolderNotWritable, // no permission to create a file there
    TargetIsFolder,    // the name chosen is a folder
    DiskFull,          // no space left (or the user's quota is used up)
    WriteFailed,       // any other error of the system, given as detail
    Unsupported,       // the extension names no format we write
};

// The failure an errno value stands for.
FileFailure fileFailureOf(int error);
// What the system said, in Portuguese where we know the error, else its own words with the
// number (for the detail of WriteFailed).
QString systemReason(int error);

// The Portuguese message for a failure writing file; detail is the system's reason (for
// WriteFailed) or the list of formats (for Unsupported).
QString fileFailureMessage(FileFailure failure, const QString &file, const QString &detail = QString());

// Raises the message of failure as an Exception.
[[noreturn]] void throwFileFailure(FileFailure failure, const QString &file, const QString &detail = QString());

} // namespace report
