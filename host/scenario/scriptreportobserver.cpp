/*
 * Turns report activity into JSON events and hands each to the transcript when the report
 * announces it. Query parameters pass through paramsEvent, which marks each value as datetime or
 * text; the events for written files and saved definitions are built in place.
 */
#include "scriptreportobserver.h"

#include "transcript.h"

#include <QDateTime>
#include <QDir>
#include <vcl/params.h>

namespace host {

namespace {

bool isDateTime(const TParam *param)
{
    // An assigned value's own type outranks the declared one: text held by a parameter declared
    // ftDateTime is recorded as text.
    const QVariant value = param->Value();
    if (!value.isNull())
        return value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate;
    // Never assigned: the declared kind tells.
    return param->DataType() == TParam::ftDateTime || param->DataType() == TParam::ftDate
        || param->DataType() == TParam::ftTime;
}

QJsonObject paramValue(const TParam *param)
{
    if (isDateTime(param)) {
        const QDateTime when = param->AsDateTime();
        // An invalid date-time keeps the type "datetime" with an empty value, which tells it from
        // empty text. Qt::ISODate leaves out milliseconds, as in 2024-03-05T14:30:00.
        return {{QStringLiteral("type"), QStringLiteral("datetime")},
                {QStringLiteral("value"), when.isValid() ? when.toString(Qt::ISODate) : QString()}};
    }
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("value"), param->AsString()}};
}

} // namespace

QJsonObject paramsEvent(report::ReportAction action, const TParams &params)
{
    QJsonObject values;
    // The object is keyed by name, so of two parameters with the same name the later one stays.
    for (int i = 0; i < params.Count(); ++i)
        values.insert(params.Items(i)->Name(), paramValue(params.Items(i)));
    return {{QStringLiteral("event"), QStringLiteral("params")},
            {QStringLiteral("action"), report::actionName(action)},
            {QStringLiteral("values"), values}};
}

ScriptReportObserver::ScriptReportObserver(Transcript *transcript)
    : m_transcript(transcript)
{
}

void ScriptReportObserver::queryParams(report::ReportAction action, const TParams &params)
{
    m_transcript->record(paramsEvent(action, params));
}

void ScriptReportObserver::fileWritten(report::ReportAction action, const QString &file, int pages, int rows)
{
    // A relative name is resolved against the working directory at this moment, and cleanPath then
    // folds the dots by text alone: "out/../a.pdf" under /tmp becomes "/tmp/a.pdf".
    m_transcript->record({{QStringLiteral("event"), QStringLiteral("output")},
                          {QStringLiteral("action"), report::actionName(action)},
                          {QStringLiteral("file"), QDir::cleanPath(QDir().absoluteFilePath(file))},
                          {QStringLiteral("pages"), pages},
                          {QStringLiteral("rows"), rows}});
}

void ScriptReportObserver::definitionSaved(const QString &file)
{
    m_transcript->record({{QStringLiteral("event"), QStringLiteral("saved")},
                          {QStringLiteral("file"), QDir::cleanPath(QDir().absoluteFilePath(file))}});
}

} // namespace host
