/*
 * Turns a report definition into a two-column tree with descriptions in Brazilian Portuguese.
 * fillOutline creates the root and then walks the page setup, the bands with their elements and
 * the queries, in that order, while the helpers in the unnamed namespace turn enum values and
 * measurements into text. Rows below the root go through addItem and so share one tooltip rule.
 * The report is only read, and the tree owns the items made here, so nothing has to be freed by
 * hand.
 */
#include "reportoutline_p.h"

#include <QLocale>
#include <QTreeWidget>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportelement.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>

namespace report {

namespace {

// At most six significant digits, a decimal comma and no trailing zeros, whatever the system
// locale: 210.0 gives "210" and 12.5 gives "12,5".
QString number(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'g', 6);
}

// Without a default label, a compiler that warns about switches can point out an enumerator that
// has no text here. A value outside the cases gives an empty string.
QString bandTypeName(TReportBand::TBandType type)
{
    switch (type) {
    case TReportBand::rbTitle: return QStringLiteral("Título");
    case TReportBand::rbPageHeader: return QStringLiteral("Cabeçalho de página");
    case TReportBand::rbGroupHeader: return QStringLiteral("Cabeçalho de grupo");
    case TReportBand::rbDetail: return QStringLiteral("Detalhe");
    case TReportBand::rbGroupFooter: return QStringLiteral("Rodapé de grupo");
    case TReportBand::rbSummary: return QStringLiteral("Resumo");
    case TReportBand::rbPageFooter: return QStringLiteral("Rodapé de página");
    case TReportBand::rbNoData: return QStringLiteral("Sem dados");
    }
    return QString();
}

QString paperName(TReport::TPaperSize size)
{
    switch (size) {
    case TReport::psA4: return QStringLiteral("A4");
    case TReport::psLetter: return QStringLiteral("Carta");
    case TReport::psLegal: return QStringLiteral("Ofício");
    }
    return QString();
}

// Several data types share one text: a date, a time and a date with time all read "data e hora". A
// type not listed falls into "texto", while ftUnknown keeps a text of its own.
QString kindName(TParam::TFieldType type)
{
    switch (type) {
    case TParam::ftDate:
    case TParam::ftTime:
    case TParam::ftDateTime:
        return QStringLiteral("data e hora");
    case TParam::ftSmallint:
    case TParam::ftInteger:
    case TParam::ftWord:
    case TParam::ftFloat:
    case TParam::ftCurrency:
    case TParam::ftBCD:
        return QStringLiteral("número");
    case TParam::ftBoolean:
        return QStringLiteral("lógico");
    case TParam::ftUnknown:
        return QStringLiteral("não informado");
    default:
        return QStringLiteral("texto");
    }
}

// Both columns get the same tooltip: tip when there is one, otherwise detail. The new item belongs
// to parent, so the returned pointer is only for adding children.
QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QString &name, const QString &detail,
                         const QString &tip = QString())
{
    auto *item = new QTreeWidgetItem(parent, {name, detail});
    item->setToolTip(0, tip.isEmpty() ? detail : tip);
    item->setToolTip(1, tip.isEmpty() ? detail : tip);
    return item;
}

// A group header with expression CIDADE and height 7.5 gives "Cabeçalho de grupo por CIDADE,
// altura 7,5 mm". A group footer with no header linked to it shows just its type and height.
QString bandDetail(const TReportBand &band)
{
    QString text = bandTypeName(band.bandType());
    if (band.bandType() == TReportBand::rbGroupHeader)
        text += QStringLiteral(" por %1").arg(band.expression());
    else if (band.bandType() == TReportBand::rbGroupFooter && band.groupHeader())
        text += QStringLiteral(" de %1").arg(band.groupHeader()->Name());
    // arg() applies to the literal alone, so a percent sign in the expression or header name
    // already in text is left as it is.
    return text + QStringLiteral(", altura %1 mm").arg(number(band.height()));
}

// A dialect without lines gets no row. The row shows the SQL on one line, since simplified() turns
// line breaks and runs of blanks into single spaces, and the tooltip keeps the original line
// breaks.
void addSql(QTreeWidgetItem *query, const QString &dialect, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const QString text = lines.join(QLatin1Char('\n'));
    addItem(query, dialect, text.simplified(), text);
}

void addQuery(QTreeWidgetItem *parent, const TReportQuery &query, bool main)
{
    QTreeWidgetItem *item = addItem(parent, query.Name(), main ? QStringLiteral("Consulta principal")
                                                               : QStringLiteral("Consulta auxiliar"));
    addSql(item, QStringLiteral("SQL"), query.sql());
    addSql(item, QStringLiteral("SQL_IB"), query.sqlIb());
    addSql(item, QStringLiteral("SQL_MSSQL"), query.sqlMssql());
    addSql(item, QStringLiteral("SQL_ORACLE"), query.sqlOracle());
    const TParams *params = query.declaredParams();
    QTreeWidgetItem *list = addItem(item, QStringLiteral("Parâmetros"),
                                    params->Count() == 0 ? QStringLiteral("nenhum")
                                                         : QString::number(params->Count()));
    for (int i = 0; i < params->Count(); ++i)
        addItem(list, params->Items(i)->Name(), kindName(params->Items(i)->DataType()));
}

} // namespace

void fillOutline(QTreeWidget *tree, const TReport &report)
{
    // Deletes the items of the previous outline, so item pointers taken before this call are no
    // longer valid.
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {report.Name(), report.title()});
    root->setToolTip(1, report.title());
    // The eight texts go into a single arg() call, which replaces the markers in one pass: a "%1"
    // inside a font name would not be taken for a marker.
    addItem(root, QStringLiteral("Página"),
            QStringLiteral("%1, %2, margens %3 / %4 / %5 / %6 mm, fonte %7 %8")
                .arg(paperName(report.paperSize()),
                     report.orientation() == TReport::poLandscape ? QStringLiteral("paisagem") : QStringLiteral("retrato"),
                     number(report.leftMargin()), number(report.topMargin()), number(report.rightMargin()),
                     number(report.bottomMargin()), report.fontName(), number(report.fontSize())));
    QTreeWidgetItem *bands = addItem(root, QStringLiteral("Bandas"), QString::number(report.bands().size()));
    for (const TReportBand *band : report.bands()) {
        QTreeWidgetItem *item = addItem(bands, band->Name(), bandDetail(*band));
        // metaObject() is virtual, so the class shown is the element's own, provided it declares
        // Q_OBJECT, and not the base class of the pointer.
        for (const TReportElement *element : band->elements()) {
            addItem(item, element->Name(),
                    QStringLiteral("%1: %2").arg(QLatin1String(element->metaObject()->className()), element->describe()));
        }
    }
    QTreeWidgetItem *queries = addItem(root, QStringLiteral("Consultas"), QString::number(report.queries().size()));
    // The main query is recognised by being the same object as the report's data set, not by its
    // name.
    for (const TReportQuery *query : report.queries())
        addQuery(queries, *query, query == report.dataSet());
    // Expanding comes before measuring because the column width is computed from the rows laid
    // out, and those under a collapsed parent would not count.
    tree->expandAll();
    tree->resizeColumnToContents(0);
}

} // namespace report
