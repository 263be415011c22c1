/*
 * Turns the raw tables of a module into a ModuleInfo value, and that value into labelled lines.
 * Reading copies strings and numbers into Qt types, and the lines are later formatted from those
 * copies alone, with no need of the module. The hasVersion flag links the two steps: it is set
 * only when a version record was given, and it decides whether the version lines are listed.
 */
#include "moduleinfo.h"

#include <vcl/packageinfo.h>

namespace host {

namespace {

// A null pointer becomes an empty string, so callers can pass optional table fields straight in.
QString text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The array has no count; a null pointer marks its end. A null array gives an empty list.
QStringList textList(const char *const *items)
{
    QStringList list;
    for (; items && *items; ++items)
        list.append(QString::fromUtf8(*items));
    return list;
}

QString versionNumber(const uint16_t (&parts)[4])
{
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

// Pads to four digits, so 0x416 gives "0416" and 0xC0A gives "0C0A". The formatting writes
// lowercase letters, hence the toUpper.
QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

ModuleInfo ModuleInfo::read(const QString &file, const PackageInfoTable *package, const VersionRecord *version)
{
    ModuleInfo info;
    info.file = file;
    if (package) {
        info.packageName = text(package->name);
        info.description = text(package->description);
        info.units = textList(package->units);
        info.requiredPackages = textList(package->requires_);
    }
    if (version) {
        // Blank texts alone could not tell an empty record from a missing one, so the flag records
        // that there was one.
        info.hasVersion = true;
        info.languageId = version->languageId;
        info.codePage = version->codePage;
        info.translation = text(version->translation);
        info.fileVersion = versionNumber(version->fileVersion);
        info.productVersion = versionNumber(version->productVersion);
        info.fileVersionText = text(version->fileVersionText);
        info.productVersionText = text(version->productVersionText);
        info.companyName = text(version->companyName);
        info.fileDescription = text(version->fileDescription);
        info.internalName = text(version->internalName);
        info.legalCopyright = text(version->legalCopyright);
        info.originalFilename = text(version->originalFilename);
        info.productName = text(version->productName);
        info.comments = text(version->comments);
    }
    return info;
}

QList<std::pair<QString, QString>> ModuleInfo::fields() const
{
    QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Arquivo"), file},
        {QStringLiteral("Pacote"), packageName},
        {QStringLiteral("Descrição"), description},
        {QStringLiteral("Unidades"), units.join(QStringLiteral(", "))},
        {QStringLiteral("Pacotes requeridos"), requiredPackages.join(QStringLiteral(", "))},
    };
    // Without a record, one line replaces the twelve below. Otherwise the defaults would show up
    // as language 0000 and code page 0.
    if (!hasVersion) {
        lines.append({QStringLiteral("Versão"), QStringLiteral("sem registro de versão")});
        return lines;
    }
    const auto withNumber = [](const QString &text, const QString &number) {
        return text.isEmpty() ? number : QStringLiteral("%1 (%2)").arg(text, number);
    };
    lines += {
        {QStringLiteral("Idioma"), QStringLiteral("%1 %2").arg(hex4(languageId), languageName(languageId))},
        {QStringLiteral("Página de código"), QString::number(codePage)},
        {QStringLiteral("Tradução"), translation},
        {QStringLiteral("Versão do arquivo"), withNumber(fileVersionText, fileVersion)},
        {QStringLiteral("Versão do produto"), withNumber(productVersionText, productVersion)},
        {QStringLiteral("Empresa"), companyName},
        {QStringLiteral("Descrição do arquivo"), fileDescription},
        {QStringLiteral("Nome interno"), internalName},
        {QStringLiteral("Direitos autorais"), legalCopyright},
        {QStringLiteral("Nome original do arquivo"), originalFilename},
        {QStringLiteral("Produto"), productName},
        {QStringLiteral("Comentários"), comments},
    };
    return lines;
}

// An identifier outside the table, such as 0x0407, gives "idioma 0407", which the about line shows
// after the number as "0407 idioma 0407".
QString languageName(quint16 languageId)
{
    switch (languageId) {
    case 0x0416: return QStringLiteral("Português (Brasil)");
    case 0x0816: return QStringLiteral("Português (Portugal)");
    case 0x0409: return QStringLiteral("Inglês (Estados Unidos)");
    case 0x0C0A: return QStringLiteral("Espanhol (Espanha)");
    default: return QStringLiteral("idioma %1").arg(hex4(languageId));
    }
}

} // namespace host
