#pragma once

#include <QJsonObject>
#include <report/output/reportobserver.h>

namespace host {

class Transcript;

// Records what reports do in a scenario's transcript: the parameters each report query receives
// ("params"), each file printed or saved ("output") and each definition the designer wrote
// ("saved").
class ScriptReportObserver : public report::ReportObserver
{
public:
    explicit ScriptReportObserver(Transcript *transcript);

    void queryParams(report::ReportAction action, const TParams &params) override;
    void fileWritten(report::ReportAction action, const QString &file, int pages, int rows) override;
    void definitionSaved(const QString &file) override;

private:
    Transcript *m_transcript;
};

// {"event":"params","action":…,"values":{"P_…":{"type":"text|datetime","value":"…"}}}, date-times
// in ISO 8601.
QJsonObject paramsEvent(report::ReportAction action, const TParams &params);

} // namespace host
