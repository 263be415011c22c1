#pragma once

#include "accounttree.h"
#include "searchfold.h"
#include "searchtable.h"

#include <QAbstractItemModel>

namespace kit {

// A search table as a chart of accounts: the tree comes from the key column. While a filter is
// set the model holds only the matching rows and their ancestors, as one flat list in tree
// order (every level shown expanded), handed to the view a step at a time as it scrolls
// (fetchMore), so that a keystroke lays out the rows on screen and not the tens of thousands a
// one-letter filter matches. The list carries each row's depth for the indentation. An index's
// internal id is its table row.
class SearchTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit SearchTreeModel(const SearchTable &table, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // While filtered, how deep the row stands in the chart (0 for a root), for the indentation
    // of the flat list; nothing otherwise, the view's own tree indents.
    static constexpr int DepthRole = Qt::UserRole + 1;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const SearchTable &table() const { return m_table; }
    QString filter() const { return m_filter; }
    bool isFiltered() const { return m_isFiltered; }
    void setFilter(const QString &filter);

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Hands every filtered row to the view (before a jump to the end).
    void fetchAll();

    // -1 for an invalid index.
    int tableRow(const QModelIndex &index) const;
    // Invalid when the row is not in the tree the model shows now (nor fetched yet).
    QModelIndex indexOfRow(int tableRow, int column = 0) const;
    // The first row in tree order that matches the filter itself (not only as an ancestor);
    // the first root without a filter; -1 when nothing matches.
    int firstMatch() const { return m_firstMatch; }

private:
    int parentRow(const QModelIndex &index) const;

    SearchTable m_table;
    QVector<int> m_columns;
    // The tree is built before the folded text: its passes over the codes then never stand
    // on top of that text at the peak.
    AccountTree m_tree;
    FoldedRows m_folded;
    QVector<int> m_shown;         // while filtered: the rows shown, in tree order
    QVector<int> m_shownPosition; // while filtered: per table row, its place in m_shown or -1
    int m_fetched = 0;            // while filtered: how many of m_shown the view has
    static constexpr qsizetype fetchStep = 256;
    bool m_isFiltered = false;
    QString m_filter;
    QString m_matchedNeedle; // the folded filter m_matches belong to
    QVector<int> m_matches;
    int m_firstMatch = -1;
};

} // namespace kit
