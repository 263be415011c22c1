/*
 * Fills the placeholders of a text from the report's parameters and lookup queries, copying what
 * stands between the matches and closing up runs of whitespace at the end.
 */
#include "documenttext.h"

#include "reportcontext.h"
#include "reportformat.h"

#include <QRegularExpression>
#include <vcl/params.h>

namespace report {

QString documentText(const QString &text, const ReportContext &context)
{
    static const QRegularExpression placeholder(
        QStringLiteral("\\{(?:(P_[A-Za-z0-9_]+)|([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+))\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        QVariant value;
        // Group 1 is set for the parameter form alone: "{P_A}" is parameter P_A, but "{P_A.B}"
        // matches the second form and reads column B of query P_A.
        if (!match.captured(1).isEmpty()) {
            if (const TParam *param = context.params ? context.params->FindParam(match.captured(1)) : nullptr)
                value = param->Value();
        } else {
            value = context.value(match.captured(3), match.captured(2));
        }
        out += formatValue(value, QString());
    }
    out += text.mid(last);
    return out.simplified();
}

} // namespace report
