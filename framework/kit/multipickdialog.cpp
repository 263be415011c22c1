/*
 * Builds a modal-style picker in which a filter box, a list and two buttons all act on one model
 * that holds the check marks. Typing goes through applyFilter to the model and puts the current
 * row back on the first match. Marks change through Space or the buttons, and the model's signals
 * then refresh the count label. The caller presets marks with setCheckedRows and reads them back
 * with checkedRows, both in table row numbers.
 */
#include "multipickdialog.h"

#include "multipickmodel.h"
#include "searchdialoglayout_p.h"
#include "searchfilteredit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kit {

MultiPickDialog::MultiPickDialog(const QString &title, const SearchTable &table, QWidget *parent)
    : QDialog(parent)
    , m_model(new MultiPickModel(table, this))
    , m_filter(new SearchFilterEdit(this))
    , m_view(new QTreeView(this))
    , m_checkAll(new QPushButton(QStringLiteral("Marcar todos"), this))
    , m_uncheckAll(new QPushButton(QStringLiteral("Desmarcar todos"), this))
{
    setWindowTitle(title);
    resize(640, 480);

    m_view->setModel(m_model);
    setUpSearchView(m_view, false);
    m_view->installEventFilter(this);
    fitSearchColumns(m_view, table);
    m_filter->setView(m_view);
    m_filter->setPlaceholderText(
        QStringLiteral("Filtrar por código ou nome (Espaço marca; Shift+Espaço digita um espaço)"));
    // Space is forwarded along with the movement keys, so it reaches eventFilter as a key press on
    // the view and marks a row instead of typing a blank.
    m_filter->setForwardedKeys({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space});

    // Clicking them leaves the focus in the filter, where Enter still confirms.
    for (QPushButton *button : {m_checkAll, m_uncheckAll}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    // The label has to exist before the model's signals are connected, because updateCount writes
    // to it.
    m_count = new QLabel(this);
    layOutSearchDialog(this, m_filter, m_view, {m_checkAll, m_uncheckAll}, m_count);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &MultiPickDialog::updateCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MultiPickDialog::updateCount);

    connect(m_checkAll, &QPushButton::clicked, m_model, &MultiPickModel::checkShownRows);
    connect(m_uncheckAll, &QPushButton::clicked, m_model, &MultiPickModel::uncheckShownRows);
    connect(m_filter, &QLineEdit::textChanged, this, &MultiPickDialog::applyFilter);

    applyFilter(QString());
    updateCount();
    m_filter->setFocus();
}

void MultiPickDialog::updateCount()
{
    const qsizetype checked = m_model->checkedRows().size();
    m_count->setText(checked == 0       ? QStringLiteral("Nenhum marcado")
                         : checked == 1 ? QStringLiteral("1 marcado")
                                        : QStringLiteral("%1 marcados").arg(checked));
}

MultiPickDialog::~MultiPickDialog() = default;

QVector<int> MultiPickDialog::checkedRows() const
{
    return m_model->checkedRows();
}

void MultiPickDialog::setCheckedRows(const QVector<int> &tableRows)
{
    m_model->setCheckedRows(tableRows);
    // The model signals only over rows the filter shows; with none shown it emits nothing, so the
    // label is refreshed here as well.
    updateCount();
}

bool MultiPickDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The view's own Space handling depends on which column is current; this one does not.
    if (watched == m_view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid())
            m_model->toggle(current.row());
        // Consumed even without a current row, so the view's own handling never toggles a second
        // time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MultiPickDialog::applyFilter(const QString &text)
{
    m_model->setFilter(text);
    selectSearchRow(m_view, m_model->index(0, 0));
}

} // namespace kit
