#pragma once

#include "searchdialog.h"

namespace kit {

class SearchListModel;

// Picks one row of a lookup query from a flat list, narrowed by a filter on code or name.
class SearchListDialog : public SearchDialog
{
    Q_OBJECT

public:
    SearchListDialog(const QString &title, const SearchTable &table, QWidget *parent = nullptr);
    ~SearchListDialog() override;

protected:
    void applyFilter(const QString &text) override;
    int currentRow() const override;

private:
    SearchListModel *m_model = nullptr;
};

} // namespace kit
