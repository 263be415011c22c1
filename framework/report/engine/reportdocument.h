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

class PageCanvas;
class PageComposer;
class QueryRun;

// A report being laid out from its query: rows are read forward-only and spilled to a
// temporary file, pages are counted as they fill, and each page keeps only where it starts, so
// that any page can be drawn again without holding the result in memory.
class ReportDocument : public QObject
{
    Q_OBJECT
public:
    ~ReportDocument() override;

    // Starts the report's query (and its lookups) with the values in params on a thread and a
    // connection of their own, and returns at once; the layout raises what the database says
    // ("Não foi possível consultar o banco de dados: …"). Raises EDefinitionError when the
    // report names no query. title: what the pages show as the title (the report's own when
    // empty). The query stops when the document goes.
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
    // The database has taken the query: its columns are known and the layout has begun.
    bool hasStarted() const;
    // The layout waits for the database (the query is starting, or the next row is not there).
    bool isWaiting() const;

    // Lays out more rows for about budgetMs milliseconds, or until the rows read so far are
    // laid out; true once the layout is complete. Raises what ended the query when it failed
    // (EDatabaseError, ETempFileError) or was cancelled.
    bool layoutSome(int budgetMs);
    // Stops the query: the database's work ends, and the layout stays where it is.
    void cancelReading();
    // Draws page index (0-based, below pageCount()) on painter, whose device has dotsPerMm
    // device pixels per millimetre, the page's top-left corner at the painter's origin.
    void renderPage(int index, QPainter *painter, double dotsPerMm) const;
    // The same onto canvas (a PDF page).
    void renderPage(int index, PageCanvas &canvas, double dotsPerMm) const;

    // Cancels every report query still running and waits until the database has let go of
    // them (a database about to be closed or removed); false when one did not end in time.
    static bool endAllQueries(int timeoutMs);
    // Report queries whose database work has not ended yet (their threads still run).
    static int runningQueries();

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
    std::unique_ptr<TParams> m_params;
    std::shared_ptr<QueryRun> m_rows;
    std::unique_ptr<PageComposer> m_composer;
    QString m_title;
    QDateTime m_now;
};

} // namespace report
