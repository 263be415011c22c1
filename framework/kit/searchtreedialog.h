#pragma once

#include <QDialog>

class QTreeView;

namespace kit {

class SearchFilterEdit;
class SearchTreeModel;
struct SearchTable;

// Picks one account of a chart of accounts shown as a tree built from the codes. While a
// filter is given the tree shows the matching accounts with their ancestors, all expanded.
// Any account can be picked, synthetic ones included.
class SearchTreeDialog : public QDialog
{
    Q_OBJECT

public:
    SearchTreeDialog(const QString &title, const SearchTable &table, QWidget *parent = nullptr);
    ~SearchTreeDialog() override;

    // Index into the table's rows; -1 until a row is picked.
    int pickedRow() const { return m_pickedRow; }

    SearchFilterEdit *filterEdit() const { return m_filter; }
    QTreeView *view() const { return m_view; }
    SearchTreeModel *model() const { return m_model; }

    // Picks the current row; does nothing while the filter leaves no row.
    void accept() override;

private:
    void applyFilter(const QString &text);
    void expandTopLevel();
    void setCurrentRow(int tableRow);
    int currentRow() const;

    SearchTreeModel *m_model = nullptr;
    SearchFilterEdit *m_filter = nullptr;
    QTreeView *m_view = nullptr;
    int m_pickedRow = -1;
};

} // namespace kit
