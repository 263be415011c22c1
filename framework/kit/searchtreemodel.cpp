#include "searchtreemodel.h"

#include <algorithm>

namespace kit {

SearchTreeModel::SearchTreeModel(const SearchTable &table, QObject *parent)
    : QAbstractItemModel(parent)
    , m_table(table)
    , m_columns(visibleColumns(table))
    , m_folded(table)
    , m_tree(AccountTree::fromColumn(table.rows, table.keyColumn))
{
    m_firstMatch = m_tree.childCount(-1) > 0 ? m_tree.child(-1, 0) : -1;
}

QModelIndex SearchTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const int p = parentRow(parent);
    if (row < 0 || column < 0 || column >= m_columns.size() || parent.column() > 0
        || row >= shownTree().childCount(p))
        return QModelIndex();
    return createIndex(row, column, quintptr(shownTree().child(p, row)));
}

QModelIndex SearchTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    const int p = m_tree.parent(int(child.internalId()));
    return p < 0 ? QModelIndex() : createIndex(shownTree().position(p), 0, quintptr(p));
}

int SearchTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : shownTree().childCount(parentRow(parent));
}

int SearchTreeModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

bool SearchTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

Qt::ItemFlags SearchTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without this mark QTreeView::expandAll() records every leaf as expanded too, which costs
    // more than the whole filter.
    const Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return shownTree().childCount(int(index.internalId())) == 0 ? result | Qt::ItemNeverHasChildren
                                                                  : result;
}

QVariant SearchTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return cellText(m_table, int(index.internalId()), m_columns.at(index.column()));
}

QVariant SearchTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_columns.size())
        return QVariant();
    return m_table.columns.at(m_columns.at(section)).title;
}

void SearchTreeModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    beginResetModel();
    m_filter = filter;
    const QString needle = searchFold(filter);
    m_isFiltered = !needle.isEmpty();
    if (m_isFiltered) {
        // A filter that holds the previous one (a letter typed) only narrows its matches.
        const bool narrows = !m_matchedNeedle.isEmpty() && needle.contains(m_matchedNeedle);
        m_matches = m_folded.matchingRows(filter, narrows ? &m_matches : nullptr);
        m_matchedNeedle = needle;
        const QVector<int> &matches = m_matches;
        m_filtered = m_tree.filtered(matches);
        // Matches are in table order; the first in tree order is the one to land on.
        m_firstMatch = -1;
        for (const int row : m_filtered.order()) {
            if (std::binary_search(matches.cbegin(), matches.cend(), row)) {
                m_firstMatch = row;
                break;
            }
        }
    } else {
        m_filtered = AccountTree();
        m_matches.clear();
        m_matchedNeedle.clear();
        m_firstMatch = m_tree.childCount(-1) > 0 ? m_tree.child(-1, 0) : -1;
    }
    endResetModel();
}

int SearchTreeModel::tableRow(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex SearchTreeModel::indexOfRow(int tableRow, int column) const
{
    if (tableRow < 0 || tableRow >= m_tree.size() || column < 0 || column >= m_columns.size()
        || !shownTree().contains(tableRow))
        return QModelIndex();
    return createIndex(shownTree().position(tableRow), column, quintptr(tableRow));
}

int SearchTreeModel::parentRow(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

} // namespace kit
