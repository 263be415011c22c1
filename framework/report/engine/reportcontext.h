#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include "amount.h"

class TParams;

namespace report {

// Running counts and sums of one group (or of the whole report). Sums are exact amounts, so
// that amounts of two decimals add up to the cent however large; a sum beyond the range is
// marked overflowed and is never shown (the element that shows it raises EConvertError).
struct Totals
{
    qint64 count = 0;
    QHash<QString, Amount> sums; // column name -> sum

    void add(const QHash<QString, int> &columns, const QVector<QVariant> &row);
};

// What an element may show: the row it stands on, the totals of its group, the page, the
// report's parameters and title, and the moment of emission.
struct ReportContext
{
    const QHash<QString, int> *columns = nullptr;
    const QVector<QVariant> *row = nullptr; // null on a band without a row
    const Totals *groupTotals = nullptr;    // the band's group, on a group footer
    const Totals *reportTotals = nullptr;
    const QHash<QString, QVector<QVariant>> *lookups = nullptr; // first row of each lookup query
    const QHash<QString, QHash<QString, int>> *lookupColumns = nullptr;
    const TParams *params = nullptr;
    int page = 0;           // 1-based
    int pages = -1;         // unknown until the whole report is laid out
    bool continued = false; // a group header repeated at the top of a page
    QString title;
    QDateTime now;

    // The value of column name in the row (or in the lookup query's first row); invalid when
    // there is none.
    QVariant value(const QString &name, const QString &lookup = QString()) const;
};

} // namespace report
