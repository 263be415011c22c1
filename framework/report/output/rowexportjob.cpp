/*
 * Exports a report's query rows to a CSV or HTML file without laying out pages. Successive calls
 * of runSlice() start the query, wait until the database has taken it, open the file and write the
 * headings, then write rows until the end, where commit() puts the file in place. Errors are
 * thrown out of runSlice(), and the base class then calls abandon(), which drops the query and the
 * unfinished file. m_run and m_saveFile, null or set, tell which stage the job is in.
 */
#include "rowexportjob_p.h"

#include "reportobserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportquery.h>
#include <report/engine/elementtext.h>
#include <report/engine/reportcontext.h>
#include <report/engine/queryrun_p.h>
#include <report/engine/reportformat.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

constexpr int kSliceMs = 30;

const TReportBand *bandOf(const TReport &report, TReportBand::TBandType type)
{
    for (const TReportBand *band : report.bands())
        if (band->bandType() == type)
            return band;
    return nullptr;
}

// A field's own export heading, else the caption above it: the page header's label that
// shares most of its width.
QString headingOf(const TReport &report, const TReportDBText &field)
{
    if (!field.exportHeading().isEmpty())
        return field.exportHeading();
    // The data field's name stays as the heading when there is no page header or no label in it
    // overlaps the field.
    QString best = field.dataField();
    double overlap = 0;
    const TReportBand *header = bandOf(report, TReportBand::rbPageHeader);
    if (!header)
        return best;
    const QRectF r = field.rect();
    for (const TReportElement *element : header->elements()) {
        const auto *label = qobject_cast<const TReportLabel *>(element);
        if (!label)
            continue;
        const QRectF l = label->rect();
        // Horizontal overlap only: for a field from 10 to 50, a label from 0 to 20 shares 10 and
        // one from 18 to 60 shares 32, so the second wins. Labels beside the field give zero or
        // less and are passed over; on a tie the first label stays.
        const double shared = std::min(r.right(), l.right()) - std::max(r.left(), l.left());
        if (shared > overlap) {
            overlap = shared;
            best = label->caption();
        }
    }
    return best;
}

// Quotes a value only when it holds a separator, a quote or a line break, doubling the quotes
// inside: a;"b" becomes "a;""b""".
QString csvField(QString text)
{
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

// The title falls back to the report's own, read through m_report because the parameter has been
// moved from; m_report must therefore be declared before m_title in the class.
RowExportJob::RowExportJob(std::shared_ptr<const TReport> report, const TParams &params, const QString &title,
                           const QString &file, Format format, ReportAction action, QWidget *window)
    : ReportJob(window, nullptr)
    , m_report(std::move(report))
    , m_params(std::make_unique<TParams>())
    , m_title(title.isEmpty() ? m_report->title() : title)
    , m_file(file)
    , m_format(format)
    , m_action(action)
{
    m_params->Assign(params);
}

RowExportJob::~RowExportJob() = default;

QString RowExportJob::progressText() const
{
    if (!m_saveFile)
        return QStringLiteral("Consultando o banco de dados...");
    return QStringLiteral("Gravando os lançamentos: %1 linhas...")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_rows));
}

bool RowExportJob::runSlice()
{
    if (!m_run) {
        startQuery();
        return false;
    }
    // Cleared on each slice and set again only where rows or the query's start are still awaited.
    m_waiting = false;
    if (!m_saveFile) {
        // The file is made once the database has taken the query, so that a refusal leaves none.
        m_run->raiseIfEnded();
        if (!m_run->hasStarted()) {
            m_waiting = true;
            return false;
        }
        open();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QVector<QVariant> row;
    QStringList cells;
    // The clock is checked between rows, so a slice can overrun by the time one row takes.
    while (clock.elapsed() < kSliceMs) {
        qint64 next = 0;
        const QueryRun::Fetch fetched = m_run->read(m_nextRow, &row, &next);
        // The row position is left as it was, so the next slice asks for the same row again.
        if (fetched == QueryRun::Fetch::Later) {
            m_waiting = true;
            return false;
        }
        if (fetched == QueryRun::Fetch::End) {
            commit();
            return true;
        }
        m_nextRow = next;
        cells.clear();
        for (int i = 0; i < m_fields.size(); ++i) {
            const int column = m_columns.at(i);
            ReportContext context;
            context.columns = &m_queryColumns;
            context.row = &row;
            context.params = m_params.get();
            // A field whose column the query does not return has index -1 and gives an empty cell,
            // which keeps the cells in line with the headings.
            cells.append(column >= 0 ? elementText(*m_fields.at(i), context) : QString());
        }
        writeRow(cells, false);
        ++m_rows;
    }
    return false;
}

void RowExportJob::startQuery()
{
    // Checked before the run starts, so a report without a query fails with a message and no file
    // is created.
    const TReportQuery *query = m_report->dataSet();
    if (!query)
        throw EDefinitionError(QStringLiteral("%1: o relatório não tem consulta (DataSet)").arg(m_report->Name()));
    m_run = QueryRun::start(m_report, *m_params);
}

// Needs a started run, since the columns come from it. Builds m_fields, m_columns and m_numeric as
// parallel lists: index i means the same output column in all three, so the fields must be sorted
// before the other two are filled.
void RowExportJob::open()
{
    if (const TReportBand *detail = bandOf(*m_report, TReportBand::rbDetail)) {
        for (const TReportElement *element : detail->elements())
            if (const auto *field = qobject_cast<const TReportDBText *>(element); field && field->lookupQuery().isEmpty())
                m_fields.append(field);
    }
    // Columns follow the fields' left edges on the page; fields with the same left edge keep their
    // order in the band.
    std::stable_sort(m_fields.begin(), m_fields.end(),
                     [](const TReportDBText *a, const TReportDBText *b) { return a->rect().left() < b->rect().left(); });
    m_queryColumns = m_run->columns();
    for (const TReportDBText *field : m_fields) {
        // Looked up by the upper-cased name, with -1 for a column that is not found.
        m_columns.append(m_queryColumns.value(field->dataField().toUpper(), -1));
        m_numeric.append(field->alignment() == TReportElement::taRightJustify);
    }

    // QSaveFile writes to a temporary file, so an existing file of this name stays untouched until
    // commit() succeeds.
    m_saveFile = std::make_unique<QSaveFile>(m_file);
    if (!m_saveFile->open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1': %2")
                            .arg(QDir::toNativeSeparators(m_file), m_saveFile->errorString()));
    QStringList headings;
    for (const TReportDBText *field : m_fields)
        headings.append(headingOf(*m_report, *field));
    if (m_format == Format::Csv) {
        writeText(QStringLiteral("\uFEFF")); // spreadsheets take the file as UTF-8
    } else {
        writeText(QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                 "<style>body{font-family:sans-serif;font-size:10pt}table{border-collapse:collapse}"
                                 "th,td{border:1px solid #bbb;padding:2px 6px}th{background:#eee}td.n{text-align:right;white-space:nowrap}</style>\n"
                                 "</head>\n<body>\n<h1>%1</h1>\n<table>\n")
                      .arg(m_title.toHtmlEscaped()));
    }
    writeRow(headings, true);
}

// Writes one line or table row. The header flag matters only for HTML, where it selects th cells;
// m_numeric is read only for data cells, which must match m_fields in number.
void RowExportJob::writeRow(const QStringList &cells, bool header)
{
    QString line;
    if (m_format == Format::Csv) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(';');
            line += csvField(cells.at(i));
        }
        line += QLatin1String("\r\n");
    } else {
        line = QStringLiteral("<tr>");
        for (int i = 0; i < cells.size(); ++i) {
            if (header)
                line += QStringLiteral("<th>%1</th>").arg(cells.at(i).toHtmlEscaped());
            else
                line += QStringLiteral("<td%1>%2</td>").arg(m_numeric.at(i) ? QStringLiteral(" class=\"n\"") : QString(),
                                                            cells.at(i).toHtmlEscaped());
        }
        line += QLatin1String("</tr>\n");
    }
    writeText(line);
}

void RowExportJob::writeText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Compared in bytes, not characters, as "é" takes two bytes in UTF-8. Writes are buffered, so
    // a full disk may show only at commit.
    if (m_saveFile->write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1': %2")
                            .arg(QDir::toNativeSeparators(m_file), m_saveFile->errorString()));
}

void RowExportJob::commit()
{
    // The closing tags and the row count can be written only now, when the number of rows is
    // known; CSV has no footer.
    if (m_format == Format::Html)
        writeText(QStringLiteral("</table>\n<p>%1 linhas.</p>\n</body>\n</html>\n").arg(m_rows));
    m_run.reset();
    if (!m_saveFile->commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1': %2")
                            .arg(QDir::toNativeSeparators(m_file), m_saveFile->errorString()));
    // Told only after the file is in place under its real name; 0 pages marks a file of rows.
    if (ReportObserver *observer = reportObserver())
        observer->fileWritten(m_action, m_file, 0, m_rows);
}

// May come at any stage, so both members can be null: before the first slice, or when commit() has
// already dropped the run and then failed. Destroying the QSaveFile without a commit discards the
// temporary file.
void RowExportJob::abandon()
{
    if (m_run)
        m_run->cancel();
    m_run.reset();
    if (m_saveFile)
        m_saveFile->cancelWriting();
    m_saveFile.reset();
}

void RowExportJob::ended()
{
    // Deferred, because finish() still emits finished() and tick() still reads the error text
    // after this returns.
    deleteLater();
}

} // namespace report
