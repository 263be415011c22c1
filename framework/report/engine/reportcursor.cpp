/*
 * Opens a report query on a reading path and hands out its rows one by one. Both constructors
 * build the path and then call open, which fills the column map before the first next. A failed
 * status is raised as EDatabaseError.
 */
#include "reportcursor_p.h"

#include <kit/dtmdbgeral.h>
#include <kit/readingpath.h>
#include <kit/statementcancel.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

ReportCursor::ReportCursor(const TReportQuery &query, const TParams &values)
{
    if (!dtmDBGeral)
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: não há conexão aberta (%1).")
                                 .arg(query.Name()));
    m_path = std::make_unique<kit::ReadingPath>(dtmDBGeral, query.Name());
    open(query, values, nullptr);
}

ReportCursor::ReportCursor(const TReportQuery &query, const TParams &values, kit::ReadingConnection &connection,
                           kit::StatementCancel *cancel)
    : m_path(std::make_unique<kit::ReadingPath>(&connection, query.Name()))
{
    open(query, values, cancel);
}

void ReportCursor::open(const TReportQuery &query, const TParams &values, kit::StatementCancel *cancel)
{
    if (cancel) {
        // The lambda keeps the bare pointer, so cancel must outlive the path's use of it. A null
        // statement withdraws the one set before.
        m_path->setStatementWatcher([cancel](const QSqlQuery *statement) {
            if (statement)
                cancel->setStatement(*statement);
            else
                cancel->clearStatement();
        });
    }
    kit::ReadStatus status = m_path->setText(query.activeSQL().join(QLatin1Char('\n')));
    if (status) {
        // Reached only when the text was accepted; otherwise its message is raised below.
        const vcl::Result<QVector<QVariant>> bound = m_path->valuesFrom(values);
        if (!bound)
            throw EDatabaseError(bound.error());
        status = m_path->open(*bound);
    }
    if (!status)
        throw EDatabaseError(status.message);
    const QStringList &columns = m_path->columns();
    // For a repeated name the last index wins: A, B, A gives A 2 and B 1.
    for (int i = 0; i < columns.size(); ++i)
        m_columns.insert(columns.at(i), i);
}

// Defined here because unique_ptr needs the complete ReadingPath, which the header only declares.
ReportCursor::~ReportCursor() = default;

bool ReportCursor::next(QVector<QVariant> *row)
{
    bool more = false;
    const kit::ReadStatus status = m_path->next(row, &more);
    if (!status)
        throw EDatabaseError(status.message);
    return more;
}

} // namespace report
