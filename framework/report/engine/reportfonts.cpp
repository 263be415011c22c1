/*
 * Loads the Liberation font files into Qt under private family names, so that a QFont asking for
 * such a name gets these files and not an installed font. forFamily() matches the requested name
 * against the known families and looks in a registry shared by the process. On a miss it reads the
 * four styles, checks their version, renames them in memory and registers them. One mutex guards
 * both the registry and the folder override, and a family stays registered under its name for
 * later calls.
 */
#include "reportfonts.h"

#include "truetypefile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <vcl/vclexception.h>

namespace report {

namespace {

// The package whose files the pages are drawn with, and the major version its files carry. On
// Debian 12 fonts-liberation2 installs them in liberation2/; later releases ship the same
// version as fonts-liberation in liberation/, where Debian 12 keeps the older 1.07.
const QString kPackage = QStringLiteral("fonts-liberation2");
constexpr int kMajorVersion = 2;
const QStringList kFolders
    = {QStringLiteral("/usr/share/fonts/truetype/liberation2"), QStringLiteral("/usr/share/fonts/truetype/liberation")};

struct Family
{
    QString name;     // as a definition names it
    QString fileStem; // LiberationSans -> LiberationSans-Bold.ttf
};

const QList<Family> &knownFamilies()
{
    static const QList<Family> families = {
        {QStringLiteral("Liberation Sans"), QStringLiteral("LiberationSans")},
        {QStringLiteral("Liberation Serif"), QStringLiteral("LiberationSerif")},
        {QStringLiteral("Liberation Mono"), QStringLiteral("LiberationMono")},
    };
    return families;
}

struct Style
{
    QString file; // the file's suffix
    QString name; // the style in the full name
};

// The two names differ only for the last style: the file is called BoldItalic, while the full name
// has a space.
const Style kStyles[] = {{QStringLiteral("Regular"), QStringLiteral("Regular")},
                         {QStringLiteral("Bold"), QStringLiteral("Bold")},
                         {QStringLiteral("Italic"), QStringLiteral("Italic")},
                         {QStringLiteral("BoldItalic"), QStringLiteral("Bold Italic")}};

// Not recursive: a function that holds it must not call folders() or setFolderOverride(), which
// lock it themselves.
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &folderOverride()
{
    static QString dir;
    return dir;
}

// Private family names already registered, by family and folder.
QHash<QString, QString> &registered()
{
    static QHash<QString, QString> names;
    return names;
}

// The file of one style: the first of the folders holding it in the expected version.
QString findFile(const QString &fileName, const QStringList &folders, QByteArray *data)
{
    // A folder without the file, or with another major version of it, is passed over, but a file
    // whose revision cannot be read ends the search with an error at once. With version 1.07 in
    // the first folder and 2.1 in the second, the second path is returned.
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        *data = file.readAll();
        const std::optional<double> revision = truetype::fontRevision(*data);
        // The cast drops the fraction, so any 2.x revision passes. *data then holds this very
        // file, as each folder's read replaces the one before.
        if (revision && int(*revision) == kMajorVersion)
            return path;
        if (!revision)
            throw Exception(QStringLiteral("O arquivo '%1' não é um arquivo de fonte válido; reinstale o pacote %2.")
                                .arg(QDir::toNativeSeparators(path), kPackage));
    }
    throw Exception(
        QStringLiteral("O arquivo de fonte '%1' (versão %2 do pacote %3), de que o relatório precisa, não foi "
                       "encontrado em %4. Instale o pacote %3.")
            .arg(fileName)
            .arg(kMajorVersion)
            .arg(kPackage, folders.join(QStringLiteral(", "))));
}

// Returns the private family name shared by the four styles. The caller holds registryMutex() and
// picks a serial that no earlier registration of this family has used.
QString registerFamily(const Family &family, const QStringList &folders, int serial)
{
    // Serial 0 gives the plain name; serial 1 adds " 2", serial 2 adds " 3".
    const QString name = QStringLiteral("Contabil %1%2")
                             .arg(family.name, serial > 0 ? QStringLiteral(" %1").arg(serial + 1) : QString());
    // Every file is checked before any is registered, so that a missing one leaves nothing half
    // loaded.
    QList<QByteArray> faces;
    QStringList paths;
    for (const Style &style : kStyles) {
        QByteArray data;
        const QString path = findFile(QStringLiteral("%1-%2.ttf").arg(family.fileStem, style.file), folders, &data);
        // The four styles get the same family name, so that bold and italic select among them, and
        // each gets a full name of its own. An empty result means the data could not be renamed.
        QByteArray renamed = truetype::withFamilyName(data, name, QStringLiteral("%1 %2").arg(name, style.name));
        if (renamed.isEmpty())
            throw Exception(QStringLiteral("O arquivo '%1' não é um arquivo de fonte válido; reinstale o pacote %2.")
                                .arg(QDir::toNativeSeparators(path), kPackage));
        faces.append(std::move(renamed));
        paths.append(path);
    }
    for (qsizetype i = 0; i < faces.size(); ++i) {
        const int id = QFontDatabase::addApplicationFontFromData(faces.at(i));
        // The name is checked as well as the id, because QFont silently substitutes another font
        // for a family it does not know, and the pages would then be drawn with the wrong widths.
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(name))
            throw Exception(QStringLiteral("Não foi possível carregar o arquivo de fonte '%1'.")
                                .arg(QDir::toNativeSeparators(paths.at(i))));
    }
    return name;
}

} // namespace

QStringList ReportFonts::families()
{
    QStringList names;
    for (const Family &family : knownFamilies())
        names.append(family.name);
    return names;
}

QStringList ReportFonts::folders()
{
    QMutexLocker lock(&registryMutex());
    // An override replaces both package folders; it is not searched in addition to them.
    return folderOverride().isEmpty() ? kFolders : QStringList{folderOverride()};
}

void ReportFonts::setFolderOverride(const QString &dir)
{
    QMutexLocker lock(&registryMutex());
    folderOverride() = dir;
}

ReportFonts ReportFonts::forFamily(const QString &family)
{
    // Called before the lock below, since folders() takes the same mutex and a second lock on this
    // thread would deadlock.
    const QStringList searched = folders();
    const Family *known = nullptr;
    // Case and surrounding blanks do not matter: " liberation sans " finds Liberation Sans.
    for (const Family &candidate : knownFamilies())
        if (candidate.name.compare(family.trimmed(), Qt::CaseInsensitive) == 0)
            known = &candidate;
    if (!known)
        throw Exception(QStringLiteral("A fonte '%1' do relatório não é uma das fontes do aplicativo (%2).")
                            .arg(family, families().join(QStringLiteral(", "))));
    QMutexLocker lock(&registryMutex());
    // Built from the table's spelling, so that variants of the requested name share one entry. The
    // newline after the name keeps the prefix test below from matching a longer family name.
    const QString key = known->name + QLatin1Char('\n') + searched.join(QLatin1Char('\n'));
    auto it = registered().constFind(key);
    if (it != registered().constEnd())
        return ReportFonts(*it);
    // Counts the folder sets this family is already registered from. After the package's folders,
    // a first override gets serial 1 and so a name ending in " 2".
    int serial = 0; // the same family from another folder (a test's) needs a name of its own
    for (auto other = registered().constBegin(); other != registered().constEnd(); ++other)
        serial += other.key().startsWith(known->name + QLatin1Char('\n')) ? 1 : 0;
    // Still under the lock, so that two threads asking for a new family cannot both register it.
    // If this raises, no entry is stored and the next call tries again.
    const QString name = registerFamily(*known, searched, serial);
    registered().insert(key, name);
    return ReportFonts(name);
}

QFont ReportFonts::font(double pointSize, bool bold, bool italic) const
{
    QFont font(m_family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace report
