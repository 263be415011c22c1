/*
 * Assembles a PDF from drawn pages, writing each one out as it ends and keeping only its object
 * number. Pages name their parent and resources by numbers reserved in the constructor, while
 * those objects are written in finish(), once the pages and glyphs used are known. The order is
 * beginPage() and endPage() for each page, then finish() once. One canvas and one font set serve
 * the whole document.
 */
#include "pdfdocument_p.h"

#include "pdfcanvas_p.h"
#include "pdffile_p.h"
#include "pdffontset_p.h"
#include "pdfmeasuredevice_p.h"
#include "pdfsyntax_p.h"

#include <report/engine/documenttext.h>

namespace report {

namespace {

// A point is 1/72 inch: 210 mm comes to about 595.276 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

} // namespace

// The members' declaration order matters: the font set refers to the file, and the canvas to the
// device and the font set. The device's size is in whole pixels, so 210 mm at 300 dpi is 2480.
PdfDocument::PdfDocument(QIODevice *out, QSizeF pageMm, int dpi, int compression)
    : m_pagePoints(pageMm * kPointsPerMm)
    , m_dpi(dpi)
    , m_file(std::make_unique<PdfFile>(out, compression))
    , m_device(std::make_unique<PdfMeasureDevice>(
          dpi, QSize(qRound(pageMm.width() * dpi / 25.4), qRound(pageMm.height() * dpi / 25.4))))
    , m_fonts(std::make_unique<PdfFontSet>(*m_file))
    , m_canvas(std::make_unique<PdfCanvas>(*m_device, m_pagePoints, *m_fonts))
{
    m_catalog = m_file->reserve();
    m_pages = m_file->reserve();
    m_resources = m_file->reserve();
    // Built once, as it is the same for all pages. It starts with a space because endPage()
    // appends it right after the content reference.
    m_pageDictionary = " /Parent ";
    pdf::appendInteger(m_pageDictionary, m_pages);
    m_pageDictionary += " 0 R /MediaBox [0 0 ";
    pdf::appendNumber(m_pageDictionary, m_pagePoints.width(), 3);
    m_pageDictionary += ' ';
    pdf::appendNumber(m_pageDictionary, m_pagePoints.height(), 3);
    m_pageDictionary += "] /Resources ";
    pdf::appendInteger(m_pageDictionary, m_resources);
    m_pageDictionary += " 0 R >>";
}

PdfDocument::~PdfDocument() = default;

double PdfDocument::dotsPerMm() const
{
    return m_dpi / 25.4;
}

PageCanvas &PdfDocument::beginPage()
{
    m_canvas->begin();
    return *m_canvas;
}

void PdfDocument::endPage()
{
    const int content = m_file->reserve();
    // The canvas returns a reference to its own buffer, which the next begin() clears, so the
    // content is written here at once.
    m_file->writeStream(content, QByteArray(), m_canvas->finish());
    const int page = m_file->reserve();
    QByteArray body = "<< /Type /Page /Contents ";
    pdf::appendInteger(body, content);
    body += " 0 R";
    body += m_pageDictionary;
    m_file->writeObject(page, body);
    m_pageObjects.append(page);
}

QByteArray PdfDocument::infoDictionary(const DocumentInfo &info) const
{
    QByteArray body = "<< /Title " + pdf::textString(info.title);
    // Empty author and subject are left out, as is an invalid date; the title entry is written
    // even when empty.
    if (!info.author.isEmpty())
        body += " /Author " + pdf::textString(info.author);
    if (!info.subject.isEmpty())
        body += " /Subject " + pdf::textString(info.subject);
    body += " /Creator (Contabil) /Producer (Contabil)";
    if (info.created.isValid())
        body += " /CreationDate " + pdf::dateString(info.created);
    body += " >>";
    return body;
}

vcl::Result<> PdfDocument::finish(const DocumentInfo &info)
{
    // The fonts come first because resources() is asked for only after they are written. A failure
    // returns before the page tree and cross-reference table exist, so the caller must discard the
    // output.
    const vcl::Result<> fonts = m_fonts->write();
    if (!fonts)
        return vcl::ResultError(QStringLiteral("as fontes não puderam ser gravadas (%1)").arg(fonts.error()));
    m_file->writeObject(m_resources, m_fonts->resources());
    QByteArray kids = "<< /Type /Pages /Count ";
    pdf::appendInteger(kids, m_pageObjects.size());
    kids += " /Kids [";
    for (qsizetype i = 0; i < m_pageObjects.size(); ++i) {
        // Pages 0, 16, 32 and so on start a new line; PDF treats either separator as white space.
        kids += (i % 16 == 0) ? '\n' : ' ';
        pdf::appendInteger(kids, m_pageObjects.at(i));
        kids += " 0 R";
    }
    kids += "\n] >>";
    m_file->writeObject(m_pages, kids);
    QByteArray catalog = "<< /Type /Catalog /Pages ";
    pdf::appendInteger(catalog, m_pages);
    catalog += " 0 R >>";
    m_file->writeObject(m_catalog, catalog);
    const int infoObject = m_file->reserve();
    m_file->writeObject(infoObject, infoDictionary(info));
    // Must come last: the cross-reference table records the offsets of objects already written,
    // and one still unwritten would be listed as free.
    m_file->finish(m_catalog, infoObject);
    return vcl::ResultOk;
}

} // namespace report
