/*
 * Adds check marks to the filtered list of the base class, kept in one flag per table row. Calls
 * that name a model row are translated with tableRow first, while checkedRows and setCheckedRows
 * use table rows directly. Each change ends in notifyCheckChanged, which tells the views to
 * repaint the check column.
 */
#include "multipickmodel.h"

namespace kit {

MultiPickModel::MultiPickModel(const SearchTable &table, QObject *parent)
    : SearchListModel(table, parent)
    , m_checked(table.rows.size(), false)
{
}

Qt::ItemFlags MultiPickModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = SearchListModel::flags(index);
    if (index.isValid() && index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant MultiPickModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::CheckStateRole) {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 0)
            return QVariant();
        return m_checked.at(tableRow(index.row())) ? Qt::Checked : Qt::Unchecked;
    }
    return SearchListModel::data(index, role);
}

bool MultiPickModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 0)
        return false;
    // Only Qt::Checked sets the mark; any other state, a partial one included, clears it.
    m_checked[tableRow(index.row())] = value.value<Qt::CheckState>() == Qt::Checked;
    notifyCheckChanged(index.row(), index.row());
    return true;
}

void MultiPickModel::toggle(int modelRow)
{
    // A negative table row means the model row has no counterpart, and nothing is toggled.
    const int row = tableRow(modelRow);
    if (row < 0)
        return;
    m_checked[row] = !m_checked.at(row);
    notifyCheckChanged(modelRow, modelRow);
}

void MultiPickModel::checkShownRows()
{
    setShownChecked(true);
}

void MultiPickModel::uncheckShownRows()
{
    setShownChecked(false);
}

void MultiPickModel::setShownChecked(bool checked)
{
    for (const int row : shownRows())
        m_checked[row] = checked;
    notifyCheckChanged(0, rowCount() - 1);
}

QVector<int> MultiPickModel::checkedRows() const
{
    QVector<int> result;
    for (int row = 0; row < m_checked.size(); ++row) {
        if (m_checked.at(row))
            result.append(row);
    }
    return result;
}

void MultiPickModel::setCheckedRows(const QVector<int> &tableRows)
{
    // The given rows replace the earlier marks rather than adding to them; numbers outside the
    // table are skipped.
    m_checked.fill(false);
    for (const int row : tableRows) {
        if (row >= 0 && row < m_checked.size())
            m_checked[row] = true;
    }
    notifyCheckChanged(0, rowCount() - 1);
}

void MultiPickModel::notifyCheckChanged(int firstModelRow, int lastModelRow)
{
    // With no rows shown the callers pass 0 and -1, which would make invalid indexes, so nothing
    // is emitted.
    if (firstModelRow > lastModelRow)
        return;
    emit dataChanged(index(firstModelRow, 0), index(lastModelRow, 0), {Qt::CheckStateRole});
}

} // namespace kit
