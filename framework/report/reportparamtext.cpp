/*
 * Prints a text whose {P_...} placeholders are replaced by the formatted values of the report's
 * parameters, each cut at the end and then looked up among "value=text" entries.
 */
#include "reportparamtext.h"

#include "reportcontext.h"
#include "reportformat.h"

#include <QRegularExpression>
#include <vcl/classregistry.h>
#include <vcl/params.h>

VCL_REGISTER_CLASS(TReportParamText)

TReportParamText::TReportParamText(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportParamText::text(const report::ReportContext &context) const
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(P_[A-Za-z0-9_]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(m_text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += m_text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        // An unknown parameter, or a context without params, prints as nothing; the placeholder
        // itself does not show.
        const TParam *param = context.params ? context.params->FindParam(match.captured(1)) : nullptr;
        QString value = param ? report::formatValue(param->Value(), QString()) : QString();
        while (!value.isEmpty() && !m_trimTrailing.isEmpty() && m_trimTrailing.contains(value.back()))
            value.chop(1);
        // The first entry whose left side equals the trimmed value wins: with "1=Sim", the value 1
        // prints Sim. A value without an entry prints as it is.
        for (const QString &entry : m_values) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0 && entry.left(eq) == value) {
                value = entry.mid(eq + 1);
                break;
            }
        }
        out += value;
    }
    out += m_text.mid(last);
    return out;
}

QString TReportParamText::describe() const
{
    return QStringLiteral("Parâmetros \"%1\"").arg(m_text);
}
