#include "searchlistdialog.h"

#include "searchdialoglayout.h"
#include "searchfilteredit.h"
#include "searchlistmodel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kit {

SearchListDialog::SearchListDialog(const QString &title, const SearchTable &table, QWidget *parent)
    : QDialog(parent)
    , m_model(new SearchListModel(table, this))
    , m_filter(new SearchFilterEdit(this))
    , m_view(new QTreeView(this))
{
    setWindowTitle(title);
    resize(640, 480);

    m_view->setModel(m_model);
    setUpSearchView(m_view, false);
    fitSearchColumns(m_view, table);
    m_filter->setView(m_view);

    layOutSearchDialog(this, m_filter, m_view);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        m_view->setCurrentIndex(index);
        accept();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &SearchListDialog::applyFilter);

    applyFilter(QString());
    m_filter->setFocus();
}

SearchListDialog::~SearchListDialog() = default;

void SearchListDialog::accept()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_pickedRow = row;
    QDialog::accept();
}

void SearchListDialog::applyFilter(const QString &text)
{
    m_model->setFilter(text);
    const QModelIndex first = m_model->index(0, 0);
    if (!first.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(first);
}

int SearchListDialog::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->tableRow(current.row()) : -1;
}

} // namespace kit
