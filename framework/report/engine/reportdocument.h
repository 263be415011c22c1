#pragma once

#include "documenttext.h"

#include <QDateTime>
#include <QObject>
#include <QSizeF>
#include <memory>

class QPainter;
class TParams;
class TReport;

namespace report {

class PageComposer;

// A report being laid out from its query: rows are read forward-only and spilled to a
// temporary file, pages are counted as they fill, and each page keeps only where it starts, so
// that any page can be drawn again without holding the result in memory.
class ReportDocument : public QObject
{
    Q_OBJECT
public:
    ~ReportDocument() override;

    // Runs the report's query (and its lookups) with the values in params. Raises
    // EDatabaseError ("Não foi possível consultar o banco de dados: …") when the database
    // refuses it. title: what the pages show as the title (the report's own when empty).
    static std::shared_ptr<ReportDocument> create(std::shared_ptr<const TReport> report, const TParams &params,
                                                  const QString &title = QString());

    const TReport &definition() const { return *m_report; }
    QString title() const { return m_title; }
    // The title, author and subject a document file records.
    DocumentInfo documentInfo() const;
    // The paper in millimetres, oriented.
    QSizeF pageSizeMm() const;
    // Pages laid out so far; the last one is complete only once isComplete().
    int pageCount() const;
    // Rows read so far.
    int rowCount() const;
    // The whole result has been read and laid out.
    bool isComplete() const;

    // Lays out more rows for about budgetMs milliseconds; true once the layout is complete.
    // Raises EDatabaseError when the fetch fails.
    bool layoutSome(int budgetMs);
    // Draws page index (0-based, below pageCount()) on painter, whose device has dotsPerMm
    // device pixels per millimetre, the page's top-left corner at the painter's origin.
    void renderPage(int index, QPainter *painter, double dotsPerMm) const;

    // The moment of emission the pages show (the clock, unless a test fixed it).
    static void setFixedNow(const QDateTime &now);
    // That moment, for every output of a report run now.
    static QDateTime emissionTime();

signals:
    // More pages were laid out, or the layout completed.
    void pagesChanged();

private:
    ReportDocument();

    std::shared_ptr<const TReport> m_report;
    std::unique_ptr<PageComposer> m_composer;
    QString m_title;
};

} // namespace report
