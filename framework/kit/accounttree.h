#pragma once

#include <QStringList>
#include <QVector>

namespace kit {

class SearchRows;

// The hierarchy of a chart of accounts read from the codes alone. An account goes under the
// nearest account whose code is a proper prefix of its own ending at a boundary: the character
// after the prefix is neither a letter nor a digit ("1.1" is under "1"; "1.10" is not under
// "1.1"; "11" is not under "1"). Accounts without such a prefix are roots; missing levels are
// skipped. Rows keep their input numbers; children come in code order. A repeated code becomes
// a sibling of its first occurrence, which keeps the children.
class AccountTree
{
public:
    AccountTree() = default;
    explicit AccountTree(const QStringList &codes);
    // The codes taken from one column of a table's rows; a short row counts as an empty code.
    static AccountTree fromColumn(const QVector<QStringList> &rows, int column);
    static AccountTree fromColumn(const SearchRows &rows, int column);

    int size() const { return int(m_parent.size()); }
    bool contains(int row) const { return m_position.at(row) >= 0; }

    // -1 for a root.
    int parent(int row) const { return m_parent.at(row); }
    // parentRow -1 stands for the roots.
    int childCount(int parentRow) const { return parentRow < 0 ? m_rootCount : m_childCount.at(parentRow); }
    int child(int parentRow, int position) const
    {
        return m_children.at((parentRow < 0 ? 0 : m_firstChild.at(parentRow)) + position);
    }
    QVector<int> children(int parentRow) const;
    // Where the row stands among its parent's children.
    int position(int row) const { return m_position.at(row); }
    int depth(int row) const;
    // Every row of the tree, each before its descendants, children in code order.
    const QVector<int> &order() const { return m_order; }

    // The tree of the given rows and their ancestors only, rows numbered as here.
    AccountTree filtered(const QVector<int> &rows) const;
    // The order() of filtered(rows), without building the rest of that tree.
    QVector<int> filteredOrder(const QVector<int> &rows) const;

private:
    template<typename CodeAt>
    void build(qsizetype count, CodeAt codeAt);
    void buildChildren();

    QVector<int> m_parent;
    QVector<int> m_order;
    QVector<int> m_position;   // -1 for a row left out by filtered()
    QVector<int> m_firstChild; // per row, into m_children; the roots come first
    QVector<int> m_childCount;
    QVector<int> m_children;
    int m_rootCount = 0;
};

} // namespace kit
