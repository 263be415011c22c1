#include "searchtreedialog.h"

#include "searchdialoglayout.h"
#include "searchfilteredit.h"
#include "searchtreemodel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kit {

SearchTreeDialog::SearchTreeDialog(const QString &title, const SearchTable &table, QWidget *parent)
    : QDialog(parent)
    , m_model(new SearchTreeModel(table, this))
    , m_filter(new SearchFilterEdit(this))
    , m_view(new QTreeView(this))
{
    setWindowTitle(title);
    resize(720, 520);

    m_view->setModel(m_model);
    setUpSearchView(m_view, true);
    m_view->setExpandsOnDoubleClick(false);
    fitSearchColumns(m_view, table);
    m_filter->setView(m_view);

    layOutSearchDialog(this, m_filter, m_view);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        m_view->setCurrentIndex(index);
        accept();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &SearchTreeDialog::applyFilter);

    expandTopLevel();
    setCurrentRow(m_model->firstMatch());
    m_filter->setFocus();
}

SearchTreeDialog::~SearchTreeDialog() = default;

void SearchTreeDialog::accept()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_pickedRow = row;
    QDialog::accept();
}

void SearchTreeDialog::applyFilter(const QString &text)
{
    // Back to the full tree the user lands where the filter had taken them, in context.
    const int previous = currentRow();
    m_model->setFilter(text);
    if (m_model->isFiltered()) {
        m_view->expandAll();
        setCurrentRow(m_model->firstMatch());
    } else {
        expandTopLevel();
        setCurrentRow(previous >= 0 ? previous : m_model->firstMatch());
    }
}

void SearchTreeDialog::expandTopLevel()
{
    const int roots = m_model->rowCount();
    for (int r = 0; r < roots; ++r)
        m_view->expand(m_model->index(r, 0));
}

void SearchTreeDialog::setCurrentRow(int tableRow)
{
    const QModelIndex index = m_model->indexOfRow(tableRow);
    if (!index.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

int SearchTreeDialog::currentRow() const
{
    return m_model->tableRow(m_view->currentIndex());
}

} // namespace kit
