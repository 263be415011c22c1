#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <memory>
#include <vcl/result.h>

class QIODevice;

namespace report {

struct DocumentInfo;
class PageCanvas;
class PdfCanvas;
class PdfFile;
class PdfFontSet;
class PdfMeasureDevice;

// A PDF file written page after page to a device: each page's content deflated as soon as it
// is drawn, the fonts (subsets of the glyphs used), the page tree, the document's title,
// author, subject, creator and date, and the cross-reference table at the end.
class PdfDocument
{
public:
    // pageMm: every page's size, oriented; dpi: the resolution the pages are drawn and their
    // texts laid out for; compression: the deflate level (1..9).
    PdfDocument(QIODevice *out, QSizeF pageMm, int dpi, int compression);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    double dotsPerMm() const;
    // A new page to draw on, until endPage().
    PageCanvas &beginPage();
    void endPage();
    // Writes what follows the pages: the file is complete. A Portuguese reason when a font
    // could not be written.
    vcl::Result<> finish(const DocumentInfo &info);

private:
    QByteArray infoDictionary(const DocumentInfo &info) const;

    QSizeF m_pagePoints;
    int m_dpi;
    std::unique_ptr<PdfFile> m_file;
    std::unique_ptr<PdfMeasureDevice> m_device;
    std::unique_ptr<PdfFontSet> m_fonts;
    std::unique_ptr<PdfCanvas> m_canvas;
    int m_catalog = 0, m_pages = 0, m_resources = 0;
    QList<int> m_pageObjects;
    QByteArray m_pageDictionary; // what every page's dictionary says after its /Contents
};

} // namespace report
