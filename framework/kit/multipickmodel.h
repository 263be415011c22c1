#pragma once

#include "searchlistmodel.h"

namespace kit {

// A search list with a check box in the first column. The marks belong to the table rows, so
// they survive any change of the filter.
class MultiPickModel : public SearchListModel
{
    Q_OBJECT

public:
    explicit MultiPickModel(const SearchTable &table, QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void toggle(int modelRow);
    // Marks or clears the rows the filter shows; hidden rows keep their marks.
    void checkShownRows();
    void uncheckShownRows();

    QVector<int> checkedRows() const;
    void setCheckedRows(const QVector<int> &tableRows);

private:
    void setShownChecked(bool checked);
    void notifyCheckChanged(int firstModelRow, int lastModelRow);

    QVector<bool> m_checked; // per table row
};

} // namespace kit
