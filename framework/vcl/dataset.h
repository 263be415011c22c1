#pragma once

#include "component.h"
#include "datasetrows.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class TField;

// A client-side data set: the rows of a result held in memory, one of them current, and the
// fields that read the current row by column name.
class TDataSet
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
public:
    // Fills the column names and appends the rows, one at a time, so that only the compact
    // copy of a large result is ever held.
    using RowProvider = std::function<void(QStringList &columns, TDataSetRows &rows)>;
    // The same with every row held as values first, for small results.
    using Provider = std::function<void(QStringList &columns, QVector<QVector<QVariant>> &rows)>;

    explicit TDataSet(TComponent *owner = nullptr);
    ~TDataSet() override;
    QObject *object() override { return this; }

    // Where the rows come from when the data set opens (a query installs its own).
    void setProvider(RowProvider provider) { m_provider = std::move(provider); }
    void setProvider(Provider provider);

    void Open();
    void Close();
    bool Active() const { return m_active; }
    void SetActive(bool active);
    bool IsEmpty() const { return m_rows.isEmpty(); }
    int RecordCount() const { return int(m_rows.size()); }
    int RecNo() const { return m_current + 1; } // 1-based, 0 when empty
    void SetRecNo(int recNo);
    void First() { SetRecNo(1); }
    void Last() { SetRecNo(RecordCount()); }
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_current <= 0; }

    const QStringList &columns() const { return m_columns; }
    const TDataSetRows &rows() const { return m_rows; }
    int columnIndex(const QString &name) const;
    QVariant currentValue(int column) const;

    QList<TField *> Fields() const { return m_fields; }
    TField *FindField(const QString &name) const;
    TField *FieldByName(const QString &name) const;
    void registerField(TField *field);
    void unregisterField(TField *field);

private:
    void checkActive() const;
    void bindFields();

    RowProvider m_provider;
    bool m_active = false;
    bool m_eof = true;
    int m_current = -1;
    QStringList m_columns;
    TDataSetRows m_rows;
    QList<TField *> m_fields;
};
