#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace report {

// The faces a report draws with, read from the font files of the package the application
// depends on (fonts-liberation2: Liberation 2) and known under a family name of their own, so
// that the pages look the same whatever other fonts of the same name are installed and
// whatever fontconfig would prefer.
class ReportFonts
{
public:
    // The faces of family, a report's FontName. Raises Exception with a Portuguese message
    // naming the file and the package when the family is none of ours, or a file of it is
    // missing or no font of the expected version.
    static ReportFonts forFamily(const QString &family);

    // The families a report may name.
    static QStringList families();
    // The folders searched for the files, in order.
    static QStringList folders();
    // Tests point the search at a folder of their own; empty restores the package's folders.
    static void setFolderOverride(const QString &dir);

    QString family() const { return m_family; }
    // The face in this style and size, hinting off so that text advances are the files' own on
    // every device.
    QFont font(double pointSize, bool bold, bool italic) const;

private:
    explicit ReportFonts(QString family)
        : m_family(std::move(family))
    {
    }

    QString m_family; // the private family name
};

} // namespace report
