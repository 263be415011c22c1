/*
 * Lets the user narrow rows by typing and pick one of them. A subclass builds its model, then
 * calls setUpView(), which ties the view, the filter box and the buttons together. Typing reaches
 * the subclass through applyFilter(), and a pick asks it for currentRow() before the dialog
 * closes.
 */
#include "searchdialog.h"

#include "searchdialoglayout_p.h"
#include "searchfilteredit.h"
#include "searchtable.h"

#include <QTreeView>

namespace kit {

SearchDialog::SearchDialog(const QString &title, QSize size, QWidget *parent)
    : QDialog(parent)
    , m_filter(new SearchFilterEdit(this))
    , m_view(new QTreeView(this))
{
    setWindowTitle(title);
    resize(size);
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::setUpView(QAbstractItemModel *model, const SearchTable &table, ViewShape shape)
{
    m_view->setModel(model);
    setUpSearchView(m_view, shape == ViewShape::Tree);
    // A double click picks the row, whatever level of the tree it is on.
    m_view->setExpandsOnDoubleClick(false);
    fitSearchColumns(m_view, table);
    m_filter->setView(m_view);

    layOutSearchDialog(this, m_filter, m_view);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // accept() goes by the view's current index, so the clicked row has to become current
        // first.
        m_view->setCurrentIndex(index);
        accept();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) { applyFilter(text); });
    m_filter->setFocus();
}

void SearchDialog::accept()
{
    const int row = currentRow();
    // Returning before QDialog::accept() keeps the dialog open when no row is current.
    if (row < 0)
        return;
    m_pickedRow = row;
    QDialog::accept();
}

} // namespace kit
