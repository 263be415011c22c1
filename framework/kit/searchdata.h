#pragma once

#include "searchtable.h"

class TDataSet;

namespace kit {

// The open data set's rows as a search table: one column per field (its display label, hidden
// when the field is), the key and name columns at the named fields, or the first two.
SearchTable searchTableOf(const TDataSet *dataSet, const QString &keyField, const QString &nameField);

} // namespace kit
