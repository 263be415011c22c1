/*
 * Holds the fixed table of formats a report can be saved in and answers questions about it. The
 * save dialog takes its filters from the table, withFilterSuffix() completes a bare name from the
 * chosen filter, and outputFormatFor() then maps the name back to a table entry. The pointers and
 * references handed out point into that one static list, so they stay valid after the call.
 */
#include "outputformat.h"

#include "csvrowwriter.h"
#include "htmlrowwriter.h"
#include "xlsxrowwriter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace report {

const QList<OutputFormat> &outputFormats()
{
    static const QList<OutputFormat> formats = {
        {QStringLiteral("PDF"), {QStringLiteral("pdf")}, QStringLiteral("Documento PDF (*.pdf)"), true, {}},
        {QStringLiteral("XLSX"),
         {QStringLiteral("xlsx")},
         QStringLiteral("Planilha Excel (*.xlsx)"),
         true,
         [](PendingFile *file) { return std::unique_ptr<RowWriter>(new XlsxRowWriter(file)); }},
        {QStringLiteral("HTML"),
         {QStringLiteral("html"), QStringLiteral("htm")},
         QStringLiteral("Página HTML (*.html *.htm)"),
         true,
         [](PendingFile *file) { return std::unique_ptr<RowWriter>(new HtmlRowWriter(file)); }},
        // A CSV file has nowhere to show a title.
        {QStringLiteral("CSV"),
         {QStringLiteral("csv")},
         QStringLiteral("Planilha CSV (*.csv)"),
         false,
         [](PendingFile *file) { return std::unique_ptr<RowWriter>(new CsvRowWriter(file)); }},
    };
    return formats;
}

const OutputFormat *outputFormatFor(const QString &file)
{
    // suffix() is what follows the last dot: "vendas.2024.PDF" gives "pdf". A name without a dot
    // gives an empty suffix, which no entry lists, so the result is nullptr.
    const QString suffix = QFileInfo(file).suffix().toLower();
    for (const OutputFormat &format : outputFormats())
        if (format.suffixes.contains(suffix))
            return &format;
    return nullptr;
}

QStringList outputFilters()
{
    QStringList filters;
    for (const OutputFormat &format : outputFormats())
        filters.append(format.filter);
    return filters;
}

QString withFilterSuffix(const QString &file, const QString &filter)
{
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    // The first pattern in the filter wins: "Página HTML (*.html *.htm)" yields "html".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    if (!match.hasMatch())
        return file;
    QString bare = file;
    // "vendas." also has an empty suffix; without this it would become "vendas..pdf".
    while (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    return bare + QLatin1Char('.') + match.captured(1);
}

QString outputFormatsText()
{
    QStringList parts;
    for (const OutputFormat &format : outputFormats())
        parts.append(QStringLiteral("%1 (.%2)").arg(format.name, format.suffixes.first()));
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + last;
}

} // namespace report
