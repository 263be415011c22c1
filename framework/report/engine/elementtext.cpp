#include "elementtext.h"

#include "reportcontext.h"
#include "reportformat.h"

#include <QRegularExpression>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportexpr.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportparamtext.h>
#include <report/definition/reportsysdata.h>
#include <report/definition/reportband.h>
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
    const Totals *totals = (expr.scope() == TReportExpr::esBand && context.groupTotals) ? context.groupTotals
                                                                                          : context.reportTotals;
    if (!totals)
        return QString();
    const QString format = expr.displayFormat();
    if (expr.function() == TReportExpr::efCount)
        return formatValue(QVariant(totals->count), format.isEmpty() ? QStringLiteral("#,##0") : format);
    const Amount sum = totals->sums.value(expr.dataField().toUpper());
    if (sum.isOverflowed())
        throw EConvertError(QStringLiteral("Não foi possível somar %1 em %2: o total passa do maior valor que o "
                                           "relatório soma com exatidão.")
                                .arg(expr.dataField(), expr.Name()));
    return formatAmountBySections(sum, format.isEmpty() ? QStringLiteral("#,##0.00") : format);
}

QString paramText(const TReportParamText &element, const ReportContext &context)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(P_[A-Za-z0-9_]+)\\}"));
    const QString text = element.templateText();
    const QString trim = element.trimTrailing();
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const TParam *param = context.params ? context.params->FindParam(match.captured(1)) : nullptr;
        QString value = param ? formatValue(param->Value(), QString()) : QString();
        while (!value.isEmpty() && !trim.isEmpty() && trim.contains(value.back()))
            value.chop(1);
        for (const QString &entry : element.values()) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0 && entry.left(eq) == value) {
                value = entry.mid(eq + 1);
                break;
            }
        }
        out += value;
    }
    out += text.mid(last);
    return out;
}

QString sysText(const TReportSysData &element, const ReportContext &context)
{
    QString out = element.templateText();
    out.replace(QLatin1String("{pages}"), context.pages < 0 ? QStringLiteral("?") : QString::number(context.pages));
    out.replace(QLatin1String("{page}"), QString::number(context.page));
    out.replace(QLatin1String("{date}"), context.now.toString(QStringLiteral("dd/MM/yyyy")));
    out.replace(QLatin1String("{time}"), context.now.toString(QStringLiteral("HH:mm:ss")));
    out.replace(QLatin1String("{title}"), context.title);
    return out;
}

} // namespace

QString elementText(const TReportElement &element, const ReportContext &context)
{
    if (auto label = dynamic_cast<const TReportLabel *>(&element))
        return label->caption();
    if (auto field = dynamic_cast<const TReportDBText *>(&element))
        return fieldText(*field, context);
    if (auto expr = dynamic_cast<const TReportExpr *>(&element))
        return exprText(*expr, context);
    if (auto param = dynamic_cast<const TReportParamText *>(&element))
        return paramText(*param, context);
    if (auto sys = dynamic_cast<const TReportSysData *>(&element))
        return sysText(*sys, context);
    return QString();
}

void checkTotals(const TReportBand &band, const ReportContext &context)
{
    for (const TReportElement *element : band.elements()) {
        if (auto expr = qobject_cast<const TReportExpr *>(element); expr && expr->function() == TReportExpr::efSum)
            exprText(*expr, context);
    }
}

} // namespace report
