#include "searchfold.h"

#include "searchtable.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace kit {

namespace {

// Never typed and never folded into: it keeps a match from running from a code into a name.
constexpr char16_t separator = 0xFFFF;

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

QString slowFold(const QString &text)
{
    // Lower first: some capitals only decompose in their lower case ("İ" becomes "i" and a dot).
    QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    decomposed.removeIf(isMark);
    return decomposed;
}

// Latin-1 covers nearly every accent of Portuguese names, so it gets a table built from the
// slow path; 0 marks a character that does not fold to exactly one character.
const std::array<char16_t, 256> &latin1Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int u = 0; u < 256; ++u) {
            const QString folded = slowFold(QString(QChar(u)));
            t[u] = folded.size() == 1 ? folded.at(0).unicode() : 0;
        }
        return t;
    }();
    return table;
}

// The bit of a folded character in a row's character bits; exact for a-z, 0-9, space and dot.
constexpr int exactBits = 38;
quint64 charBit(char16_t u)
{
    if (u >= u'a' && u <= u'z')
        return quint64(1) << (u - u'a');
    if (u >= u'0' && u <= u'9')
        return quint64(1) << (26 + u - u'0');
    if (u == u' ')
        return quint64(1) << 36;
    if (u == u'.')
        return quint64(1) << 37;
    return quint64(1) << (exactBits + u % (64 - exactBits));
}

bool isExactChar(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ' || u == u'.';
}

quint64 bitsOf(QStringView text)
{
    quint64 bits = 0;
    for (const QChar c : text)
        bits |= charBit(c.unicode());
    return bits;
}

} // namespace

QString searchFold(const QString &text)
{
    const std::array<char16_t, 256> &table = latin1Table();
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 256 || table[u] == 0)
            return slowFold(text);
        *out++ = table[u];
    }
    return result;
}

FoldedRows::FoldedRows(const SearchTable &table)
{
    const int rows = int(table.rows.size());
    m_rowStart.reserve(rows + 1);
    m_nameStart.reserve(rows);
    qsizetype length = 0;
    for (int row = 0; row < rows; ++row)
        length += table.rows.cell(row, table.keyColumn).size() + table.rows.cell(row, table.nameColumn).size() + 2;
    m_text.reserve(length);
    // Folded straight into the buffer: a string per code and name would cost more than folding.
    const std::array<char16_t, 256> &fold = latin1Table();
    const auto append = [&](QStringView field) {
        const qsizetype start = m_text.size();
        m_text.resize(start + field.size());
        char16_t *out = reinterpret_cast<char16_t *>(m_text.data()) + start;
        for (const QChar c : field) {
            const char16_t u = c.unicode();
            if (u >= 256 || fold[u] == 0) {
                m_text.truncate(start);
                m_text += slowFold(field.toString());
                break;
            }
            *out++ = fold[u];
        }
        m_text += QChar(separator);
    };
    for (int row = 0; row < rows; ++row) {
        m_rowStart.append(m_text.size());
        append(table.rows.cell(row, table.keyColumn));
        m_nameStart.append(m_text.size());
        append(table.rows.cell(row, table.nameColumn));
    }
    m_rowStart.append(m_text.size());

    m_charBits.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_charBits[row] = bitsOf(code(row)) | bitsOf(name(row));

    // A sample is enough to tell a rare character from a common one.
    m_charCount.fill(0, 65536);
    const qsizetype sample = std::min<qsizetype>(m_text.size(), 256 * 1024);
    for (qsizetype i = 0; i < sample; ++i)
        ++m_charCount[m_text.at(i).unicode()];
}

QStringView FoldedRows::code(int row) const
{
    return QStringView(m_text).mid(m_rowStart.at(row), m_nameStart.at(row) - m_rowStart.at(row) - 1);
}

QStringView FoldedRows::name(int row) const
{
    return QStringView(m_text).mid(m_nameStart.at(row), m_rowStart.at(row + 1) - m_nameStart.at(row) - 1);
}

bool FoldedRows::rowContains(int row, QStringView needle) const
{
    return code(row).contains(needle) || name(row).contains(needle);
}

QVector<int> FoldedRows::matchingRows(const QString &filter, const QVector<int> *within) const
{
    QString needle = searchFold(filter);
    needle.remove(QChar(separator));
    QVector<int> result;
    if (needle.isEmpty()) {
        if (within)
            return *within;
        result.resize(size());
        std::iota(result.begin(), result.end(), 0);
        return result;
    }

    const quint64 bits = bitsOf(needle);
    const bool bitsDecide = needle.size() == 1 && isExactChar(needle.at(0).unicode());
    const quint64 *rowBits = m_charBits.constData();
    if (within) {
        result.reserve(within->size());
        for (const int row : *within) {
            if ((rowBits[row] & bits) == bits && (bitsDecide || rowContains(row, needle)))
                result.append(row);
        }
        return result;
    }
    if (bitsDecide) {
        const int rows = size();
        result.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            if (rowBits[row] & bits)
                result.append(row);
        }
        return result;
    }
    return scanText(needle);
}

QVector<int> FoldedRows::scanText(QStringView needle) const
{
    QVector<int> result;
    // Look for the needle's rarest character with the vectorised character search, then compare
    // the whole needle around it; after a hit the search goes on at the next row.
    qsizetype anchor = 0;
    for (qsizetype i = 1; i < needle.size(); ++i) {
        if (m_charCount.at(needle.at(i).unicode()) < m_charCount.at(needle.at(anchor).unicode()))
            anchor = i;
    }
    const QStringView text(m_text);
    const QChar anchorChar = needle.at(anchor);
    const qsizetype last = text.size() - needle.size() + anchor;
    qsizetype pos = anchor;
    int row = 0;
    while (pos <= last) {
        pos = text.indexOf(anchorChar, pos);
        if (pos < 0 || pos > last)
            break;
        const qsizetype start = pos - anchor;
        if (needle.size() > 1 && text.mid(start, needle.size()) != needle) {
            ++pos;
            continue;
        }
        while (m_rowStart.at(row + 1) <= start)
            ++row;
        result.append(row);
        pos = m_rowStart.at(row + 1) + anchor;
    }
    return result;
}

} // namespace kit
