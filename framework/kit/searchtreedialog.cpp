#include "searchtreedialog.h"

#include "searchdialoglayout_p.h"
#include "searchtreedelegate_p.h"
#include "searchtreemodel.h"

#include <QKeyEvent>
#include <QTreeView>

namespace kit {

SearchTreeDialog::SearchTreeDialog(const QString &title, const SearchTable &table, QWidget *parent)
    : SearchDialog(title, QSize(720, 520), parent)
    , m_model(new SearchTreeModel(table, this))
{
    setUpView(m_model, table, ViewShape::Tree);
    view()->setItemDelegate(new SearchTreeDelegate(SearchTreeModel::DepthRole, view()->indentation(), view()));
    view()->installEventFilter(this);
    expandTopLevel();
    setCurrentRow(m_model->firstMatch());
}

SearchTreeDialog::~SearchTreeDialog() = default;

bool SearchTreeDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filtered rows reach the view as it scrolls; a jump to the end goes to the last one.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_End)
            m_model->fetchAll();
    }
    return SearchDialog::eventFilter(watched, event);
}

void SearchTreeDialog::applyFilter(const QString &text)
{
    // Back to the full tree the user lands where the filter had taken them, in context.
    const int previous = currentRow();
    m_model->setFilter(text);
    if (m_model->isFiltered()) {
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
        view()->expand(m_model->index(r, 0));
}

void SearchTreeDialog::setCurrentRow(int tableRow)
{
    selectSearchRow(view(), m_model->indexOfRow(tableRow));
}

int SearchTreeDialog::currentRow() const
{
    return m_model->tableRow(view()->currentIndex());
}

} // namespace kit
