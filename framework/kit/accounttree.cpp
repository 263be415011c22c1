#include "accounttree.h"

#include "searchrows.h"

#include <vcl/datasetrows.h>

#include <QStringView>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

namespace {

// Sort keys in which every separator ranks below every letter and digit: then the accounts
// under a code follow it in one block whatever the separator ("1", "1_1", "1A" in plain order
// would put "1A" between "1" and its child "1_1"), and one stack walk finds every parent. Codes
// are nearly always ASCII and get one byte per character (letters and digits with the high bit
// set, compared as memcmp does); any other code set gets 32 bits per character.
template<typename Char>
struct KeyTraits;

template<>
struct KeyTraits<char>
{
    static constexpr unsigned boundaryLimit = 0x80;
    static char key(QChar c) { return char(c.isLetterOrNumber() ? c.unicode() | 0x80 : c.unicode()); }
};

template<>
struct KeyTraits<char32_t>
{
    static constexpr unsigned boundaryLimit = 0x110000;
    static char32_t key(QChar c) { return c.isLetterOrNumber() ? c.unicode() + 0x110000 : c.unicode(); }
};

template<typename View>
View trimmedView(View code)
{
    while (!code.isEmpty() && QChar(code.front()).isSpace())
        code = code.sliced(1);
    while (!code.isEmpty() && QChar(code.back()).isSpace())
        code.chop(1);
    return code;
}

// Calls f with each character of the code without its surrounding blanks; codes come as
// Latin-1 or UTF-16.
template<typename F>
void forEachCodeChar(QAnyStringView code, F f)
{
    visitText(code, [&f](auto view) {
        for (const auto c : trimmedView(view))
            f(QChar(c));
    });
}

template<typename Char>
bool isParentKey(std::basic_string_view<Char> parent, std::basic_string_view<Char> code)
{
    using Unsigned = std::make_unsigned_t<Char>;
    return !parent.empty() && parent.size() < code.size()
        && Unsigned(code[parent.size()]) < KeyTraits<Char>::boundaryLimit && code.starts_with(parent);
}

template<typename Char>
void appendKey(std::basic_string<Char> &buffer, QAnyStringView code)
{
    forEachCodeChar(code, [&buffer](QChar c) { buffer.push_back(KeyTraits<Char>::key(c)); });
}

// Sorts rows by key, ties by row. Each row carries the first 16 bytes of its key as two
// big-endian words, so most comparisons are two integer compares instead of two jumps into the
// key buffer and a memcmp; only rows whose first 16 bytes agree look at the rest.
template<typename Char, typename KeyAt>
void sortByKey(QVector<int> &order, KeyAt key)
{
    struct Entry
    {
        quint64 high = 0;
        quint64 low = 0;
        int row = 0;
    };
    constexpr int bits = 8 * int(sizeof(Char));
    constexpr std::size_t perWord = 64 / bits;
    std::vector<Entry> entries(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const std::basic_string_view<Char> k = key(order.at(i));
        Entry &e = entries[i];
        e.row = order.at(i);
        for (std::size_t j = 0; j < 2 * perWord; ++j) {
            // Short keys are padded with zeros, below any character they could have next.
            const quint64 unit = j < k.size() ? quint64(std::make_unsigned_t<Char>(k[j])) : 0;
            quint64 &word = j < perWord ? e.high : e.low;
            word = (word << bits) | unit;
        }
    }
    std::sort(entries.begin(), entries.end(), [&key](const Entry &a, const Entry &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int c = key(a.row).compare(key(b.row));
        return c != 0 ? c < 0 : a.row < b.row;
    });
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = entries[i].row;
}

// Fills order (rows in code order, each before its descendants) and parent. keyEnd[i] is where
// row i's key ends in buffer.
template<typename Char>
void buildHierarchy(const std::basic_string<Char> &buffer, const std::vector<std::size_t> &keyEnd, QVector<int> &order,
                    QVector<int> &parent)
{
    using View = std::basic_string_view<Char>;
    const int rows = int(keyEnd.size());
    const auto key = [&](int row) {
        const std::size_t start = row > 0 ? keyEnd[row - 1] : 0;
        return View(buffer.data() + start, keyEnd[row] - start);
    };

    // Queries usually come ordered by code already; checking is cheaper than sorting.
    order.resize(rows);
    std::iota(order.begin(), order.end(), 0);
    const auto less = [&key](int a, int b) {
        const int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : a < b;
    };
    if (!std::is_sorted(order.cbegin(), order.cend(), less))
        sortByKey<Char>(order, key);

    // The stack holds the chain of ancestors of the previous row.
    parent.fill(-1, rows);
    std::vector<int> stack;
    for (const int row : std::as_const(order)) {
        const View code = key(row);
        bool repeated = false;
        while (!stack.empty()) {
            const View top = key(stack.back());
            if (isParentKey(top, code))
                break;
            if (top == code && !code.empty()) {
                repeated = true;
                break;
            }
            stack.pop_back();
        }
        if (repeated) {
            parent[row] = parent.at(stack.back());
            continue;
        }
        parent[row] = stack.empty() ? -1 : stack.back();
        stack.push_back(row);
    }
}

} // namespace

AccountTree::AccountTree(const QStringList &codes)
{
    build(codes.size(), [&codes](qsizetype i) { return QStringView(codes.at(i)); });
}

AccountTree AccountTree::fromColumn(const QVector<QStringList> &rows, int column)
{
    // Reads the codes in place: a list of them would touch every string twice more.
    static const QString empty;
    AccountTree tree;
    tree.build(rows.size(), [&rows, column](qsizetype i) {
        const QStringList &row = rows.at(i);
        return QStringView(column >= 0 && column < row.size() ? row.at(column) : empty);
    });
    return tree;
}

AccountTree AccountTree::fromColumn(const SearchRows &rows, int column)
{
    AccountTree tree;
    tree.build(rows.size(), [&rows, column](qsizetype i) { return rows.cell(i, column); });
    return tree;
}

template<typename CodeAt>
void AccountTree::build(qsizetype count, CodeAt codeAt)
{
    // One pass over the codes: their text is scattered over the heap, and reading it is most of
    // the cost. A code outside ASCII, rare, restarts the keys at 32 bits.
    qsizetype length = 0;
    for (qsizetype i = 0; i < count; ++i)
        length += codeAt(i).size();
    std::string bytes(std::size_t(length), '\0');
    std::vector<std::size_t> keyEnd;
    keyEnd.reserve(count);
    std::size_t end = 0;
    bool ascii = true;
    for (qsizetype i = 0; i < count && ascii; ++i) {
        forEachCodeChar(codeAt(i), [&](QChar c) {
            ascii = ascii && c.unicode() < 0x80;
            bytes[end++] = KeyTraits<char>::key(c);
        });
        keyEnd.push_back(end);
    }
    if (ascii) {
        buildHierarchy(bytes, keyEnd, m_order, m_parent);
    } else {
        std::u32string wide;
        keyEnd.clear();
        for (qsizetype i = 0; i < count; ++i) {
            appendKey(wide, codeAt(i));
            keyEnd.push_back(wide.size());
        }
        buildHierarchy(wide, keyEnd, m_order, m_parent);
    }
    buildChildren();
}

void AccountTree::buildChildren()
{
    // Children of one parent appear in m_order in code order, so counting them in that order
    // gives each its position, and their slots come out sorted.
    const int rows = size();
    m_childCount.fill(0, rows);
    m_position.resize(rows);
    m_rootCount = 0;
    for (const int row : std::as_const(m_order)) {
        const int p = m_parent.at(row);
        m_position[row] = p < 0 ? m_rootCount++ : m_childCount[p]++;
    }
    m_firstChild.resize(rows);
    int next = m_rootCount;
    for (const int row : std::as_const(m_order)) {
        m_firstChild[row] = next;
        next += m_childCount.at(row);
    }
    m_children.resize(next);
    for (const int row : std::as_const(m_order)) {
        const int p = m_parent.at(row);
        m_children[(p < 0 ? 0 : m_firstChild.at(p)) + m_position.at(row)] = row;
    }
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

namespace {
// Marks the rows and their ancestors; each row is walked over once at most.
std::vector<char> keptRows(const QVector<int> &parents, const QVector<int> &rows)
{
    const int *parent = parents.constData();
    std::vector<char> keep(std::size_t(parents.size()), 0);
    for (const int row : rows) {
        for (int r = row; r >= 0 && !keep[std::size_t(r)]; r = parent[r])
            keep[std::size_t(r)] = 1;
    }
    return keep;
}
} // namespace

QVector<int> AccountTree::filteredOrder(const QVector<int> &rows) const
{
    const std::vector<char> keep = keptRows(m_parent, rows);
    QVector<int> result;
    result.reserve(rows.size());
    for (const int row : m_order) {
        if (keep[std::size_t(row)])
            result.append(row);
    }
    return result;
}

AccountTree AccountTree::filtered(const QVector<int> &rows) const
{
    const int count = size();
    const int *parent = m_parent.constData();
    const std::vector<char> keep = keptRows(m_parent, rows);

    // Each parent's kept children are packed at the front of its slots in this tree, so the
    // slot offsets are shared and one pass in tree order fills the rest. A keystroke runs this
    // over every account: the loop works on raw arrays.
    AccountTree result;
    result.m_parent = m_parent;
    result.m_firstChild = m_firstChild;
    result.m_childCount.resize(count);
    result.m_position.resize(count);
    result.m_children.resize(m_children.size());
    result.m_order.resize(count);
    int *childCount = result.m_childCount.data();
    int *position = result.m_position.data();
    int *children = result.m_children.data();
    int *order = result.m_order.data();
    const int *firstChild = m_firstChild.constData();
    std::fill(childCount, childCount + count, 0);
    std::fill(position, position + count, -1);
    int kept = 0;
    int roots = 0;
    for (const int row : m_order) {
        if (!keep[std::size_t(row)])
            continue;
        const int p = parent[row];
        const int pos = p < 0 ? roots++ : childCount[p]++;
        position[row] = pos;
        children[(p < 0 ? 0 : firstChild[p]) + pos] = row;
        order[kept++] = row;
    }
    result.m_rootCount = roots;
    result.m_order.resize(kept);
    return result;
}

} // namespace kit
