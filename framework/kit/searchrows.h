#pragma once

#include <QAnyStringView>
#include <QStringList>
#include <QVector>
#include <vcl/datasetrows.h>

#include <initializer_list>

namespace kit {

// The rows of a search table as text. Taken from a data set they are a view of its rows through
// the table's columns, trailing blanks left out, sharing the data set's storage instead of
// copying a string per cell; given as lists of texts they hold their own, as given.
class SearchRows
{
public:
    SearchRows() = default;
    SearchRows(std::initializer_list<QStringList> rows);
    SearchRows(const QVector<QStringList> &rows);
    // sourceColumns[c] is the data set column of the table's column c; -1 for none.
    static SearchRows ofDataSet(const TDataSetRows &rows, const QVector<int> &sourceColumns);

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void append(const QStringList &row);

    int cellCount(qsizetype row) const;
    // The text of a cell (Latin-1 or UTF-16); empty past the end of the row. Valid until the
    // rows change.
    QAnyStringView cell(qsizetype row, int column) const;
    QStringList at(qsizetype row) const;
    QStringList first() const { return at(0); }
    QStringList last() const { return at(size() - 1); }

    using const_iterator = vcl::RowIterator<SearchRows, QStringList>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    TDataSetRows m_rows;
    QVector<int> m_columns; // of a view: the data set column of each column
    bool m_isView = false;  // rows of their own show every cell, in order, as given
};

} // namespace kit
