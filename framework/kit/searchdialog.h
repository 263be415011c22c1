#pragma once

#include <QDialog>

class QAbstractItemModel;
class QTreeView;

namespace kit {

class SearchFilterEdit;
struct SearchTable;

// What the list and the tree search share: a filter box over a view of the rows, OK and
// Cancelar under it; Enter, OK or a double click on a row picks the current row.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    ~SearchDialog() override;

    // Index into the table's rows; -1 until a row is picked.
    int pickedRow() const { return m_pickedRow; }

    SearchFilterEdit *filterEdit() const { return m_filter; }
    QTreeView *view() const { return m_view; }

    // Picks the current row; does nothing while the filter leaves no row.
    void accept() override;

protected:
    SearchDialog(const QString &title, QSize size, QWidget *parent);

    // Shows the model in the view and lays the dialog out; every change of the filter text
    // goes to applyFilter() from then on. The subclass calls it once its model exists.
    enum class ViewShape { List, Tree };
    void setUpView(QAbstractItemModel *model, const SearchTable &table, ViewShape shape);

    virtual void applyFilter(const QString &text) = 0;
    // The table row of the view's current index, -1 for none.
    virtual int currentRow() const = 0;

private:
    SearchFilterEdit *m_filter = nullptr;
    QTreeView *m_view = nullptr;
    int m_pickedRow = -1;
};

} // namespace kit
