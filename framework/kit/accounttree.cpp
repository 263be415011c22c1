#include "accounttree.h"

#include <QStringView>

#include <algorithm>
#include <numeric>

namespace kit {

namespace {

// Code order with every separator ranked below every letter and digit: then the accounts under
// a code follow it in one block, whatever the separator, and one stack walk finds the parents.
int separatorRank(QChar c)
{
    return c.isLetterOrNumber() ? 0x10000 + c.unicode() : c.unicode();
}

int compareCodes(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return separatorRank(a[i]) < separatorRank(b[i]) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool isParentCode(QStringView parent, QStringView code)
{
    return !parent.isEmpty() && parent.size() < code.size() && code.startsWith(parent)
        && !code[parent.size()].isLetterOrNumber();
}

} // namespace

AccountTree::AccountTree(const QStringList &codes)
{
    const int rows = int(codes.size());
    QVector<QStringView> keys(rows);
    for (int r = 0; r < rows; ++r)
        keys[r] = QStringView(codes.at(r)).trimmed();

    // Queries usually come ordered by code already; checking is cheaper than sorting.
    m_order.resize(rows);
    std::iota(m_order.begin(), m_order.end(), 0);
    const auto less = [&keys](int a, int b) {
        const int c = compareCodes(keys.at(a), keys.at(b));
        return c != 0 ? c < 0 : a < b;
    };
    if (!std::is_sorted(m_order.cbegin(), m_order.cend(), less))
        std::sort(m_order.begin(), m_order.end(), less);

    // The stack holds the chain of ancestors of the previous row.
    m_parent.fill(-1, rows);
    QVector<int> stack;
    for (const int row : std::as_const(m_order)) {
        const QStringView code = keys.at(row);
        bool repeated = false;
        while (!stack.isEmpty()) {
            const QStringView top = keys.at(stack.constLast());
            if (isParentCode(top, code))
                break;
            if (top == code && !code.isEmpty()) {
                repeated = true;
                break;
            }
            stack.removeLast();
        }
        if (repeated) {
            m_parent[row] = m_parent.at(stack.constLast());
            continue;
        }
        m_parent[row] = stack.isEmpty() ? -1 : stack.constLast();
        stack.append(row);
    }
    buildChildren();
}

void AccountTree::buildChildren()
{
    // m_order and m_parent are set; the rest follows. Children of one parent appear in m_order
    // in code order, so filling their slots in that order keeps them sorted.
    const int rows = size();
    m_childCount.fill(0, rows);
    m_rootCount = 0;
    for (const int row : std::as_const(m_order)) {
        const int p = m_parent.at(row);
        if (p < 0)
            ++m_rootCount;
        else
            ++m_childCount[p];
    }
    m_firstChild.fill(0, rows);
    int next = m_rootCount;
    for (const int row : std::as_const(m_order)) {
        m_firstChild[row] = next;
        next += m_childCount.at(row);
    }
    m_children.resize(next);
    m_position.fill(-1, rows);
    QVector<int> filled(rows, 0);
    int rootsFilled = 0;
    for (const int row : std::as_const(m_order)) {
        const int p = m_parent.at(row);
        const int pos = p < 0 ? rootsFilled++ : filled[p]++;
        m_position[row] = pos;
        m_children[(p < 0 ? 0 : m_firstChild.at(p)) + pos] = row;
    }
}

int AccountTree::childCount(int parentRow) const
{
    return parentRow < 0 ? m_rootCount : m_childCount.at(parentRow);
}

int AccountTree::child(int parentRow, int position) const
{
    return m_children.at((parentRow < 0 ? 0 : m_firstChild.at(parentRow)) + position);
}

QVector<int> AccountTree::children(int parentRow) const
{
    const int first = parentRow < 0 ? 0 : m_firstChild.at(parentRow);
    return m_children.mid(first, childCount(parentRow));
}

int AccountTree::depth(int row) const
{
    int d = 0;
    for (int p = m_parent.at(row); p >= 0; p = m_parent.at(p))
        ++d;
    return d;
}

AccountTree AccountTree::filtered(const QVector<int> &rows) const
{
    QVector<char> keep(size(), 0);
    for (const int row : rows) {
        // Stops at the first ancestor already kept: each row is walked over once at most.
        for (int r = row; r >= 0 && !keep.at(r); r = m_parent.at(r))
            keep[r] = 1;
    }
    AccountTree result;
    result.m_parent = m_parent;
    result.m_order.reserve(rows.size());
    for (const int row : m_order) {
        if (keep.at(row))
            result.m_order.append(row);
    }
    result.buildChildren();
    return result;
}

} // namespace kit
