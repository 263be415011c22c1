#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

struct PackageInfoTable;
struct VersionRecord;

namespace host {

// What a module tells about itself, copied out of its tables so that it outlives the module.
struct ModuleInfo
{
    QString file;
    QString packageName;
    QString description;
    QStringList units;
    QStringList requiredPackages;

    bool hasVersion = false;
    quint16 languageId = 0;
    quint16 codePage = 0;
    QString translation;
    QString fileVersion; // numeric, "5.9.12.0"
    QString productVersion;
    QString fileVersionText; // as the module writes it, "5.09.012"
    QString productVersionText;
    QString companyName;
    QString fileDescription;
    QString internalName;
    QString legalCopyright;
    QString originalFilename;
    QString productName;
    QString comments;

    // Either table may be missing; what is missing stays blank.
    static ModuleInfo read(const QString &file, const PackageInfoTable *package, const VersionRecord *version);

    // The lines the about dialog shows, label and value, in order.
    QList<std::pair<QString, QString>> fields() const;
};

// "Português (Brasil)" for 0x0416; the hexadecimal identifier for a language not in the table.
QString languageName(quint16 languageId);

} // namespace host
