#pragma once

#include "rowwriter.h"

#include <QByteArray>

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

    // A field's bytes as they go between the separators, appended to out.
    static void appendField(QByteArray &out, const RowCell &cell);

private:
    void writeLine();

    PendingFile *m_file;
    QByteArray m_line; // the line being written, its room kept from line to line
};

} // namespace report
