#pragma once

#include <QString>

class TDataSource;

// Lets the user pick several rows of the data source (opened when closed) in a check list.
// title is "caption|text shown when there is no row". On confirmation result holds the picked
// key-field values in key order, separated by commas, no blanks (quoted with single quotes
// when quoted); a cancelled list leaves result as it was. The codes already in result come
// checked.
void PesquisaLista(TDataSource *dataSource, const QString &keyField, const QString &title, bool quoted,
                   QString &result);
