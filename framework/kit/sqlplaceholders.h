#pragma once

#include <QString>
#include <QStringList>

namespace kit {

// A statement with its ":NAME" parameters turned into positional '?' markers, and the names in
// the order they appear (a name used twice appears twice). Text inside quotes is left alone.
struct PositionalSql
{
    QString text;
    QStringList names;
};

PositionalSql toPositional(const QString &sql);

// The empty text as a value, never a null QString (which drivers would bind as NULL).
QString emptyText();

} // namespace kit
