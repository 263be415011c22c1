#pragma once

#include "searchrows.h"

#include <QString>
#include <QVector>

class QTreeView;

namespace kit {

struct SearchColumn
{
    QString title;
    bool visible = true;
};

// The rows of a lookup query as plain text, ready for a search dialog. The dialogs never touch
// the database: the layer above runs the query and hands this over.
struct SearchTable
{
    QVector<SearchColumn> columns; // header title and visibility per column
    SearchRows rows;               // one text per column, rows in the query's order
    int keyColumn = 0;             // the code column
    int nameColumn = 1;            // the name column
};

// Indexes of the columns a dialog shows, in table order.
QVector<int> visibleColumns(const SearchTable &table);

// The text of a cell; empty when the row is shorter than the table's columns.
inline QString cellText(const SearchTable &table, int row, int column)
{
    return table.rows.cell(row, column).toString();
}

// Sizes the view's sections to the headers and the first rows, so that opening a dialog over
// many rows never measures them all.
void fitSearchColumns(QTreeView *view, const SearchTable &table);

} // namespace kit
