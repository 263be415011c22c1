#include "reportcursor_p.h"

#include "readingsql_p.h"

#include <QSqlError>
#include <QSqlRecord>
#include <kit/dtmdbgeral.h>
#include <kit/sqlplaceholders.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

ReportCursor::ReportCursor(const TReportQuery &query, const TParams &values)
    : m_name(query.Name())
{
    if (!dtmDBGeral || (!dtmDBGeral->isOpen() && !dtmDBGeral->canReconnect()))
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: não há conexão aberta."));
    const QString text = query.activeSQL().join(QLatin1Char('\n'));
    const QString notReading = whyNotReading(text);
    if (!notReading.isEmpty())
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: %1 (%2).").arg(notReading, m_name));
    const kit::PositionalSql statement = kit::toPositional(text);
    if (start(statement, values))
        return;
    // A server may have dropped the connection: one new connection and one more try, no more.
    QString ignored;
    if (!dtmDBGeral->canReconnect() || !dtmDBGeral->reconnect(&ignored) || !start(statement, values))
        fail();
}

bool ReportCursor::start(const kit::PositionalSql &statement, const TParams &values)
{
    m_query = QSqlQuery(dtmDBGeral->database());
    m_refused.clear();
    if (!m_transaction.begin(dtmDBGeral->database(), statement.text, &m_refused))
        return false;
    m_query.setForwardOnly(true);
    if (!m_query.prepare(statement.text))
        return false;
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
    if (!m_query.exec())
        return false;
    const QSqlRecord record = m_query.record();
    m_count = record.count();
    m_columns.clear();
    for (int i = 0; i < m_count; ++i)
        m_columns.insert(record.fieldName(i).toUpper(), i);
    return true;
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
    const QString text = m_refused.isEmpty() ? m_query.lastError().text() : m_refused;
    const QString why = dtmDBGeral ? dtmDBGeral->withoutSecrets(text) : text;
    qWarning().noquote() << "Report query" << m_name << "failed:" << why;
    throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: %1").arg(why));
}

} // namespace report
