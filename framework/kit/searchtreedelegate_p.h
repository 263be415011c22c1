#pragma once

#include <QStyledItemDelegate>

namespace kit {

// Indents the first column of the rows a search tree shows as a flat list (while filtered) by
// their depth in the chart, as the tree itself would; the indentation keeps the row's
// background, so a selected row stays selected across its whole width.
class SearchTreeDelegate : public QStyledItemDelegate
{
public:
    SearchTreeDelegate(int depthRole, int indentation, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int indentOf(const QModelIndex &index) const;

    int m_depthRole;
    int m_indentation;
};

} // namespace kit
