/*
 * Lists the main query's columns as a drag-only source: a drag packs the chosen column's name into
 * mime data under columnMimeType(), which the page view's drop handler reads back to add a field.
 */
#include "designfieldlist_p.h"

#include "designnames_p.h"

#include <QMimeData>

namespace report {

DesignFieldList::DesignFieldList(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstFields"));
    setToolTip(QStringLiteral("Colunas da consulta principal: arraste uma para uma banda da página"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DesignFieldList::setColumns(const QStringList &columns, const QString &why)
{
    clear();
    addItems(columns);
    setToolTip(why.isEmpty() ? QStringLiteral("Colunas da consulta principal: arraste uma para uma banda da página")
                             : QStringLiteral("As colunas não foram lidas: %1").arg(why));
}

QMimeData *DesignFieldList::columnData(const QString &column)
{
    auto *data = new QMimeData;
    // The page reads these UTF-8 bytes; the plain text beside them is for targets that take only
    // text.
    data->setData(columnMimeType(), column.toUtf8());
    data->setText(column);
    return data;
}

QStringList DesignFieldList::mimeTypes() const
{
    return {columnMimeType()};
}

QMimeData *DesignFieldList::mimeData(const QList<QListWidgetItem *> &items) const
{
    // With single selection at most one item comes in; with none the null result keeps a drag from
    // starting.
    return items.isEmpty() ? nullptr : columnData(items.first()->text());
}

} // namespace report
