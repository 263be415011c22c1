#pragma once

#include <QHash>
#include <QString>

class TReport;

namespace report {

// Checks, once the report's query has run and its columns are known, that every column the
// definition names is one of them: each field's DataField (in its lookup query's columns when
// it names one), each sum's DataField and each group's Expression. Raises EDefinitionError
// naming the element and the column, before any page or row is made. lookupColumns null: the
// lookups were not read, their fields are not checked.
void checkDataFields(const TReport &report, const QHash<QString, int> &columns,
                     const QHash<QString, QHash<QString, int>> *lookupColumns);

} // namespace report
