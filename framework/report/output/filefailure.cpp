/*
 * Turns a failed write into one Portuguese message for the user. fileFailureOf() maps an errno
 * value to a FileFailure, systemReason() words the same value as the detail of WriteFailed, and
 * throwFileFailure() raises the text that fileFailureMessage() builds from both. Nothing here
 * keeps state or reads errno itself, so the number has to be handed in.
 */
#include "filefailure.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <vcl/vclexception.h>

namespace report {

FileFailure fileFailureOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return FileFailure::FolderMissing;
    case EACCES:
    case EPERM:
    case EROFS: return FileFailure::FolderNotWritable;
    case EISDIR: return FileFailure::TargetIsFolder;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileFailure::DiskFull;
    default: return FileFailure::WriteFailed;
    }
}

QString systemReason(int error)
{
    switch (error) {
    case ENAMETOOLONG: return QStringLiteral("o nome do arquivo é longo demais");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case EMFILE:
    case ENFILE: return QStringLiteral("há arquivos abertos demais");
    case EEXIST: return QStringLiteral("o arquivo já existe");
    default:
        // strerror() answers in the locale's encoding, hence fromLocal8Bit().
        return QStringLiteral("erro do sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString fileFailureMessage(FileFailure failure, const QString &file, const QString &detail)
{
    const QString shown = QDir::toNativeSeparators(file);
    // A bare name is resolved against the current directory, so the message gives a full path:
    // 'a.pdf' with /tmp current gives '/tmp'.
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    switch (failure) {
    case FileFailure::FolderMissing:
        // Both values go in through one arg() call, so a '%2' inside a file name is not taken for
        // a placeholder.
        return QStringLiteral("Não foi possível gravar o arquivo '%1': a pasta '%2' não existe.").arg(shown, folder);
    case FileFailure::FolderNotWritable:
        return QStringLiteral("Não foi possível gravar o arquivo '%1': não há permissão para gravar na pasta '%2'.")
            .arg(shown, folder);
    case FileFailure::TargetIsFolder:
        return QStringLiteral("Não foi possível gravar o arquivo '%1': já existe uma pasta com esse nome.").arg(shown);
    case FileFailure::DiskFull:
        return QStringLiteral("Não foi possível gravar o arquivo '%1': não há espaço livre no disco.").arg(shown);
    case FileFailure::WriteFailed:
        return QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(shown, detail);
    case FileFailure::Unsupported:
        return QStringLiteral("O formato do arquivo '%1' não é suportado; salve o relatório como %2.")
            .arg(QFileInfo(file).fileName(), detail);
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return QString();
}

void throwFileFailure(FileFailure failure, const QString &file, const QString &detail)
{
    throw Exception(fileFailureMessage(failure, file, detail));
}

} // namespace report
