#pragma once

#include "rowwriter.h"

namespace report {

class PendingFile;

// One line per entry and nothing else, as a Brazilian spreadsheet reads it: UTF-8 with a
// byte-order mark, ";" between fields, numbers with a decimal comma, dates dd/mm/yyyy, fields
// quoted as RFC 4180 says, lines ended by CR LF. A text that a spreadsheet would take for a
// formula is kept a text.
class CsvRowWriter : public RowWriter
{
public:
    explicit CsvRowWriter(PendingFile *file);

    void begin(const RowHead &head) override;
    void groupHeader(int, const QString &) override {}
    void entry(const QList<RowCell> &cells) override;
    void groupFooter(int, const QList<RowCell> &) override {}
    void summary(const QList<RowCell> &) override {}
    void noData(const QString &) override {}
    void finish() override {}

    // A field as it goes between the separators.
    static QString field(const RowCell &cell);

private:
    void writeLine(const QStringList &fields);

    PendingFile *m_file;
};

} // namespace report
