/*
 * Joins the flat list model to the shared search dialog. Each filter text goes to the model, after
 * which the first remaining row is selected, so Enter can confirm it straight away.
 */
#include "searchlistdialog.h"

#include "searchdialoglayout_p.h"
#include "searchlistmodel.h"

#include <QTreeView>

namespace kit {

SearchListDialog::SearchListDialog(const QString &title, const SearchTable &table, QWidget *parent)
    : SearchDialog(title, QSize(640, 480), parent)
    , m_model(new SearchListModel(table, this))
{
    setUpView(m_model, table, ViewShape::List);
    applyFilter(QString());
}

SearchListDialog::~SearchListDialog() = default;

void SearchListDialog::applyFilter(const QString &text)
{
    m_model->setFilter(text);
    // With no match index(0, 0) is invalid and nothing gets selected, so currentRow() gives -1.
    selectSearchRow(view(), m_model->index(0, 0));
}

int SearchListDialog::currentRow() const
{
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? m_model->tableRow(current.row()) : -1;
}

} // namespace kit
