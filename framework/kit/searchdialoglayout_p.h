#pragma once

#include <QList>

class QDialog;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;
class QWidget;

namespace kit {

// The shape the search dialogs share: a read-only view that selects whole rows, the filter box
// above it and a row of buttons under it (extra buttons and a status text on the left, then OK
// and Cancelar).
// OK is the default button, so Enter in the filter or in the view confirms.
void setUpSearchView(QTreeView *view, bool tree);
void layOutSearchDialog(QDialog *dialog, QWidget *filter, QTreeView *view,
                        const QList<QPushButton *> &extraButtons = {}, QLabel *status = nullptr);
// Makes index the current and only selected row and scrolls to it; nothing for an invalid one.
void selectSearchRow(QTreeView *view, const QModelIndex &index);

} // namespace kit
