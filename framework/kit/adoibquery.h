#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vcl/component.h>
#include <vcl/dataset.h>

namespace kit {
class ReadingPath;
}

class TDataSource;
class TdtmDBGeral;
class TField;
class TParam;
class TParams;

// The multi-dialect lookup query: one SQL text per dialect (SQL, SQL_ORACLE, SQL_MSSQL, SQL_IB),
// runs the text of the shared connection's dialect (the default text when that one is empty),
// binds its declared parameters by name and holds the result client-side in its inner data
// set Query, first row current. The connection settings of the definition are kept as given.
class TADOIBQuery
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(QStringList SQL_ORACLE MEMBER m_sqlOracle)
    Q_PROPERTY(QStringList SQL_MSSQL MEMBER m_sqlMssql)
    Q_PROPERTY(QStringList SQL_IB MEMBER m_sqlIb)
    Q_PROPERTY(QStringList Params READ paramNames)
    Q_PROPERTY(QStringList Constraints MEMBER m_constraints)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QObject *ADOConnection MEMBER m_adoConnection)
    Q_PROPERTY(QObject *DataBase MEMBER m_database)
    Q_PROPERTY(QObject *Transaction MEMBER m_transaction)
    Q_PROPERTY(QObject *DataSource MEMBER m_dataSource)
    Q_PROPERTY(TCursorLocation ADOCursorLocation MEMBER m_cursorLocation)
    Q_PROPERTY(TCursorType ADOCursorType MEMBER m_cursorType)
    Q_PROPERTY(TADOLockType ADOLockType MEMBER m_lockType)
    Q_PROPERTY(int ADOCacheSize MEMBER m_cacheSize)
    Q_PROPERTY(int ADOMaxRecords MEMBER m_maxRecords)
    Q_PROPERTY(TMarshalOption ADOMarshalOptions MEMBER m_marshalOptions)
    Q_PROPERTY(QStringList ADOExecuteOptions MEMBER m_executeOptions)
    Q_PROPERTY(bool ADOEnableBCD MEMBER m_enableBcd)
    Q_PROPERTY(bool ADOFiltered MEMBER m_filtered)
    Q_PROPERTY(bool ADOPrepared MEMBER m_prepared)
    Q_PROPERTY(bool CachedUpdates MEMBER m_cachedUpdates)
    Q_PROPERTY(bool ObjectView MEMBER m_objectView)
    Q_PROPERTY(bool AutoCalcFields MEMBER m_autoCalcFields)
    Q_PROPERTY(bool ParamCheck MEMBER m_paramCheck)
    Q_PROPERTY(TDataSet *Query READ Query CONSTANT)
public:
    enum TCursorLocation { clUseServer, clUseClient };
    Q_ENUM(TCursorLocation)
    enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
    Q_ENUM(TCursorType)
    enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
    Q_ENUM(TADOLockType)
    enum TMarshalOption { moMarshalAll, moMarshalModifiedOnly };
    Q_ENUM(TMarshalOption)

    explicit TADOIBQuery(TComponent *owner = nullptr);
    ~TADOIBQuery() override;
    QObject *object() override { return this; }

    QStringList SQL() const { return m_sql; }
    void SetSQL(const QStringList &lines) { m_sql = lines; }
    // The text this query runs on the current connection.
    QStringList activeSQL() const;

    TDataSet *Query() const { return m_query; }
    TParams *Params() const { return m_params; }
    TParam *ParamByName(const QString &name) const;
    TField *FieldByName(const QString &name) const;

    void Open();
    void Close();
    bool Active() const;
    void SetActive(bool active);
    bool IsEmpty() const;

    Q_INVOKABLE QObject *newItem(const QString &collection);

private:
    QStringList paramNames() const;
    void fetch(QStringList &columns, TDataSetRows &rows);
    // The kit's reading path on the shared connection, made anew when the data module is.
    kit::ReadingPath &readingPath();

    TDataSet *m_query;
    TParams *m_params;
    // Keeps the statement prepared between openings: a lookup is one round trip to a server.
    std::unique_ptr<kit::ReadingPath> m_path;
    QPointer<TdtmDBGeral> m_pathConnection;
    QStringList m_sql, m_sqlOracle, m_sqlMssql, m_sqlIb, m_constraints, m_executeOptions;
    QPointer<QObject> m_adoConnection, m_database, m_transaction, m_dataSource;
    TCursorLocation m_cursorLocation = clUseClient;
    TCursorType m_cursorType = ctKeyset;
    TADOLockType m_lockType = ltReadOnly;
    int m_cacheSize = 1;
    int m_maxRecords = 0;
    TMarshalOption m_marshalOptions = moMarshalAll;
    bool m_enableBcd = false, m_filtered = false, m_prepared = false;
    bool m_cachedUpdates = false, m_objectView = false, m_autoCalcFields = true, m_paramCheck = true;
};
