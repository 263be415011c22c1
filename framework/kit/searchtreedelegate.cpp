/*
 * Shifts first-column cells to the right by the depth their model reports and widens the size hint
 * by the same amount. A cell with no depth, or depth 0, goes straight to the base delegate, so the
 * model's real tree is painted as usual.
 */
#include "searchtreedelegate_p.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace kit {

SearchTreeDelegate::SearchTreeDelegate(int depthRole, int indentation, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_depthRole(depthRole)
    , m_indentation(indentation)
{
}

int SearchTreeDelegate::indentOf(const QModelIndex &index) const
{
    if (index.column() != 0)
        return 0;
    const QVariant depth = index.data(m_depthRole);
    return depth.isValid() ? depth.toInt() * m_indentation : 0;
}

void SearchTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int indent = indentOf(index);
    if (indent == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    // The panel above covers the full rect; the cell itself then goes into a narrowed one. With
    // indentation 20, depth 3 moves it 60 pixels; a narrower column stops at its right edge.
    QStyleOptionViewItem shifted = option;
    shifted.rect.setLeft(std::min(option.rect.left() + indent, option.rect.right()));
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize SearchTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(indentOf(index), 0);
}

} // namespace kit
