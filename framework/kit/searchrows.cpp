/*
 * Gives search tables one way to read cells, whether the rows come from a data set or from lists
 * of texts. Both forms keep their data in m_rows; m_isView decides whether a column number is
 * first translated through m_columns and the text trimmed. Appending to a view converts it to the
 * other form.
 */
#include "searchrows.h"

namespace kit {

namespace {
// The data set's rows are Latin-1 or UTF-16; the view given back points into them.
QAnyStringView withoutTrailingBlanks(QAnyStringView text)
{
    return visitText(text, [](auto view) {
        // Only the view shrinks, the stored text stays as it is: "ab  " reads as "ab", " a b" is
        // unchanged and a cell of blanks reads as empty.
        while (!view.isEmpty() && QChar(view.back()) == QLatin1Char(' '))
            view.chop(1);
        return QAnyStringView(view);
    });
}
} // namespace

SearchRows::SearchRows(std::initializer_list<QStringList> rows)
{
    for (const QStringList &row : rows)
        append(row);
}

SearchRows::SearchRows(const QVector<QStringList> &rows)
{
    for (const QStringList &row : rows)
        append(row);
}

SearchRows SearchRows::ofDataSet(const TDataSetRows &rows, const QVector<int> &sourceColumns)
{
    SearchRows result;
    result.m_rows = rows;
    result.m_columns = sourceColumns;
    result.m_isView = true;
    return result;
}

void SearchRows::append(const QStringList &row)
{
    // A view of a data set turns into rows of their own first.
    if (m_isView) {
        // The copy keeps the rows and the column map readable while *this is emptied. The reset
        // also clears m_isView, so the nested append() calls go straight to appendTexts().
        const SearchRows view = *this;
        *this = SearchRows();
        for (const QStringList &own : view)
            append(own);
    }
    m_rows.appendTexts(row);
}

int SearchRows::cellCount(qsizetype row) const
{
    return m_isView ? int(m_columns.size()) : m_rows.cellCount(row);
}

QAnyStringView SearchRows::cell(qsizetype row, int column) const
{
    if (!m_isView)
        return m_rows.text(row, column);
    // The column is checked here because it indexes m_columns before the data set rows are asked.
    if (column < 0 || column >= m_columns.size())
        return {};
    return withoutTrailingBlanks(m_rows.text(row, m_columns.at(column)));
}

QStringList SearchRows::at(qsizetype row) const
{
    QStringList result;
    const int cells = cellCount(row);
    result.reserve(cells);
    // toString() copies each cell, so the list stays valid after the rows change, unlike the views
    // from cell().
    for (int column = 0; column < cells; ++column)
        result.append(cell(row, column).toString());
    return result;
}

} // namespace kit
