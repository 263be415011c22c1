// The PDF the report writes itself: its pages look as Qt's own PDF writer drew them, its fonts
// are embedded subsets that keep every glyph a page uses (accented letters built of parts
// included), and a reader's text extraction gives back the texts that were laid out, whatever
// the laid-out-text cache held before.
#include "../../../bench/common/ctb443params.h"
#include <common/testapplication.h>

#include <QBuffer>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtEndian>
#include <QtTest>
#include <report/definition/report.h>
#include <report/engine/documenttext.h>
#include <report/engine/pagecanvas.h>
#include <report/engine/paintercanvas.h>
#include <report/engine/reportdocument.h>
#include <report/engine/reportfonts.h>
#include <report/engine/textpainter_p.h>
#include <report/output/pdfdocument_p.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <report/output/truetypesubset_p.h>
#include <vcl/params.h>

namespace {

// The whole Liberation Sans files installed here are the yardstick: for the size of the written
// PDF, for the glyphs of a subset, and as the tables that get cut short.
const QString kLiberation2 = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// Runs program to its end, waiting up to a minute, and gives back its standard output followed by
// its error output, so a failing check can show what the tool complained of.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    // A tool that crashed counts as -1, so a caller that asks for 0 does not take a crash for a
    // pass.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Page (1-based) of file as pdftoppm renders it in grey at dpi.
QImage renderPage(const QString &file, int page, int dpi)
{
    // With -singlefile pdftoppm adds only ".png" to the stem, without a page number of its own.
    // The number is put in here, so the pictures of a document's pages do not overwrite each
    // other.
    const QString stem = file + QStringLiteral("-page%1").arg(page);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), file, stem});
    // When no picture was written the image is null and stays null through the conversion. Callers
    // must look for that, or ask for dark pixels.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Pixels whose grey differs by more than a third of the scale; -1 for pictures of other sizes.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    // The third is 255 / 3 = 85: grey 255 against 170 is not counted, 255 against 169 is. Softer
    // differences, such as those of smoothed edges, pass. Two null images have the same size and
    // give 0, which is why callers do not rely on this count alone.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            count += qAbs(int(ra[x]) - int(rb[x])) > 85 ? 1 : 0;
    }
    return count;
}

// Counts the pixels in the darker half of the scale. It goes with differingPixels: two blank pages
// agree perfectly, so each comparison also asks for a least amount of ink.
int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            count += row[x] < 128 ? 1 : 0;
    }
    return count;
}

// The pages of document drawn by QPainter onto Qt's own PDF writer, as the report wrote them
// before it had a writer of its own.
bool writeWithQt(const report::ReportDocument &document, const QString &file)
{
    QPdfWriter pdf(file);
    // The resolution and the scale given to renderPage below belong together: 300 / 25.4 is about
    // 11.8 device pixels to a millimetre, so 210 mm come to about 2480 pixels. Changing one alone
    // would draw the page at another size than its paper.
    pdf.setResolution(300);
    const QSizeF mm = document.pageSizeMm();
    // QPageSize takes the upright size and the orientation turns it: a 297 x 210 page is passed as
    // 210 x 297 and then set to Landscape. Passing the wide size with Landscape would swap the
    // sides back. ExactMatch keeps the size given instead of a standard one close to it.
    pdf.setPageSize(QPageSize(mm.width() > mm.height() ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                              QPageSize::ExactMatch));
    pdf.setPageOrientation(mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With margins the painter's origin would move in from the corner of the paper, and every mark
    // would be shifted against our own page.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        // QPainter::begin has already opened the first page. A newPage before it would leave a
        // blank page in front and put every comparison one page out.
        if (page > 0)
            pdf.newPage();
        document.renderPage(page, &painter, 300 / 25.4);
    }
    return painter.end();
}

// One text drawn on a page of its own. The data rows fill it by position and leave out the
// trailing members, so the order of the members and their defaults are part of those rows. A width
// of 300 is one inch, 2000 about 169 mm.
struct Step
{
    QString text;
    int width = 0; // the box's, in device pixels at 300 dpi
    double points = 8;
    bool bold = false;
};

// What a page shows of step: the text, cut with an ellipsis when it does not fit its box.
QString shownText(const Step &step, const QFont &deviceFont)
{
    // The font must be the one made for the device, as the width is in device pixels too. A text
    // exactly as wide as its box counts as fitting.
    const QFontMetricsF metrics(deviceFont);
    return metrics.horizontalAdvance(step.text) <= step.width
        ? step.text
        : metrics.elidedText(step.text, Qt::ElideRight, step.width);
}

// Numbers in a TrueType file are stored high byte first. The caller sees to it that two bytes are
// there at the given place.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

// The table tag of a font file.
QByteArray tableOf(const QByteArray &font, const char *tag)
{
    // A font file begins with 12 bytes, the number of tables at byte 4, then one record of 16
    // bytes for each table: tag, checksum, offset, length. The third record (i = 2) starts at 12 +
    // 32 = 44, with its offset at 52 and its length at 56.
    const int count = u16(font, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (qstrncmp(font.constData() + record, tag, 4) == 0)
            return font.mid(qFromBigEndian<quint32>(font.constData() + record + 8),
                            qFromBigEndian<quint32>(font.constData() + record + 12));
    }
    return QByteArray();
}

// The length of glyph's outline in a font with long loca offsets.
quint32 outlineLength(const QByteArray &loca, quint32 glyph)
{
    // The loca table holds one offset more than there are glyphs, and a glyph's outline ends where
    // the next begins. For glyph 3 the offsets at bytes 16 and 12 are subtracted; equal offsets
    // mean a glyph without an outline.
    return qFromBigEndian<quint32>(loca.constData() + (glyph + 1) * 4)
        - qFromBigEndian<quint32>(loca.constData() + glyph * 4);
}

} // namespace

// Lets a test column carry the steps in a QVariant. It specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class tst_PdfWriter : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot before the others, which rely on the members it fills. Each _data
    // slot fills the table for the test of the same name, which then runs once per row.
    void initTestCase();
    void pagesLookAsQtsWriterDrewThem();
    void fontsAreEmbeddedSubsets();
    void textsComeBackAsLaidOut_data();
    void textsComeBackAsLaidOut();
    void textsLaidOutWhereDrawnLookAsQtDrawsThem();
    void facesOfOtherOutlinesAreDrawnAsShapes();
    void compositeGlyphsKeepTheirParts_data();
    void compositeGlyphsKeepTheirParts();
    void brokenFontTablesAreNamed_data();
    void brokenFontTablesAreNamed();

private:
    std::shared_ptr<report::ReportDocument> demoDocument();
    QString ours; // CTB443 on the demo data, written by our writer
    std::unique_ptr<TestApplication> app;
    std::unique_ptr<QTemporaryDir> out;
};

void tst_PdfWriter::initTestCase()
{
    // A skip or a failure in initTestCase keeps all the other tests from running, so they need not
    // look for the tools themselves.
    for (const char *tool : {"pdftoppm", "pdftotext", "pdffonts", "qpdf"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/pdfwriter-XXXXXX"));
    // Set before any document is laid out: ours and the one drawn by Qt are made at different
    // moments, and a time printed on their pages must not tell them apart.
    report::ReportDocument::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
    std::shared_ptr<report::ReportDocument> document = demoDocument();
    ours = out->filePath(QStringLiteral("ours.pdf"));
    report::ReportJob *job = report::startSave(document, ours, report::ReportAction::SaveAs, nullptr);
    // The spy has to be connected before control goes back to the event loop, or it could miss the
    // signal. The end of the job alone does not mean success, so its error text is read next.
    QSignalSpy finished(job, &report::ReportJob::finished);
    QVERIFY(finished.wait(60000));
    QVERIFY2(job->errorText().isEmpty(), qPrintable(job->errorText()));
    int code = -1;
    // qpdf exits with 0 only when it finds neither errors nor warnings, so a file that readers
    // would merely repair fails here as well.
    const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), ours}, &code);
    QVERIFY2(code == 0, qPrintable(check));
}

std::shared_ptr<report::ReportDocument> tst_PdfWriter::demoDocument()
{
    auto definition
        = std::shared_ptr<const TReport>(TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep")));
    TParams params;
    fillCtb443Params(*definition, QStringLiteral("01"), QDate(2026, 1, 1), QDate(2026, 6, 30), &params);
    auto document = report::ReportDocument::create(definition, params, QStringLiteral("Lançamentos — ação…"));
    // Layout goes in slices; the loop runs until layoutSome reports the end, so callers get a
    // document whose page count is final.
    while (!document->layoutSome(50)) {
    }
    return document;
}

void tst_PdfWriter::pagesLookAsQtsWriterDrewThem()
{
    // A second document from the same definition, parameters and fixed time as the one behind the
    // saved file, so any difference comes from the writers.
    std::shared_ptr<report::ReportDocument> document = demoDocument();
    const QString theirs = out->filePath(QStringLiteral("qt.pdf"));
    QVERIFY(writeWithQt(*document, theirs));
    // With a single page the step from one page to the next would go untested.
    QVERIFY(document->pageCount() > 1);
    for (int page = 1; page <= document->pageCount(); ++page) {
        const QImage a = renderPage(ours, page, 80), b = renderPage(theirs, page, 80);
        QVERIFY(!a.isNull() && !b.isNull());
        // The lower bound of 0 below catches the -1 for pages of different sizes, and the 1000
        // dark pixels catch two pages that agree because both are empty.
        const int differing = differingPixels(a, b);
        // A glyph a pixel apart at this resolution is some 30 pixels; a word in the wrong place
        // or in another face hundreds.
        QVERIFY2(
            differing >= 0 && differing <= 40 && darkPixels(a) > 1000,
            qPrintable(QStringLiteral("page %1: %2 pixels differ (see %3)").arg(page).arg(differing).arg(out->path())));
    }
    out->setAutoRemove(false);
}

void tst_PdfWriter::fontsAreEmbeddedSubsets()
{
    // pdffonts prints two heading lines before its list, so four lines stand for at least two
    // fonts; the loop below skips the headings with mid(2).
    const QStringList lines = run(QStringLiteral("pdffonts"), {ours}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(QLatin1Char('\n')))); // regular, bold, italic
    // Six capitals and a plus sign before the name mark a subset. The three "yes" are pdffonts'
    // columns for embedded, subset and a map back to Unicode, the last being what text extraction
    // lives on.
    static const QRegularExpression row(
        QStringLiteral("^[A-Z]{6}\\+LiberationSans\\S*\\s+CID TrueType\\s+Identity-H\\s+yes yes yes\\s"));
    for (const QString &line : lines.mid(2))
        QVERIFY2(row.match(line).hasMatch(), qPrintable(lines.join(QLatin1Char('\n'))));
    // The whole document must be smaller than one complete font file, which it could hardly be
    // with a full face embedded.
    QVERIFY(QFileInfo(ours).size() < QFileInfo(kLiberation2 + QStringLiteral("/LiberationSans-Regular.ttf")).size());
}

void tst_PdfWriter::textsComeBackAsLaidOut_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // At 8 points an em is 8 / 72 * 300, about 33 pixels, so the box of 300 holds some nine ems.
    // The 34 characters of the last text do not fit and must come back cut, with the ellipsis. The
    // words with fi and ffl must come back as separate letters.
    QTest::newRow("accents, the ellipsis and ligature-prone words")
        << QList<Step>{{QStringLiteral("Ação Conceição ÇÃÕÉ ü"), 2000},
                       {QStringLiteral("fluxo official fifo ffl"), 2000},
                       {QStringLiteral("Reticências … e travessão —"), 2000},
                       {QStringLiteral("Pagamento de fornecedores diversos"), 300}};
    // Liberation has no snowman: Qt draws it in a face found elsewhere, a run of its own.
    QTest::newRow("a character from another face") << QList<Step>{{QStringLiteral("Boneco ☃ de neve"), 2000},
                                                                  {QStringLiteral("Boneco ☃ de neve no telhado"), 300}};
    // A letter and its combining accent, which the font's composition may draw as one glyph.
    QTest::newRow("decomposed accents") << QList<Step>{
        {QStringLiteral("Ação Conceição").normalized(QString::NormalizationForm_D), 2000},
        {QStringLiteral("Ação").normalized(QString::NormalizationForm_D), 2000}};
    // Wide, narrow, wide, narrower: a layout kept for one width must not be reused for another,
    // neither the cut text in a wide box nor the whole one in a narrow box.
    QTest::newRow("the same text in boxes of other widths")
        << QList<Step>{{QStringLiteral("Honorários Contábeis do exercício"), 2000},
                       {QStringLiteral("Honorários Contábeis do exercício"), 250},
                       {QStringLiteral("Honorários Contábeis do exercício"), 2000},
                       {QStringLiteral("Honorários Contábeis do exercício"), 120}};
    // The last step repeats the first after another size and bold were drawn, so a kept layout
    // that ignored either would show in the extracted text or its cut.
    QTest::newRow("the same text in other sizes and bold")
        << QList<Step>{{QStringLiteral("Total da conta 4.1.01.002.0004"), 400, 8},
                       {QStringLiteral("Total da conta 4.1.01.002.0004"), 400, 12},
                       {QStringLiteral("Total da conta 4.1.01.002.0004"), 400, 8, true},
                       {QStringLiteral("Total da conta 4.1.01.002.0004"), 400, 8}};
}

// Draws each step on its own page of a PDF held in memory, notes what the page should show, and
// compares that page by page with what pdftotext reads.
void tst_PdfWriter::textsComeBackAsLaidOut()
{
    QFETCH(QList<Step>, steps);
    const report::ReportFonts fonts = report::ReportFonts::forFamily(QStringLiteral("Liberation Sans"));
    report::TextPainter text(fonts);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report::PdfDocument pdf(&buffer, QSizeF(210, 297), 300, 1);
    QStringList expected;
    // Twice over, so that the second time every text comes from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const Step &step : steps) {
            report::PageCanvas &canvas = pdf.beginPage();
            // The number names the face both for drawing and for text.font below, so the expected
            // ellipsis is worked out with the font that was drawn.
            const int face = text.face(canvas, step.points, step.bold, false);
            text.draw(canvas, QRectF(100, 100, step.width, 60), Qt::AlignLeft | Qt::AlignVCenter, step.text, face);
            pdf.endPage();
            expected.append(shownText(step, text.font(face)));
        }
    }
    // Comes after the last endPage and before the buffer is read, as it completes the file.
    QVERIFY(pdf.finish({QStringLiteral("t"), QString(), QString(), QDateTime()}).hasValue());
    const QString file = out->filePath(QStringLiteral("texts.pdf"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(buffer.data());
    // Closing flushes the data to disk; qpdf and pdftotext open the file by its name as separate
    // processes.
    written.close();
    int code = -1;
    const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &code);
    QVERIFY2(code == 0, qPrintable(check));
    // pdftotext ends each page with a form feed: "a\fb\f" splits into a, b and a rest. Since run
    // appends the error output, a warning from the tool lands in that rest and is dropped with it.
    QStringList pages = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).split(QLatin1Char('\f'));
    pages.removeLast(); // after the last page's form feed
    // The counts are compared first because a failed QCOMPARE leaves the test, so the loop does
    // not reach past the end of expected.
    QCOMPARE(pages.size(), expected.size());
    for (qsizetype i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i).trimmed(), expected.at(i));
}

void tst_PdfWriter::textsLaidOutWhereDrawnLookAsQtDrawsThem()
{
    // The rare texts (word-wrapped, several lines, a tab) are laid out where they are drawn: as
    // QPainter::drawText lays them out, line breaks, wrapping and alignment in the box included.
    const report::ReportFonts fonts = report::ReportFonts::forFamily(QStringLiteral("Liberation Sans"));
    struct Box
    {
        QRectF rect;
        int flags;
        QString text;
    };
    // All boxes share one A4 page, about 2480 x 3508 pixels at 300 dpi, and do not overlap, so
    // each error shows in its own spot. The last two differ only in TextExpandTabs: the same tab
    // is drawn with and without it.
    const QList<Box> boxes = {
        {QRectF(100, 100, 900, 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         QStringLiteral("Lançamentos sem centro de custo do exercício, conferidos pela contabilidade em dezembro")},
        {QRectF(1100, 100, 900, 400), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
         QStringLiteral("Observação: valores em reais, arredondados ao centavo")},
        {QRectF(100, 700, 1500, 300), Qt::AlignHCenter | Qt::AlignBottom,
         QStringLiteral("Primeira linha\nSegunda linha, mais longa")},
        {QRectF(100, 1100, 1500, 100), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Conta\t4.1.01.002.0004")},
        {QRectF(100, 1300, 1500, 100), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs,
         QStringLiteral("Conta\t4.1.01.002.0004")},
    };
    // The same calls go to both canvases, and each canvas is asked for its own device font, so the
    // comparison covers that conversion too.
    const auto drawAll = [&](report::PageCanvas &canvas) {
        const QFont font = canvas.deviceFont(fonts.font(10, false, false));
        for (const Box &box : boxes)
            canvas.drawText(box.rect, box.flags, box.text, font);
    };
    const QString theirs = out->filePath(QStringLiteral("rare-qt.pdf"));
    {
        // The braces matter: at their end the painter goes first and the writer after it, which
        // completes the file before pdftoppm reads it.
        QPdfWriter pdf(theirs);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        report::PainterCanvas canvas(&painter);
        drawAll(canvas);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The paper must match that of Qt's file, or the pictures differ in size and the comparison
    // gives -1.
    report::PdfDocument pdf(&buffer, QPageSize(QPageSize::A4).size(QPageSize::Millimeter), 300, 1);
    drawAll(pdf.beginPage());
    pdf.endPage();
    QVERIFY(pdf.finish({QStringLiteral("t"), QString(), QString(), QDateTime()}).hasValue());
    const QString oursFile = out->filePath(QStringLiteral("rare-ours.pdf"));
    QFile written(oursFile);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(buffer.data());
    written.close();
    const QImage a = renderPage(oursFile, 1, 80), b = renderPage(theirs, 1, 80);
    const int differing = differingPixels(a, b);
    QVERIFY2(differing >= 0 && differing <= 40 && darkPixels(a) > 500,
             qPrintable(QStringLiteral("%1 pixels differ (see %2)").arg(differing).arg(out->path())));
}

void tst_PdfWriter::facesOfOtherOutlinesAreDrawnAsShapes()
{
    // A face found for a character Liberation lacks may have outlines a TrueType subset cannot
    // hold (CFF, as Cantarell's): its glyphs come out as filled shapes, and the file is still
    // written whole.
    QFile source(QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"));
    if (!source.open(QIODevice::ReadOnly))
        QSKIP("fonts-cantarell is not installed: scripts/setup installs it");
    const QRawFont cantarell(source.readAll(), 60);
    QVERIFY(cantarell.isValid());
    // Makes sure the test is about the case it names: with a glyf table the face could be embedded
    // as a TrueType subset.
    QVERIFY(cantarell.fontTable("glyf").isEmpty());
    QGlyphRun glyphRun;
    glyphRun.setRawFont(cantarell);
    const QList<quint32> glyphs = cantarell.glyphIndexesForString(QStringLiteral("Ação"));
    glyphRun.setGlyphIndexes(glyphs);
    QList<QPointF> positions;
    qreal x = 0;
    // Each glyph starts where the advances before it end: advances of 40 and 30 put the first
    // three at 0, 40 and 70. The y is the ascent, so origin is the top of the line and not its
    // baseline.
    for (const QPointF &advance : cantarell.advancesForGlyphIndexes(glyphs)) {
        positions.append(QPointF(x, cantarell.ascent()));
        x += advance.x();
    }
    glyphRun.setPositions(positions);
    const QPointF origin(200, 200);

    const QString theirs = out->filePath(QStringLiteral("shapes-qt.pdf"));
    {
        QPdfWriter pdf(theirs);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        painter.drawGlyphRun(origin, glyphRun);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report::PdfDocument pdf(&buffer, QPageSize(QPageSize::A4).size(QPageSize::Millimeter), 300, 1);
    // The layout stays empty, so what is drawn can only come from the runs passed beside it, the
    // same glyphs at the same places as in Qt's file.
    QTextLayout unused;
    QList<QGlyphRun> runs{glyphRun};
    pdf.beginPage().drawTextLine(unused, origin, &runs);
    pdf.endPage();
    QVERIFY(pdf.finish({QStringLiteral("t"), QString(), QString(), QDateTime()}).hasValue());
    const QString oursFile = out->filePath(QStringLiteral("shapes-ours.pdf"));
    QFile written(oursFile);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(buffer.data());
    written.close();
    int code = -1;
    const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), oursFile}, &code);
    QVERIFY2(code == 0, qPrintable(check));
    const QImage a = renderPage(oursFile, 1, 80), b = renderPage(theirs, 1, 80);
    // Four letters of 60 pixels at 300 dpi come out about 60 * 80 / 300 = 16 pixels high, hence
    // the lower demand of 100 dark pixels.
    const int differing = differingPixels(a, b);
    QVERIFY2(
        differing >= 0 && differing <= 40 && darkPixels(a) > 100,
        qPrintable(
            QStringLiteral("%1 pixels differ, %2 dark (see %3)").arg(differing).arg(darkPixels(a)).arg(out->path())));
}

void tst_PdfWriter::compositeGlyphsKeepTheirParts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("characters");
    QTest::newRow("cedilla and tilde, regular") << QStringLiteral("LiberationSans-Regular.ttf") << QStringLiteral("Çã");
    QTest::newRow("acute and circumflex, bold") << QStringLiteral("LiberationSans-Bold.ttf") << QStringLiteral("éÔ");
}

void tst_PdfWriter::compositeGlyphsKeepTheirParts()
{
    QFETCH(QString, file);
    QFETCH(QString, characters);
    QFile source(kLiberation2 + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly))
        QSKIP("fonts-liberation2 is not installed");
    // The whole font and the subset are loaded at the same size, 100 pixels, or their bounds could
    // not be compared.
    const QRawFont original(source.readAll(), 100);
    QVERIFY(original.isValid());
    QList<quint16> used;
    for (const quint32 glyph : original.glyphIndexesForString(characters))
        used.append(quint16(glyph));
    // Only the accented letters are asked for. The base letters and accents they are built of are
    // not in the list, so the subset has to find and keep them itself.
    const vcl::Result<QByteArray> subset
        = report::truetype::subset([&](const char *tag) { return original.fontTable(tag); }, used);
    QVERIFY2(subset.hasValue(), qPrintable(subset.error()));
    QVERIFY(subset->size() < original.fontTable("glyf").size() / 10);
    // Each glyph comes out of the subset with the outline it has in the whole font.
    const QRawFont kept(*subset, 100);
    QVERIFY(kept.isValid());
    // Glyphs are looked up in the subset by their numbers in the whole font, so the test also
    // holds the subset to keeping that numbering.
    for (const quint16 glyph : used) {
        const QRectF bounds = original.pathForGlyph(glyph).boundingRect();
        // Without this, a glyph empty in both fonts would pass as equal.
        QVERIFY(!bounds.isEmpty());
        // A lost part changes the bounds: without its cedilla, Ç would no longer reach as far
        // below the baseline.
        QCOMPARE(kept.pathForGlyph(glyph).boundingRect(), bounds);
    }
    // A glyph no page used is left out.
    const quint32 unused = original.glyphIndexesForString(QStringLiteral("x")).first();
    // A glyph left out keeps its place in loca, with length 0, so the numbers of the glyphs after
    // it do not shift. Reading it this way relies on the subset having long offsets.
    QCOMPARE(outlineLength(tableOf(*subset, "loca"), unused), 0u);
}

void tst_PdfWriter::brokenFontTablesAreNamed_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("keep"); // bytes of the table left
    QTest::addColumn<QString>("named");
    // A keep of 0 leaves an empty table, which stands for a missing one.
    QTest::newRow("no head") << QByteArray("head") << 0 << QStringLiteral("head");
    // The first four bytes of maxp are its version and the number of glyphs follows, so this cut
    // takes away just that number.
    QTest::newRow("maxp cut short") << QByteArray("maxp") << 4 << QStringLiteral("maxp");
    QTest::newRow("hmtx shorter than its metrics") << QByteArray("hmtx") << 100 << QStringLiteral("hmtx");
    QTest::newRow("loca shorter than the glyphs") << QByteArray("loca") << 100 << QStringLiteral("loca");
    // Here loca itself is whole and glyf is cut, yet the error must name loca, whose offsets now
    // lead past the end of the outlines.
    QTest::newRow("loca pointing past glyf") << QByteArray("glyf") << 1000 << QStringLiteral("loca");
}

void tst_PdfWriter::brokenFontTablesAreNamed()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, keep);
    QFETCH(QString, named);
    QFile source(kLiberation2 + QStringLiteral("/LiberationSans-Regular.ttf"));
    if (!source.open(QIODevice::ReadOnly))
        QSKIP("fonts-liberation2 is not installed");
    const QRawFont font(source.readAll(), 100);
    // Stands in for the font's tables: the one under test is cut to its first keep bytes and the
    // others pass whole, so only that cut can cause the error.
    const auto table = [&](const char *name) {
        const QByteArray data = font.fontTable(name);
        return tag == name ? data.left(keep) : data;
    };
    const vcl::Result<QByteArray> subset = report::truetype::subset(table, {36, 68});
    QVERIFY(!subset.hasValue());
    // The whole message is compared, so a change to its wording has to be made here as well.
    QCOMPARE(subset.error(), QStringLiteral("a tabela %1 da fonte está ausente ou danificada").arg(named));
}

QTEST_MAIN(tst_PdfWriter)
#include "tst_pdfwriter.moc"
