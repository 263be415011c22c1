#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QVector>

#include <string_view>

namespace kit {

struct SearchTable;

// Lower case with the accents removed (canonical decomposition, marks dropped), so that
// "Comércio" and "COMERCIO" both become "comercio".
QString searchFold(const QString &text);

// The folded code and name of every row of a table, folded once when a dialog opens so that a
// keystroke in the filter only searches. All the text lives in one buffer: one search runs over
// it instead of one call per row. The buffer holds a byte a character while the folded text is
// all Latin-1, as it nearly always is, and UTF-16 otherwise.
class FoldedRows
{
public:
    FoldedRows() = default;
    explicit FoldedRows(const SearchTable &table);

    int size() const { return int(m_nameStart.size()); }

    // Rows whose folded code or name contains the folded filter, in ascending order; every row
    // when the filter folds to nothing. With within (ascending rows), only those rows are
    // searched: the matches of a filter the new one contains, as a letter typed narrows them.
    QVector<int> matchingRows(const QString &filter, const QVector<int> *within = nullptr) const;

private:
    void append(QAnyStringView field, QString &scratch);
    template<typename Char>
    QVector<int> search(std::basic_string_view<Char> text, std::basic_string_view<Char> needle,
                        const QVector<int> *within) const;
    template<typename Char>
    QVector<int> scanText(std::basic_string_view<Char> text, std::basic_string_view<Char> needle) const;

    // Per row, a bit for each kind of character in its code or name: one bit per letter a-z,
    // digit, space and dot (exact), the rest sharing the remaining bits. A row whose bits lack
    // one of the needle's cannot match; for a needle of one exact character the bits decide.
    QVector<quint64> m_charBits;
    QByteArray m_latin1; // per row: code, separator, name, separator
    QString m_wide;      // the same once a folded character is outside Latin-1
    bool m_isWide = false;
    QVector<quint32> m_rowStart; // where each row's code starts, plus the end of the text
    QVector<quint32> m_nameStart;
    QVector<quint32> m_charCount; // how often each character occurs in a sample of the text
};

} // namespace kit
