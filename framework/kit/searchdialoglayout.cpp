/*
 * Gives the search dialogs their common look and behaviour. One function configures the view, one
 * places the widgets and connects the buttons, and one moves the selection. They keep no state of
 * their own, so each works on whatever view or dialog the caller passes in.
 */
#include "searchdialoglayout_p.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kit {

void setUpSearchView(QTreeView *view, bool tree)
{
    if (!tree) {
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
    }
    // Lets the view measure one row and reuse its height, which holds only while all rows are
    // equally tall.
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void layOutSearchDialog(QDialog *dialog, QWidget *filter, QTreeView *view, const QList<QPushButton *> &extraButtons,
                        QLabel *status)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *extra : extraButtons)
        buttons->addWidget(extra);
    if (status) {
        buttons->addSpacing(8);
        buttons->addWidget(status);
    }
    // The stretch takes up the spare width, which pushes OK and Cancelar to the right edge.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(filter);
    layout->addWidget(view);
    layout->addLayout(buttons);
    // QDialog::accept() is virtual, so an override in the dialog's class runs here and can refuse
    // to close.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void selectSearchRow(QTreeView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

} // namespace kit
