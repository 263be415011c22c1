#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace report {

// One value of a file row: a text, a number with the report's display format, or a date.
struct RowCell
{
    enum Kind { Empty, Text, Number, Date };
    Kind kind = Empty;
    QString text; // as the pages show it
    double number = 0;
    QDate date;
    QString format; // the definition's display format of a number ("#,##0.00;-#,##0.00;\"\"")
    bool bold = false;
};

// One column of the entries: a field of the detail band.
struct RowColumn
{
    QString heading;
    double widthMm = 0;
    bool rightAligned = false;
};

// A piece of the header's information, under the column where it starts on the page.
struct HeadSegment
{
    int column = 0;
    QString text;
    bool bold = false;
};

// A line of the header's information (the report's title is a line of its own).
struct HeadLine
{
    bool isTitle = false;
    QList<HeadSegment> segments;
    QString text() const; // the segments in order, separated by blanks
};

// What a file shows before its rows: the title, the header's information and the columns.
struct RowHead
{
    QString title;
    QList<HeadLine> lines;
    QList<RowColumn> columns;
};

// A writer of one file format, fed as the pages read: the head, then per group its header,
// its entries and its footer, and the report's totals at the end. Rows come one at a time and
// are written at once, so that nothing holds the result. A writer raises an Exception with
// the message of the failure when it cannot write.
class RowWriter
{
public:
    virtual ~RowWriter();

    virtual void begin(const RowHead &head) = 0;
    // level 0 is the outermost group.
    virtual void groupHeader(int level, const QString &text) = 0;
    virtual void entry(const QList<RowCell> &cells) = 0;
    // The group's footer as its cells, one per column.
    virtual void groupFooter(int level, const QList<RowCell> &cells) = 0;
    // The report's totals, one cell per column.
    virtual void summary(const QList<RowCell> &cells) = 0;
    // The query returned no row: what the report says instead.
    virtual void noData(const QString &text) = 0;
    // Writes what closes the file; the file is complete once it returns.
    virtual void finish() = 0;
};

} // namespace report
