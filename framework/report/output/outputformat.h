#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace report {

class PendingFile;
class RowWriter;

// A file format a report is saved in, chosen by the file's extension.
struct OutputFormat
{
    QString name;          // "PDF", "XLSX", ...
    QStringList suffixes;  // lower case, the first one added to a bare name
    QString filter;        // the save dialog's filter, "Documento PDF (*.pdf)"
    bool asksTitle = true; // whether the file shows a title the user may change
    // The writer of a format of rows; empty for PDF, whose pages are drawn.
    std::function<std::unique_ptr<RowWriter>(PendingFile *)> makeWriter;
};

// Every format, PDF first (the one a bare name gets).
const QList<OutputFormat> &outputFormats();
// The format of file by its extension (case ignored); nullptr when no format has it.
const OutputFormat *outputFormatFor(const QString &file);
// The save dialog's filters, in the table's order.
QStringList outputFilters();
// file with the first suffix of filter added when it has no suffix of its own.
QString withFilterSuffix(const QString &file, const QString &filter);
// The formats, for a message: "PDF (.pdf), XLSX (.xlsx), HTML (.html) ou CSV (.csv)".
QString outputFormatsText();

} // namespace report
