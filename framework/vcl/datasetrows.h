#pragma once

#include <QAnyStringView>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <iterator>
#include <type_traits>

class TDataSetRowsData;

namespace vcl {
// Walks a set of rows by number, each row made as it is reached (rows hold no row objects).
template<typename Rows, typename Row>
class RowIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = Row;
    RowIterator(const Rows *rows, qsizetype row)
        : m_rows(rows)
        , m_row(row)
    {
    }
    Row operator*() const { return m_rows->at(m_row); }
    RowIterator &operator++()
    {
        ++m_row;
        return *this;
    }
    bool operator==(const RowIterator &other) const { return m_row == other.m_row; }
    bool operator!=(const RowIterator &other) const { return m_row != other.m_row; }

private:
    const Rows *m_rows;
    qsizetype m_row;
};
} // namespace vcl

// Calls f with the text as a QLatin1StringView or a QStringView, the two forms the rows hold
// (any other form goes through a copy in UTF-16 that lives only while f runs), and gives back
// what f returns.
template<typename F>
decltype(auto) visitText(QAnyStringView text, F &&f)
{
    return text.visit([&f](auto view) -> decltype(auto) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView> || std::is_same_v<View, QLatin1StringView>) {
            return f(view);
        } else {
            const QString copy = view.toString();
            return f(QStringView(copy));
        }
    });
}

// The rows of a result, held compactly: the text of every cell in one buffer with an end offset
// per cell, so that a large result costs little more than its text. The buffer holds one byte
// a character while every character is in Latin-1 (nearly every Portuguese text is), UTF-16
// from the first one that is not. Text and integer
// cells are kept as their text alone and come back as values of their own type; any other value
// is kept as well. A value is made only when asked for. Copies share the storage until one of
// them changes (a search table shares the rows of its data set this way).
class TDataSetRows
{
public:
    TDataSetRows();
    TDataSetRows(const TDataSetRows &other);
    TDataSetRows(TDataSetRows &&other) noexcept;
    TDataSetRows &operator=(const TDataSetRows &other);
    TDataSetRows &operator=(TDataSetRows &&other) noexcept;
    ~TDataSetRows();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    void clear();
    void append(const QVector<QVariant> &row);
    // The same for a row of texts, without a value per cell on the way.
    void appendTexts(const QStringList &row);
    // Gives back the room kept for rows still to come.
    void squeeze();

    // The cells of a row; each row keeps the length it was appended with.
    int cellCount(qsizetype row) const;
    QVector<QVariant> at(qsizetype row) const;
    QVector<QVariant> first() const { return at(0); }
    QVector<QVariant> last() const { return at(size() - 1); }
    // A null QVariant past the end of the row.
    QVariant value(qsizetype row, int column) const;
    // The cell as text (what QVariant::toString() gives for it); empty past the end of the row.
    // Latin-1 or UTF-16; valid until these rows change.
    QAnyStringView text(qsizetype row, int column) const;

    using const_iterator = vcl::RowIterator<TDataSetRows, QVector<QVariant>>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QSharedDataPointer<TDataSetRowsData> d;
};
