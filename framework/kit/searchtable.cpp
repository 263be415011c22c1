#include "searchtable.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace kit {

QVector<int> visibleColumns(const SearchTable &table)
{
    QVector<int> result;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (table.columns.at(c).visible)
            result.append(c);
    }
    return result;
}

void fitSearchColumns(QTreeView *view, const SearchTable &table)
{
    // The rows of the first screen or two are enough for a first width, and measuring a text
    // costs about as much as painting it; the user can still drag the sections.
    constexpr int sampleRows = 40;
    constexpr int maxWidth = 420;
    const QVector<int> shown = visibleColumns(table);
    const QFontMetrics rowMetrics(view->font());
    const QFontMetrics headerMetrics(view->header()->font());
    const int padding = rowMetrics.horizontalAdvance(QLatin1Char('M')) * 2;
    const int rows = std::min<int>(table.rows.size(), sampleRows);
    // The last section stretches to the view's width; only the others need a size.
    for (int section = 0; section + 1 < shown.size(); ++section) {
        const int column = shown.at(section);
        int width = headerMetrics.horizontalAdvance(table.columns.at(column).title);
        for (int r = 0; r < rows; ++r)
            width = std::max(width, rowMetrics.horizontalAdvance(cellText(table, r, column)));
        // The tree's first section also holds the indentation of the deepest levels.
        if (section == 0 && view->rootIsDecorated())
            width += view->indentation() * 5;
        view->header()->resizeSection(section, std::min(width + padding, maxWidth));
    }
}

} // namespace kit
