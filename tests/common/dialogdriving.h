#pragma once

#include <QDialog>
#include <QTest>
#include <QTreeView>

// Small steps the dialog tests share: showing a dialog as the active window, and reading the
// code of the view's current row.
namespace dialogdriving {

inline bool showActive(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

inline QString currentCode(const QTreeView *view)
{
    const QModelIndex current = view->currentIndex();
    return current.sibling(current.row(), 0).data().toString();
}

} // namespace dialogdriving
