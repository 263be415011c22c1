#pragma once

#include <QString>

class QSqlDatabase;

namespace kit {

// What an ODBC connection tells about writing, asked through the driver manager on the
// connection Qt's driver opened; nothing is ever written to find out.
struct OdbcWriting
{
    enum class Verdict { ReadOnly, CanWrite, Unknown };
    Verdict verdict = Verdict::Unknown;
    QString detail; // a table and a right where one was found, else why nothing could be told
};

// ReadOnly where the data source says it is read-only (SQL_DATA_SOURCE_READ_ONLY) or where its
// table privileges list rights for the login and none of them writes; CanWrite where a right
// to write is listed; Unknown where neither can be told.
OdbcWriting odbcWriting(const QSqlDatabase &database);

} // namespace kit
