#pragma once

#include <QDialog>

class QTreeView;

namespace kit {

class SearchFilterEdit;
class SearchListModel;
struct SearchTable;

// Picks one row of a lookup query from a flat list, narrowed by a filter on code or name.
class SearchListDialog : public QDialog
{
    Q_OBJECT

public:
    SearchListDialog(const QString &title, const SearchTable &table, QWidget *parent = nullptr);
    ~SearchListDialog() override;

    // Index into the table's rows; -1 until a row is picked.
    int pickedRow() const { return m_pickedRow; }

    SearchFilterEdit *filterEdit() const { return m_filter; }
    QTreeView *view() const { return m_view; }

    // Picks the current row; does nothing while the filter leaves no row.
    void accept() override;

private:
    void applyFilter(const QString &text);
    int currentRow() const;

    SearchListModel *m_model = nullptr;
    SearchFilterEdit *m_filter = nullptr;
    QTreeView *m_view = nullptr;
    int m_pickedRow = -1;
};

} // namespace kit
