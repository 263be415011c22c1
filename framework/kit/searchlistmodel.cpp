/*
 * Serves the rows of a table that pass a filter as a flat Qt model. m_rows maps each model row to
 * its table row, starting as the identity and replaced by each new filter, while m_columns does
 * the same for the visible columns.
 */
#include "searchlistmodel.h"

#include <algorithm>
#include <numeric>

namespace kit {

SearchListModel::SearchListModel(const SearchTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(visibleColumns(table))
    , m_rows(int(table.rows.size()))
{
    std::iota(m_rows.begin(), m_rows.end(), 0);
}

int SearchListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SearchListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return QVariant();
    return cellText(m_table, m_rows.at(index.row()), m_columns.at(index.column()));
}

QVariant SearchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QVariant();
    return m_table.columns.at(m_columns.at(section)).title;
}

void SearchListModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    // The reset drops the indexes views hold, so a selection has to be made again afterwards.
    beginResetModel();
    m_filter = filter;
    if (!m_folded)
        m_folded.emplace(m_table);
    m_rows = m_folded->matchingRows(filter);
    endResetModel();
}

int SearchListModel::tableRow(int modelRow) const
{
    return modelRow >= 0 && modelRow < m_rows.size() ? m_rows.at(modelRow) : -1;
}

int SearchListModel::modelRow(int tableRow) const
{
    // The binary search relies on m_rows being ascending. With rows 2, 5 and 9 shown, table row 5
    // gives 1, while 6 stops at the 9 and gives -1.
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), tableRow);
    return it != m_rows.cend() && *it == tableRow ? int(it - m_rows.cbegin()) : -1;
}

} // namespace kit
