#pragma once

#include <QObject>
#include <QStringList>
#include <vcl/component.h>

class TParams;

// The query of a report: one SQL text per dialect (the dialect's text when present, else SQL)
// and the parameters it declares, which the report's screen fills. The report's main query is
// the one named by the report's DataSet; any other is a lookup, of which the report shows the
// first row.
class TReportQuery
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QStringList SQL MEMBER m_sql)
    Q_PROPERTY(QStringList SQL_ORACLE MEMBER m_sqlOracle)
    Q_PROPERTY(QStringList SQL_MSSQL MEMBER m_sqlMssql)
    Q_PROPERTY(QStringList SQL_IB MEMBER m_sqlIb)
    Q_PROPERTY(QStringList Params READ paramNames)
public:
    explicit TReportQuery(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    QStringList sql() const { return m_sql; }
    QStringList sqlOracle() const { return m_sqlOracle; }
    QStringList sqlMssql() const { return m_sqlMssql; }
    QStringList sqlIb() const { return m_sqlIb; }
    // The text this query runs on the current connection.
    QStringList activeSQL() const;

    // The declared parameters, with no values.
    TParams *declaredParams() const { return m_params; }

    Q_INVOKABLE QObject *newItem(const QString &collection);

private:
    QStringList paramNames() const;

    QStringList m_sql, m_sqlOracle, m_sqlMssql, m_sqlIb;
    TParams *m_params;
};
