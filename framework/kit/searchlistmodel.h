#pragma once

#include "searchfold.h"
#include "searchtable.h"

#include <QAbstractTableModel>

#include <optional>

namespace kit {

// The rows of a search table the filter lets through, flat, visible columns only.
class SearchListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SearchListModel(const SearchTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const SearchTable &table() const { return m_table; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);

    // The table row shown at a model row, -1 when out of range; and back, -1 when filtered out.
    int tableRow(int modelRow) const;
    int modelRow(int tableRow) const;
    const QVector<int> &shownRows() const { return m_rows; }

private:
    SearchTable m_table;
    QVector<int> m_columns;
    std::optional<FoldedRows> m_folded; // folded on the first filter: an open only shows rows
    QVector<int> m_rows;                // ascending table rows
    QString m_filter;
};

} // namespace kit
