/*
 * Serves a chart of accounts as a Qt model in two shapes: the full tree while no filter is set,
 * and a flat list of matches with their ancestors while one is. In both shapes an index carries
 * its table row as internal id, so cells and lookups read the same way. setFilter switches shape
 * inside a model reset and rebuilds the shown rows, which then reach the view in growing steps
 * through canFetchMore and fetchMore.
 */
#include "searchtreemodel.h"

#include <QVarLengthArray>

#include <algorithm>

namespace kit {

namespace {

// The rows and their ancestors in tree order when they are few, as a narrowed filter leaves
// them: sorted by their paths of positions from the root (a path before its extensions), where
// AccountTree::filteredOrder would pass over every account of the chart.
QVector<int> fewInTreeOrder(const AccountTree &tree, const QVector<int> &rows)
{
    QVector<int> kept;
    // Climbs from each match to its root, where the parent is -1. An ancestor shared by several
    // matches is added once for each, hence the sort and unique below.
    for (const int row : rows)
        for (int r = row; r >= 0; r = tree.parent(r))
            kept.append(r);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    using Path = QVarLengthArray<int, 8>;
    QVector<std::pair<Path, int>> keyed;
    keyed.reserve(kept.size());
    for (const int row : std::as_const(kept)) {
        // A path holds the position among siblings at each level, root first. The third child of
        // the first root has {0, 2}, which sorts after its parent {0}, before its own children
        // such as {0, 2, 0}, and before the next root {1}.
        Path path;
        for (int r = row; r >= 0; r = tree.parent(r))
            path.append(tree.position(r));
        std::reverse(path.begin(), path.end());
        keyed.append({path, row});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end());
    });
    QVector<int> ordered;
    ordered.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        ordered.append(entry.second);
    return ordered;
}

} // namespace

SearchTreeModel::SearchTreeModel(const SearchTable &table, QObject *parent)
    : QAbstractItemModel(parent)
    , m_table(table)
    , m_columns(visibleColumns(table))
    , m_tree(AccountTree::fromColumn(table.rows, table.keyColumn))
    , m_folded(table)
{
    // Parent -1 stands for the invisible root; a chart without accounts leaves no first match.
    m_firstMatch = m_tree.childCount(-1) > 0 ? m_tree.child(-1, 0) : -1;
}

QModelIndex SearchTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.size() || parent.column() > 0)
        return QModelIndex();
    if (m_isFiltered) {
        // Only fetched rows have an index, in step with what rowCount reports.
        if (parent.isValid() || row >= m_fetched)
            return QModelIndex();
        return createIndex(row, column, quintptr(m_shown.at(row)));
    }
    const int p = parentRow(parent);
    if (row >= m_tree.childCount(p))
        return QModelIndex();
    return createIndex(row, column, quintptr(m_tree.child(p, row)));
}

QModelIndex SearchTreeModel::parent(const QModelIndex &child) const
{
    // The filtered list is flat, so even a row whose ancestor is shown has no parent here.
    if (!child.isValid() || m_isFiltered)
        return QModelIndex();
    const int p = m_tree.parent(int(child.internalId()));
    return p < 0 ? QModelIndex() : createIndex(m_tree.position(p), 0, quintptr(p));
}

int SearchTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    if (m_isFiltered)
        return parent.isValid() ? 0 : m_fetched;
    return m_tree.childCount(parentRow(parent));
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
    // Without this mark QTreeView::expandAll() records every leaf as expanded too, and lays out
    // each one slower.
    const Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return m_isFiltered || m_tree.childCount(int(index.internalId())) == 0 ? result | Qt::ItemNeverHasChildren : result;
}

QVariant SearchTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The depth is given only while filtered, because the view indents the real tree itself.
    if (role == DepthRole)
        return m_isFiltered ? QVariant(m_tree.depth(int(index.internalId()))) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    return cellText(m_table, int(index.internalId()), m_columns.at(index.column()));
}

QVariant SearchTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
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
    // The folded text decides the shape: a filter of nothing but accents folds to empty and leaves
    // the full tree.
    m_isFiltered = !needle.isEmpty();
    if (m_isFiltered) {
        // A filter that holds the previous one (a letter typed) only narrows its matches.
        const bool narrows = !m_matchedNeedle.isEmpty() && needle.contains(m_matchedNeedle);
        // Going from "ban" to "banc" searches only the rows that matched "ban"; going back to "ba"
        // searches all of them. The result is a new vector, so m_matches can be both input and
        // target.
        m_matches = m_folded.matchingRows(filter, narrows ? &m_matches : nullptr);
        m_matchedNeedle = needle;
        const QVector<int> &matches = m_matches;
        // Only the places of the rows shown before go back to -1, not the whole chart's.
        if (m_shownPosition.size() != m_tree.size())
            m_shownPosition.fill(-1, m_tree.size());
        int *position = m_shownPosition.data();
        // Has to run before m_shown is replaced, as the old list tells which places to clear.
        for (const int row : std::as_const(m_shown))
            position[row] = -1;
        // In a chart of 6400 accounts, up to 99 matches take the sorting path; from 100 on, the
        // pass over the whole tree is used.
        m_shown = matches.size() * 64 < m_tree.size() ? fewInTreeOrder(m_tree, matches) : m_tree.filteredOrder(matches);
        for (qsizetype i = 0; i < m_shown.size(); ++i)
            position[m_shown.at(i)] = int(i);
        m_fetched = int(std::min<qsizetype>(m_shown.size(), fetchStep));
        // Matches are in table order; the first in tree order is the one to land on.
        m_firstMatch = -1;
        for (const int row : std::as_const(m_shown)) {
            // The search relies on matches being ascending. Ancestors shown only for context are
            // not among them and are passed over; with no match at all the result stays -1.
            if (std::binary_search(matches.cbegin(), matches.cend(), row)) {
                m_firstMatch = row;
                break;
            }
        }
    } else {
        m_shown.clear();
        // Emptied, its size differs from that of a non-empty tree, so the next filter fills it
        // with -1 afresh.
        m_shownPosition.clear();
        m_fetched = 0;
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
    if (tableRow < 0 || tableRow >= m_tree.size() || column < 0 || column >= m_columns.size())
        return QModelIndex();
    if (m_isFiltered) {
        const int position = m_shownPosition.at(tableRow);
        // A row that is filtered out or not fetched yet gets an invalid index, since the view has
        // not been told of it.
        return position < 0 || position >= m_fetched ? QModelIndex()
                                                     : createIndex(position, column, quintptr(tableRow));
    }
    return createIndex(m_tree.position(tableRow), column, quintptr(tableRow));
}

bool SearchTreeModel::canFetchMore(const QModelIndex &parent) const
{
    // The full tree reports all its rows at once, so only the filtered list is fetched in steps.
    return m_isFiltered && !parent.isValid() && m_fetched < m_shown.size();
}

void SearchTreeModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Each step at least doubles what the view has: scrolling to the end lays the rows out a
    // handful of times, not once per step.
    const int count = int(std::min<qsizetype>(m_shown.size() - m_fetched, std::max(fetchStep, qsizetype(m_fetched))));
    // The last row is inclusive: adding 50 rows to 100 announces 100 to 149. m_fetched may grow
    // only between the two calls, as rowCount reports it.
    beginInsertRows(QModelIndex(), m_fetched, m_fetched + count - 1);
    m_fetched += count;
    endInsertRows();
}

void SearchTreeModel::fetchAll()
{
    while (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

int SearchTreeModel::parentRow(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

} // namespace kit
