#pragma once

#include "searchdialog.h"

namespace kit {

class SearchTreeModel;

// Picks one account of a chart of accounts shown as a tree built from the codes. While a
// filter is given the tree shows the matching accounts with their ancestors, all expanded.
// Any account can be picked, synthetic ones included.
class SearchTreeDialog : public SearchDialog
{
    Q_OBJECT

public:
    SearchTreeDialog(const QString &title, const SearchTable &table, QWidget *parent = nullptr);
    ~SearchTreeDialog() override;

    SearchTreeModel *model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyFilter(const QString &text) override;
    int currentRow() const override;

private:
    void expandTopLevel();
    void setCurrentRow(int tableRow);

    SearchTreeModel *m_model = nullptr;
};

} // namespace kit
