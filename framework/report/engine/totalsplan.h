#pragma once

#include "reportcontext.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class TReport;

namespace report {

// Which columns each group level and the whole report add up: only those a sum of the report
// shows. A group's footer shows its own group's sums (an expression of band scope); every
// other sum shows the report's. A column no sum shows is never converted, on any level.
class TotalsPlan
{
public:
    // columns: the query's columns by upper-case name, as the rows hold them.
    TotalsPlan(const TReport &report, const QHash<QString, int> &columns);

    // Counts the row on every level and adds its summed columns where they are shown.
    // groups holds one Totals per group level, outermost first.
    void add(const QVector<QVariant> &row, QVector<Totals> &groups, Totals &report) const;

private:
    struct Summed
    {
        QString name; // upper case, as Totals keys it
        int index;
        QList<int> levels; // the group levels that show it
    };
    QList<Summed> m_summed; // the report's sums: every column some sum shows
};

} // namespace report
