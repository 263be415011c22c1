#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class QTreeView;

namespace kit {

class MultiPickModel;
class SearchFilterEdit;
struct SearchTable;

// Picks several rows of a lookup query: a check box per row, a filter on code or name, and
// buttons that mark or clear the rows the filter shows. Space toggles the current row, from the
// filter box too.
class MultiPickDialog : public QDialog
{
    Q_OBJECT

public:
    MultiPickDialog(const QString &title, const SearchTable &table, QWidget *parent = nullptr);
    ~MultiPickDialog() override;

    // Indexes into the table's rows, ascending, whatever the filter shows.
    QVector<int> checkedRows() const;
    void setCheckedRows(const QVector<int> &tableRows);

    SearchFilterEdit *filterEdit() const { return m_filter; }
    QTreeView *view() const { return m_view; }
    QPushButton *checkAllButton() const { return m_checkAll; }
    QPushButton *uncheckAllButton() const { return m_uncheckAll; }
    // "3 marcados": how many rows are checked, whatever the filter shows.
    QLabel *countLabel() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter(const QString &text);

    MultiPickModel *m_model = nullptr;
    SearchFilterEdit *m_filter = nullptr;
    QTreeView *m_view = nullptr;
    QPushButton *m_checkAll = nullptr;
    QPushButton *m_uncheckAll = nullptr;
    QLabel *m_count = nullptr;
    void updateCount();
};

} // namespace kit
