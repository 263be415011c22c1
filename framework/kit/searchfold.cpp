#include "searchfold.h"

#include "searchtable.h"

#include <vcl/datasetrows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace kit {

namespace {

// Taken out of every needle, so that no match runs from a code into a name or the next row.
constexpr char16_t separator = 0;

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

template<typename Char>
quint64 bitsOf(std::basic_string_view<Char> text)
{
    quint64 bits = 0;
    for (const Char c : text)
        bits |= charBit(std::make_unsigned_t<Char>(c));
    return bits;
}

// The vectorised character searches: memchr for bytes, Qt's own for UTF-16.
qsizetype findChar(std::string_view text, char c, qsizetype from)
{
    const void *hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<const char *>(hit) - text.data() : -1;
}

qsizetype findChar(std::u16string_view text, char16_t c, qsizetype from)
{
    return QStringView(text.data(), qsizetype(text.size())).indexOf(QChar(c), from);
}

bool isLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

char16_t unitOf(char c)
{
    return uchar(c);
}

char16_t unitOf(QChar c)
{
    return c.unicode();
}

QString toQString(QAnyStringView text)
{
    return text.toString();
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
    m_latin1.reserve(length);
    QString scratch;
    const auto textSize = [this] { return quint32(m_isWide ? m_wide.size() : m_latin1.size()); };
    for (int row = 0; row < rows; ++row) {
        m_rowStart.append(textSize());
        append(table.rows.cell(row, table.keyColumn), scratch);
        m_nameStart.append(textSize());
        append(table.rows.cell(row, table.nameColumn), scratch);
    }
    m_rowStart.append(textSize());
    m_latin1.squeeze();
    m_wide.squeeze();

    const auto fill = [&](auto text) {
        m_charBits.resize(rows);
        for (int row = 0; row < rows; ++row) {
            const auto rowText = text.substr(m_rowStart.at(row), m_rowStart.at(row + 1) - m_rowStart.at(row));
            m_charBits[row] = bitsOf(rowText);
        }
        // A sample is enough to tell a rare character from a common one.
        m_charCount.fill(0, 65536);
        const std::size_t sample = std::min<std::size_t>(text.size(), 256 * 1024);
        for (std::size_t i = 0; i < sample; ++i)
            ++m_charCount[std::make_unsigned_t<typename decltype(text)::value_type>(text[i])];
    };
    if (m_isWide)
        fill(std::u16string_view(reinterpret_cast<const char16_t *>(m_wide.constData()), std::size_t(m_wide.size())));
    else
        fill(std::string_view(m_latin1.constData(), std::size_t(m_latin1.size())));
}

void FoldedRows::append(QAnyStringView field, QString &scratch)
{
    const std::array<char16_t, 256> &fold = latin1Table();
    if (!m_isWide) {
        // Folded straight into the buffer, the way nearly every field goes: a string per code
        // and name would cost more than the folding.
        const qsizetype start = m_latin1.size();
        m_latin1.resize(start + field.size() + 1);
        char *out = m_latin1.data() + start;
        const bool folded = visitText(field, [&](auto view) {
            for (const auto c : view) {
                const char16_t u = unitOf(c);
                const char16_t f = u < 256 ? fold[u] : 0;
                if (f == 0 || f > 0xFF)
                    return false;
                *out++ = char(f);
            }
            return true;
        });
        if (folded) {
            *out = char(separator);
            return;
        }
        m_latin1.truncate(start);
    }

    scratch = searchFold(toQString(field));
    scratch.remove(QChar(separator));
    if (!m_isWide && !isLatin1(scratch)) {
        m_wide = QString::fromLatin1(m_latin1);
        m_latin1 = QByteArray();
        m_isWide = true;
    }
    if (m_isWide) {
        m_wide += scratch;
        m_wide += QChar(separator);
        return;
    }
    const qsizetype start = m_latin1.size();
    m_latin1.resize(start + scratch.size() + 1);
    char *bytes = m_latin1.data() + start;
    for (const QChar c : std::as_const(scratch))
        *bytes++ = char(c.unicode());
    *bytes = char(separator);
}

QVector<int> FoldedRows::matchingRows(const QString &filter, const QVector<int> *within) const
{
    QString needle = searchFold(filter);
    needle.remove(QChar(separator));
    if (needle.isEmpty()) {
        if (within)
            return *within;
        QVector<int> result(size());
        std::iota(result.begin(), result.end(), 0);
        return result;
    }
    if (m_isWide) {
        return search(
            std::u16string_view(reinterpret_cast<const char16_t *>(m_wide.constData()), std::size_t(m_wide.size())),
            std::u16string_view(reinterpret_cast<const char16_t *>(needle.constData()), std::size_t(needle.size())),
            within);
    }
    // A needle outside Latin-1 is in no row of an all Latin-1 text.
    if (!isLatin1(needle))
        return {};
    const QByteArray bytes = needle.toLatin1();
    return search(std::string_view(m_latin1.constData(), std::size_t(m_latin1.size())),
                  std::string_view(bytes.constData(), std::size_t(bytes.size())), within);
}

template<typename Char>
QVector<int> FoldedRows::search(std::basic_string_view<Char> text, std::basic_string_view<Char> needle,
                                const QVector<int> *within) const
{
    using Unsigned = std::make_unsigned_t<Char>;
    QVector<int> result;
    const quint64 bits = bitsOf(needle);
    const bool bitsDecide = needle.size() == 1 && isExactChar(Unsigned(needle.front()));
    const quint64 *rowBits = m_charBits.constData();
    if (within) {
        // The separator between code and name never matches, so the row's whole text serves.
        result.reserve(within->size());
        for (const int row : *within) {
            if ((rowBits[row] & bits) != bits)
                continue;
            if (bitsDecide
                || text.substr(m_rowStart.at(row), m_rowStart.at(row + 1) - m_rowStart.at(row)).find(needle)
                    != std::basic_string_view<Char>::npos)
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
    return scanText(text, needle);
}

template<typename Char>
QVector<int> FoldedRows::scanText(std::basic_string_view<Char> text, std::basic_string_view<Char> needle) const
{
    using Unsigned = std::make_unsigned_t<Char>;
    QVector<int> result;
    // Look for the needle's rarest character with the vectorised character search, then compare
    // the whole needle around it; after a hit the search goes on at the next row.
    qsizetype anchor = 0;
    for (qsizetype i = 1; i < qsizetype(needle.size()); ++i) {
        if (m_charCount.at(Unsigned(needle[i])) < m_charCount.at(Unsigned(needle[anchor])))
            anchor = i;
    }
    const Char anchorChar = needle[anchor];
    const qsizetype size = qsizetype(needle.size());
    const qsizetype last = qsizetype(text.size()) - size + anchor;
    qsizetype pos = anchor;
    int row = 0;
    while (pos <= last) {
        pos = findChar(text, anchorChar, pos);
        if (pos < 0 || pos > last)
            break;
        const qsizetype start = pos - anchor;
        if (size > 1 && text.substr(std::size_t(start), std::size_t(size)) != needle) {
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
