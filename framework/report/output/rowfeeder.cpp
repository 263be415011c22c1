/*
 * Turns query rows into calls on a RowWriter, with cells typed as text, number or date. The
 * constructor settles what depends on the definition alone: group levels, columns and the finished
 * head. After that the caller runs begin once, add per row and finish once. Between rows the
 * feeder keeps the group keys, the running totals and the last row; footers and the summary are
 * built from these, so add closes the old groups before it changes any of them. The helpers in the
 * unnamed namespaces measure positions in millimetres and decide a cell's type.
 */
#include "rowfeeder.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportexpr.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportsysdata.h>
#include <report/engine/elementtext.h>
#include <report/engine/reportformat.h>
#include <vcl/params.h>

namespace report {

namespace {

// A text that ends this way reads on into the element right after it ("Empresa 01 -" and the
// company's name, "Conta:" and the code).
bool continues(const QString &text)
{
    // The last character tested is U+2013, the en dash, which is a different character from the
    // hyphen before it.
    return text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('-')) || text.endsWith(QChar(0x2013));
}

// Elements closer than this (mm) may read as one piece of text.
constexpr double kJoinGapMm = 1.0;
// Elements whose tops differ less than this (mm) stand on one line.
constexpr double kLineToleranceMm = 1.0;

// Keeps the order the bands have in the report; the constructor relies on it, since the position
// of a group header becomes its level.
QList<const TReportBand *> bandsOf(const TReport &report, TReportBand::TBandType type)
{
    QList<const TReportBand *> found;
    for (const TReportBand *band : report.bands())
        if (band->bandType() == type)
            found.append(band);
    return found;
}

// The sort is stable, so elements with the same left edge keep their order in the band.
QList<const TReportElement *> byLeft(const QList<TReportElement *> &elements)
{
    QList<const TReportElement *> sorted(elements.cbegin(), elements.cend());
    std::stable_sort(sorted.begin(), sorted.end(), [](const TReportElement *a, const TReportElement *b) {
        return a->rect().left() < b->rect().left();
    });
    return sorted;
}

double overlap(const QRectF &a, double left, double right)
{
    return std::min(a.right(), right) - std::max(a.left(), left);
}

bool isDateFormat(const QString &format)
{
    // A "#" rules a date out at once. Lower-casing lets "DD/MM/YYYY" and "dd/MM/yyyy" both match;
    // a format with neither a day nor a year pair, such as "hh:mm", is not taken for a date.
    const QString f = format.toLower();
    return !f.contains(QLatin1Char('#')) && (f.contains(QLatin1String("yy")) || f.contains(QLatin1String("dd")));
}

bool isNumberFormat(const QString &format)
{
    return format.contains(QLatin1Char('#')) || format.contains(QLatin1Char('0'));
}

bool isNumericType(const QVariant &value)
{
    // Looks only at the type: a number that arrives as a string answers false here and becomes a
    // number cell only through the field's format.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool showsPageNumber(const TReportElement &element)
{
    const auto *sys = qobject_cast<const TReportSysData *>(&element);
    // The closing brace is part of the search, so "{page}" does not match inside "{pages}" and
    // both have to be looked for.
    return sys
        && (sys->templateText().contains(QLatin1String("{page}"))
            || sys->templateText().contains(QLatin1String("{pages}")));
}

bool showsTitle(const TReportElement &element)
{
    const auto *sys = qobject_cast<const TReportSysData *>(&element);
    return sys && sys->templateText().contains(QLatin1String("{title}"));
}

RowCell textCell(const QString &text, bool bold)
{
    RowCell cell;
    // Callers that find a number or a date overwrite kind afterwards but leave text, so a typed
    // cell still carries its formatted text.
    cell.kind = text.isEmpty() ? RowCell::Empty : RowCell::Text;
    cell.text = text;
    cell.bold = bold;
    return cell;
}

} // namespace

// What a field's cells are, read from its definition once: its display format, and whether
// that format makes its values dates or numbers.
RowFeeder::FieldKind RowFeeder::kindOf(const TReportDBText &field)
{
    FieldKind kind;
    kind.format = field.displayFormat();
    kind.date = isDateFormat(kind.format);
    // Date wins over number, so at most one of the two flags is set: "dd/MM/yyyy" gives a date,
    // "#,##0.00" a number, and an empty format neither, which leaves the choice to the value's own
    // type.
    kind.number = !kind.date && isNumberFormat(kind.format);
    kind.bold = field.isBold();
    return kind;
}

// A field's value as a typed cell: a date by its date format (or a date the driver gives), a
// number by its number format (or a number the driver gives), else its text.
RowCell RowFeeder::fieldCell(const FieldKind &kind, const QVariant &value)
{
    // Starts as text and is only upgraded when a conversion succeeds. A null leaves before that,
    // so it never turns into a zero or a date.
    RowCell cell = textCell(formatValue(value, kind.format), kind.bold);
    if (value.isNull())
        return cell;
    const int type = value.typeId();
    // Dates are settled before numbers. When the format says date but the value does not convert,
    // the cell stays text and is not tried as a number.
    if (kind.date || type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime when = toDateTime(value);
        if (when.isValid()) {
            cell.kind = RowCell::Date;
            cell.date = when.date();
        }
        return cell;
    }
    if (kind.number || isNumericType(value)) {
        bool ok = false;
        // A double is read directly, the comma expression setting ok on the way. Other types
        // report through ok: the string "12.5" becomes 12.5, while "abc" fails and the cell stays
        // text.
        const double number = type == QMetaType::Double ? (ok = true, value.toDouble()) : value.toDouble(&ok);
        if (ok) {
            cell.kind = RowCell::Number;
            cell.number = number;
            cell.format = kind.format;
        }
    }
    return cell;
}

namespace {

RowCell exprCell(const TReportExpr &expr, const ReportContext &context)
{
    RowCell cell = textCell(elementText(expr, context), expr.isBold());
    // Band scope reads the group's totals when the context has them. The summary is built without
    // a group, so there a band-scoped expression falls back to the report's totals.
    const Totals *totals
        = (expr.scope() == TReportExpr::esBand && context.groupTotals) ? context.groupTotals : context.reportTotals;
    if (!totals)
        return cell;
    cell.kind = RowCell::Number;
    if (expr.function() == TReportExpr::efCount) {
        cell.number = double(totals->count);
        cell.format = expr.displayFormat().isEmpty() ? QStringLiteral("#,##0") : expr.displayFormat();
    } else {
        // Sums are looked up by the upper-cased field name, so the definition may spell it in any
        // case. Without a display format a count shows whole and a sum gets two decimals.
        cell.number = totals->sums.value(expr.dataField().toUpper()).toDouble();
        cell.format = expr.displayFormat().isEmpty() ? QStringLiteral("#,##0.00") : expr.displayFormat();
    }
    return cell;
}

RowCell elementCell(const TReportElement &element, const ReportContext &context)
{
    // Fields and expressions come first because only they can give typed cells; any other element
    // ends as text. The kind is worked out anew on each call here, while detail columns reuse the
    // one stored in buildColumns.
    if (const auto *field = qobject_cast<const TReportDBText *>(&element))
        return RowFeeder::fieldCell(RowFeeder::kindOf(*field), context.value(field->dataField(), field->lookupQuery()));
    if (const auto *expr = qobject_cast<const TReportExpr *>(&element))
        return exprCell(*expr, context);
    return textCell(elementText(element, context), element.isBold());
}

} // namespace

// The report is held by reference and the writer by plain pointer, so both must outlive the
// feeder. The names in columns must be upper case, because lookups upper-case the name they search
// for.
RowFeeder::RowFeeder(const TReport &report, const TParams &params, const QHash<QString, int> &columns,
                     ReportLookups lookups, const QString &title, const QDateTime &now, RowWriter *writer)
    : m_report(report)
    , m_params(std::make_unique<TParams>())
    , m_columnsOfQuery(columns)
    , m_totals(report, columns)
    , m_lookups(std::move(lookups))
    , m_title(title.isEmpty() ? report.title() : title)
    , m_now(now)
    , m_writer(writer)
{
    m_params->Assign(params);
    const QList<const TReportBand *> headers = bandsOf(report, TReportBand::rbGroupHeader);
    for (const TReportBand *header : headers) {
        m_groupHeaders.append(header);
        m_groupFooters.append(nullptr);
        // The three lists grow together and share one index, the group's level, 0 being the
        // outermost. An expression that names no query column gives -1: its key is then an empty
        // variant for every row, so that level reopens only when a level outside it changes.
        m_groupKeyColumns.append(m_columnsOfQuery.value(header->expression().toUpper(), -1));
    }
    for (const TReportBand *footer : bandsOf(report, TReportBand::rbGroupFooter)) {
        // Footers are matched by the header they point to, not by their position. One whose header
        // is not in the list is ignored, and if two name the same header the later one is kept.
        const qsizetype level = m_groupHeaders.indexOf(footer->groupHeader());
        if (level >= 0)
            m_groupFooters[level] = footer;
    }
    const QList<const TReportBand *> summaries = bandsOf(report, TReportBand::rbSummary);
    m_summary = summaries.isEmpty() ? nullptr : summaries.first();
    const QList<const TReportBand *> noData = bandsOf(report, TReportBand::rbNoData);
    m_noData = noData.isEmpty() ? nullptr : noData.first();
    m_keys.resize(m_groupHeaders.size());
    m_groupTotals.resize(m_groupHeaders.size());
    // Columns come before the head, because buildHead finds captions and places segments by
    // m_columns.
    buildColumns();
    buildHead();
}

RowFeeder::~RowFeeder() = default;

// The result holds pointers into this feeder and to the given row and totals, so it must not
// outlive them. An empty row is passed on as no row at all.
ReportContext RowFeeder::context(const QVector<QVariant> *row, const Totals *group) const
{
    ReportContext c;
    c.columns = &m_columnsOfQuery;
    c.row = row && !row->isEmpty() ? row : nullptr;
    c.groupTotals = group;
    c.reportTotals = &m_reportTotals;
    c.lookups = &m_lookups.rows;
    c.lookupColumns = &m_lookups.columns;
    c.params = m_params.get();
    c.page = 1;
    c.pages = 1;
    c.title = m_title;
    c.now = m_now;
    return c;
}

void RowFeeder::buildColumns()
{
    const QList<const TReportBand *> details = bandsOf(m_report, TReportBand::rbDetail);
    if (details.isEmpty())
        return;
    // Only the first detail band counts, and only its database fields become columns, from left to
    // right. columnUnder depends on that order.
    for (const TReportElement *element : byLeft(details.first()->elements()))
        if (const auto *field = qobject_cast<const TReportDBText *>(element)) {
            const int index
                = field->lookupQuery().isEmpty() ? m_columnsOfQuery.value(field->dataField().toUpper(), -1) : -1;
            m_columns.append({field, field->rect().left(), field->rect().right(), index, kindOf(*field)});
            // An index of -1 means a lookup's field or a name the query does not have. Either one
            // makes add build a context, which is where such a value is then read.
            m_readsContext = m_readsContext || index < 0;
        }
}

// The head: the column headings (a field's export heading, else the page header's caption
// sharing most of its width), and every other element of the title and page header bands as
// lines of text, top to bottom, except the page numbers a file has no use for.
void RowFeeder::buildHead()
{
    QList<const TReportElement *> pageHeader;
    for (const TReportBand *band : bandsOf(m_report, TReportBand::rbPageHeader))
        for (const TReportElement *element : band->elements())
            pageHeader.append(element);

    QList<const TReportElement *> usedAsHeading;
    for (const Column &column : std::as_const(m_columns)) {
        RowColumn out;
        out.widthMm = column.right - column.left;
        out.rightAligned = column.field->alignment() == TReportElement::taRightJustify;
        out.heading = column.field->exportHeading();
        if (out.heading.isEmpty()) {
            // The caption above the column: of the page header's labels over it, one on the
            // lowest line (the headings stand right above the rows), sharing most of its width.
            const TReportLabel *best = nullptr;
            double shared = 0;
            for (const TReportElement *element : std::as_const(pageHeader)) {
                const auto *label = qobject_cast<const TReportLabel *>(element);
                const double o = label ? overlap(label->rect(), column.left, column.right) : 0;
                if (o <= 0)
                    continue;
                const bool lower = best && label->rect().top() - best->rect().top() >= kLineToleranceMm;
                const bool sameLine = best && std::abs(label->rect().top() - best->rect().top()) < kLineToleranceMm;
                // Take a column at 50..80. A label at top 5 sharing 30 mm loses to one at top 10
                // sharing 20 mm, because the second is at least 1 mm lower. Another at top 10.4
                // sharing 30 mm then wins, being on the same line with more overlap. A label
                // higher than the current best never replaces it, so the order of the elements
                // hardly matters.
                if (!best || lower || (sameLine && o > shared)) {
                    shared = o;
                    best = label;
                }
            }
            // With no label above the column, the field's name is the heading. A chosen label is
            // remembered so that it is not written again among the head's lines; one wide label
            // may serve several columns.
            out.heading = best ? best->caption() : column.field->dataField();
            if (best)
                usedAsHeading.append(best);
        }
        m_head.columns.append(out);
    }

    // Lines: the title band's, then the page header's, each top to bottom; elements whose tops
    // differ by less than the tolerance share a line, read left to right.
    QList<QList<const TReportElement *>> lines;
    for (const TReportBand *band :
         bandsOf(m_report, TReportBand::rbTitle) + bandsOf(m_report, TReportBand::rbPageHeader)) {
        QList<const TReportElement *> elements;
        for (const TReportElement *element : band->elements())
            if (!usedAsHeading.contains(element) && !showsPageNumber(*element))
                elements.append(element);
        std::stable_sort(elements.begin(), elements.end(), [](const TReportElement *a, const TReportElement *b) {
            return a->rect().top() < b->rect().top();
        });
        double lineTop = 0;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // Tops are compared with the line's first element, not with the previous one, so small
            // steps cannot chain: tops 0, 0.6 and 1.2 give one line with the first two and a
            // second line with the third. Starting at i == 0 also keeps two bands from sharing a
            // line.
            if (i == 0 || elements.at(i)->rect().top() - lineTop >= kLineToleranceMm) {
                lines.append(QList<const TReportElement *>());
                lineTop = elements.at(i)->rect().top();
            }
            lines.last().append(elements.at(i));
        }
    }
    // The head is built in the constructor, before any row exists, so its texts can draw on
    // parameters, title and time but not on a current row.
    const ReportContext c = context(nullptr, nullptr);
    for (QList<const TReportElement *> &elements : lines) {
        std::stable_sort(elements.begin(), elements.end(), [](const TReportElement *a, const TReportElement *b) {
            return a->rect().left() < b->rect().left();
        });
        HeadLine line;
        double lastRight = -1e9;
        for (const TReportElement *element : std::as_const(elements)) {
            const QString text = elementText(*element, c).trimmed();
            // An empty element is skipped before lastRight is updated, so the gap is measured from
            // the last element that showed text.
            if (text.isEmpty())
                continue;
            const QRectF r = element->rect();
            line.isTitle = line.isTitle || showsTitle(*element);
            // "Conta:" ending at 30 mm and a code starting at 30.5 mm become "Conta: 123" in one
            // segment. Overlapping elements have a negative gap and pass too. The joined segment
            // keeps the column and boldness of its first element.
            if (!line.segments.isEmpty() && r.left() - lastRight <= kJoinGapMm
                && continues(line.segments.last().text)) {
                line.segments.last().text += QLatin1Char(' ') + text;
            } else {
                HeadSegment segment;
                // Only a 0.5 mm strip at the left edge is compared, so a long text goes to the
                // column where it begins, not to the one it covers most.
                segment.column = columnUnder(QRectF(r.left(), r.top(), 0.5, r.height()));
                segment.text = text;
                segment.bold = element->isBold();
                line.segments.append(segment);
            }
            lastRight = r.right();
        }
        if (!line.segments.isEmpty())
            m_head.lines.append(line);
    }
    m_head.title = m_title;
}

// The column an element stands above: the one sharing most of its width, else the last one
// starting before it.
int RowFeeder::columnUnder(const QRectF &rect) const
{
    int best = -1;
    double shared = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        const double o = overlap(rect, m_columns.at(i).left, m_columns.at(i).right);
        // The comparison is strict, so on a tie the column further left wins and a mere touch
        // counts as no overlap.
        if (o > shared) {
            shared = o;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    // An element in the gap at 32..38, between columns 10..30 and 40..60, goes to the first. One
    // left of all the columns gets 0. With no columns the answer is 0 as well, so a caller that
    // uses it as an index must check first, as bandCells does.
    best = 0;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).left <= rect.left())
            best = i;
    return best;
}

// A footer's elements under the columns: one element alone under a column keeps its type (a
// sum stays a number); several share the column as one text.
QList<RowCell> RowFeeder::bandCells(const TReportBand &band, const ReportContext &context) const
{
    // One list per column, so the result has exactly as many cells as there are columns; a column
    // with nothing under it gets an Empty cell from the joined, empty text.
    QList<QList<const TReportElement *>> under(m_columns.size());
    for (const TReportElement *element : byLeft(band.elements()))
        if (!m_columns.isEmpty())
            under[columnUnder(element->rect())].append(element);
    QList<RowCell> cells;
    for (const QList<const TReportElement *> &elements : std::as_const(under)) {
        if (elements.size() == 1) {
            cells.append(elementCell(*elements.first(), context));
            continue;
        }
        QStringList texts;
        bool bold = false;
        for (const TReportElement *element : elements) {
            const QString text = elementText(*element, context).trimmed();
            if (!text.isEmpty())
                texts.append(text);
            bold = bold || element->isBold();
        }
        cells.append(textCell(texts.join(QLatin1Char(' ')), bold));
    }
    return cells;
}

QString RowFeeder::bandText(const TReportBand &band, const ReportContext &context) const
{
    QStringList texts;
    for (const TReportElement *element : byLeft(band.elements())) {
        const QString text = elementText(*element, context).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QLatin1Char(' '));
}

void RowFeeder::begin()
{
    m_writer->begin(m_head);
}

void RowFeeder::closeGroups(int downTo)
{
    // Runs from the innermost level outwards. Footers read m_lastRow and the group totals, so this
    // must happen before add resets those totals or stores the new row. A level without a footer
    // sends nothing to the writer.
    for (int level = int(m_groupHeaders.size()) - 1; level >= downTo; --level)
        if (const TReportBand *footer = m_groupFooters.at(level))
            m_writer->groupFooter(level, bandCells(*footer, context(&m_lastRow, &m_groupTotals.at(level))));
}

void RowFeeder::add(const QVector<QVariant> &row)
{
    const int levels = int(m_groupHeaders.size());
    // The outermost level whose key differs, or levels when none does. With two groups, a new
    // outer key gives 0, closing 1 then 0 and opening 0 then 1; a new inner key gives 1; an
    // unchanged row gives 2 and both loops do nothing. The first row starts at 0, opening every
    // level with nothing to close.
    int changed = m_rows > 0 ? levels : 0;
    for (int level = 0; m_rows > 0 && level < levels; ++level) {
        const int column = m_groupKeyColumns.at(level);
        if ((column >= 0 ? row.value(column) : QVariant()) != m_keys.at(level)) {
            changed = level;
            break;
        }
    }
    if (m_rows > 0)
        closeGroups(changed);
    for (int level = changed; level < levels; ++level) {
        const int column = m_groupKeyColumns.at(level);
        m_keys[level] = column >= 0 ? row.value(column) : QVariant();
        // Levels inside the changed one restart too, even when their own key is the same, because
        // they now belong to another outer group.
        m_groupTotals[level] = Totals();
        m_writer->groupHeader(level, bandText(*m_groupHeaders.at(level), context(&row, nullptr)));
    }
    // Comes after the reset, so the row counts towards the groups it has just opened and not the
    // ones it closed.
    m_totals.add(row, m_groupTotals, m_reportTotals);
    ++m_rows;
    // The context only for a column that is no column of the row (a lookup's field).
    const std::optional<ReportContext> c = m_readsContext ? std::optional(context(&row, nullptr)) : std::nullopt;
    m_cells.resize(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns.at(i);
        // Reading through c is valid because a negative index on any column has set
        // m_readsContext, and c is filled exactly then.
        m_cells[i] = fieldCell(column.kind,
                               column.index >= 0 ? row.value(column.index)
                                                 : c->value(column.field->dataField(), column.field->lookupQuery()));
    }
    m_writer->entry(m_cells);
    // Kept for the footers and the summary, which are written when the row they describe is no
    // longer the current one.
    m_lastRow = row;
}

void RowFeeder::finish()
{
    // Without rows no group was opened, so there is no footer and no summary, only the no-data
    // text if the report has such a band. The writer's finish is called in both cases.
    if (m_rows > 0) {
        closeGroups(0);
        if (m_summary)
            m_writer->summary(bandCells(*m_summary, context(&m_lastRow, nullptr)));
    } else if (m_noData) {
        m_writer->noData(bandText(*m_noData, context(nullptr, nullptr)));
    }
    m_writer->finish();
}

} // namespace report
