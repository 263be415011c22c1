#include "reportcursor_p.h"

#include "readingsql_p.h"

#include <QSqlError>
#include <QSqlRecord>
#include <kit/sqlplaceholders.h>
#include <kit/statementcancel.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

ReportCursor::ReportCursor(const TReportQuery &query, const TParams &values, const QSqlDatabase &database,
                           kit::StatementCancel *cancel)
    : m_name(query.Name())
    , m_query(database)
    , m_cancel(cancel)
{
    const QString text = query.activeSQL().join(QLatin1Char('\n'));
    const QString notReading = whyNotReading(text);
    if (!notReading.isEmpty())
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: %1 (%2).").arg(notReading, m_name));
    // A fresh connection of the report's own: a refusal is the database's answer, never retried.
    start(kit::toPositional(text), values);
}

ReportCursor::~ReportCursor()
{
    if (m_cancel)
        m_cancel->clearStatement();
}

void ReportCursor::start(const kit::PositionalSql &statement, const TParams &values)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(statement.text))
        fail();
    for (const QString &name : statement.names) {
        const TParam *param = values.FindParam(name);
        if (!param)
            throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(m_name, name));
        QVariant value = param->Value();
        // A text never goes out as a null: drivers bind a null QString as NULL.
        if (value.typeId() != QMetaType::QDateTime && (value.isNull() || value.toString().isNull()))
            value = kit::emptyText();
        m_query.addBindValue(value);
    }
    if (m_cancel)
        m_cancel->setStatement(m_query);
    if (!m_query.exec())
        fail();
    const QSqlRecord record = m_query.record();
    m_count = record.count();
    m_columns.clear();
    for (int i = 0; i < m_count; ++i)
        m_columns.insert(record.fieldName(i).toUpper(), i);
}

bool ReportCursor::next(QVector<QVariant> *row)
{
    if (!m_query.next()) {
        if (m_query.lastError().isValid())
            fail();
        return false;
    }
    row->resize(m_count);
    for (int i = 0; i < m_count; ++i)
        (*row)[i] = m_query.value(i);
    return true;
}

void ReportCursor::fail() const
{
    throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: %1").arg(m_query.lastError().text()));
}

} // namespace report
