/*
 * Produces the string an element displays, from the row, totals, parameters and page data of a
 * ReportContext. elementText picks the helper by the element's class. For parameter texts,
 * paramValue resolves one placeholder, paramText joins the results into the template, and
 * fittedListText calls paramText again with different item counts until it has the longest list
 * that fits. A sum that overflowed raises EConvertError instead of giving a text, and checkTotals
 * relies on that.
 */
#include "elementtext.h"

#include "reportcontext.h"
#include "reportformat.h"

#include <QRegularExpression>
#include <report/definition/reportband.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportexpr.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportparamtext.h>
#include <report/definition/reportsysdata.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

QString fieldText(const TReportDBText &field, const ReportContext &context)
{
    return formatValue(context.value(field.dataField(), field.lookupQuery()), field.displayFormat());
}

QString exprText(const TReportExpr &expr, const ReportContext &context)
{
    // A band-scoped expression falls back to the report's totals when the context carries no group
    // totals, as for a detail band.
    const Totals *totals
        = (expr.scope() == TReportExpr::esBand && context.groupTotals) ? context.groupTotals : context.reportTotals;
    if (!totals)
        return QString();
    const QString format = expr.displayFormat();
    if (expr.function() == TReportExpr::efCount)
        return formatValue(QVariant(totals->count), format.isEmpty() ? QStringLiteral("#,##0") : format);
    // The sums are keyed by upper-case column name; a column nothing was added to yet gives a zero
    // amount, not an error.
    const Amount sum = totals->sums.value(expr.dataField().toUpper());
    if (sum.isOverflowed())
        throw EConvertError(QStringLiteral("Não foi possível somar %1 em %2: o total passa do maior valor que o "
                                           "relatório soma com exatidão.")
                                .arg(expr.dataField(), expr.Name()));
    return formatAmountBySections(sum, format.isEmpty() ? QStringLiteral("#,##0.00") : format);
}

// A parameter's value as the element shows it; *items receives the list's items when the
// element marks the parameter as a list (and no Values entry replaced it).
QString paramValue(const TReportParamText &element, const ReportContext &context, const QString &name,
                   QStringList *items)
{
    const TParam *param = context.params ? context.params->FindParam(name) : nullptr;
    QString value = param ? formatValue(param->Value(), QString()) : QString();
    // TrimTrailing is a set of characters, not a suffix: with ", " the value "A, B, " becomes "A,
    // B". This comes before the Values comparison and the split, so both see the trimmed value.
    const QString trim = element.trimTrailing();
    while (!value.isEmpty() && !trim.isEmpty() && trim.contains(value.back()))
        value.chop(1);
    // Entries read "value=text" and the first match wins. The cut is at the first '=', so "1=a=b"
    // shows "a=b" for the value 1. An entry that starts with '=' is ignored, so an empty value
    // cannot be replaced. Returning here leaves items empty, which makes the caller treat the text
    // as a plain value.
    for (const QString &entry : element.values()) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0 && entry.left(eq) == value)
            return entry.mid(eq + 1);
    }
    if (!element.listSeparator().isEmpty()) {
        for (const QString &item : value.split(element.listSeparator(), Qt::SkipEmptyParts))
            if (!item.trimmed().isEmpty())
                items->append(item.trimmed());
    }
    return value;
}

// The template filled in; a list shows its first `shown` items and how many more there are
// (all of them when shown is negative). *most receives the longest list's length.
QString paramText(const TReportParamText &element, const ReportContext &context, int shown, int *most)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(P_[A-Za-z0-9_]+)\\}"));
    const QString text = element.templateText();
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        QStringList items;
        QString value = paramValue(element, context, match.captured(1), &items);
        if (!items.isEmpty()) {
            // Only ever raised, so the caller must set the starting value.
            if (most)
                *most = std::max(*most, int(items.size()));
            // With 5 items and shown 2 the text is "a, b e mais 3"; with shown 5 or more the list
            // is joined whole, without the ending.
            if (shown >= 0 && shown < items.size())
                value = QStringList(items.mid(0, shown)).join(QStringLiteral(", "))
                    + QStringLiteral(" e mais %1").arg(items.size() - shown);
            else
                value = items.join(QStringLiteral(", "));
        }
        out += value;
    }
    out += text.mid(last);
    return out;
}

QString sysText(const TReportSysData &element, const ReportContext &context)
{
    QString out = element.templateText();
    // A page count below zero means the layout has not finished, so the total is not known yet.
    // The closing brace in each name keeps "{page}" from matching inside "{pages}".
    out.replace(QLatin1String("{pages}"), context.pages < 0 ? QStringLiteral("?") : QString::number(context.pages));
    out.replace(QLatin1String("{page}"), QString::number(context.page));
    out.replace(QLatin1String("{date}"), context.now.toString(QStringLiteral("dd/MM/yyyy")));
    out.replace(QLatin1String("{time}"), context.now.toString(QStringLiteral("HH:mm:ss")));
    out.replace(QLatin1String("{title}"), context.title);
    out.replace(QLatin1String("{continued}"), context.continued ? QStringLiteral("(continuação)") : QString());
    return out;
}

} // namespace

// A label's caption is returned as written, with no placeholders replaced. A class not tested here
// gives an empty text.
QString elementText(const TReportElement &element, const ReportContext &context)
{
    if (auto label = dynamic_cast<const TReportLabel *>(&element))
        return label->caption();
    if (auto field = dynamic_cast<const TReportDBText *>(&element))
        return fieldText(*field, context);
    if (auto expr = dynamic_cast<const TReportExpr *>(&element))
        return exprText(*expr, context);
    if (auto param = dynamic_cast<const TReportParamText *>(&element))
        return paramText(*param, context, -1, nullptr);
    if (auto sys = dynamic_cast<const TReportSysData *>(&element))
        return sysText(*sys, context);
    return QString();
}

QString fittedListText(const TReportParamText &element, const ReportContext &context,
                       const std::function<bool(const QString &)> &fits)
{
    // The first call just counts. The search stops at items - 1 because the caller has already
    // found the full list too wide. With 5 items it tries 2; if that fits it tries 3, and if 3
    // does not fit it ends with 2. With 0 or 1 items the loop does not run and the result is
    // empty.
    int items = 0;
    paramText(element, context, -1, &items);
    // The widest start of the list that fits, found by halving: measuring is the costly part.
    int low = 1, high = items - 1, best = 0;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (fits(paramText(element, context, middle, nullptr))) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best > 0 ? paramText(element, context, best, nullptr) : QString();
}

void checkTotals(const TReportBand &band, const ReportContext &context)
{
    for (const TReportElement *element : band.elements()) {
        // The text is thrown away: the call is made for the exception. Counts are skipped because
        // they cannot overflow an Amount.
        if (auto expr = qobject_cast<const TReportExpr *>(element); expr && expr->function() == TReportExpr::efSum)
            exprText(*expr, context);
    }
}

} // namespace report
