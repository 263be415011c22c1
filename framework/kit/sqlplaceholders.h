#pragma once

#include "sqlscanner.h"

#include <QString>
#include <QStringList>

namespace kit {

// A statement with its ":NAME" parameters turned into positional '?' markers, and the names in
// the order they appear (a name used twice appears twice). Texts, quoted names and casts
// ("::") are left alone; comments go, so that no driver reads a '?' or a quote inside one.
struct PositionalSql
{
    QString text;
    QStringList names;
};

// Fails with the scanner's message where a text, a name or a comment is not closed.
vcl::Result<PositionalSql> toPositional(const QString &sql, SqlDialect dialect);

// The empty text as a value, never a null QString (which drivers would bind as NULL).
QString emptyText();

} // namespace kit
