/*
 * Runs a report query on the open connection and hands out its rows one by one. The constructor
 * does all the preparation: it converts named parameters to positional ones, binds their values,
 * executes and records the columns. next() then copies one row at a time, and database errors go
 * through fail(), which throws.
 */
#include "reportcursor_p.h"

#include "reportquery.h"

#include <QSqlError>
#include <QSqlRecord>
#include <kit/dtmdbgeral.h>
#include <kit/sqlplaceholders.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

ReportCursor::ReportCursor(const TReportQuery &query, const TParams &values)
    : m_name(query.Name())
{
    if (!dtmDBGeral || !dtmDBGeral->isOpen())
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: não há conexão aberta."));
    const kit::PositionalSql statement = kit::toPositional(query.activeSQL().join(QLatin1Char('\n')));
    m_query = QSqlQuery(dtmDBGeral->database());
    // Rows are read once, in order, so the driver need not keep those already passed.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(statement.text))
        fail();
    for (const QString &name : statement.names) {
        const TParam *param = values.FindParam(name);
        if (!param)
            throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(m_name, name));
        // A null date-time stays null and is bound as NULL; other null values become the empty
        // text.
        QVariant value = param->Value();
        // A text never goes out as a null: drivers bind a null QString as NULL.
        if (value.typeId() != QMetaType::QDateTime && (value.isNull() || value.toString().isNull()))
            value = kit::emptyText();
        m_query.addBindValue(value);
    }
    if (!m_query.exec())
        fail();
    const QSqlRecord record = m_query.record();
    m_count = record.count();
    // Keys are upper case, so lookups must be too. If two columns share a name, the later index
    // replaces the earlier.
    for (int i = 0; i < m_count; ++i)
        m_columns.insert(record.fieldName(i).toUpper(), i);
}

bool ReportCursor::next(QVector<QVariant> *row)
{
    if (!m_query.next()) {
        // next() returns false both at the end and on failure; only the error tells them apart.
        if (m_query.lastError().isValid())
            fail();
        return false;
    }
    row->resize(m_count);
    for (int i = 0; i < m_count; ++i)
        (*row)[i] = m_query.value(i);
    return true;
}

// Never returns, so callers need no return after it.
void ReportCursor::fail() const
{
    qWarning().noquote() << "Report query" << m_name << "failed:" << m_query.lastError().text();
    throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: %1").arg(m_query.lastError().text()));
}

} // namespace report
