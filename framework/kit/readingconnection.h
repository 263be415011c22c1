#pragma once

#include "sqlscanner.h"

#include <QSqlDatabase>
#include <functional>

class QObject;

namespace kit {

// What the reading path reads through: one Qt SQL connection, the rules its server reads SQL
// by, and the way back after a server dropped it. The shared data module is one; a report
// reading on a connection of its own brings another.
class ReadingConnection
{
public:
    virtual ~ReadingConnection() = default;

    virtual QSqlDatabase database() const = 0;
    virtual bool isOpen() const = 0;
    virtual SqlDialect sqlDialect() const = 0;
    // True where a lost connection can come back (a database server, say).
    virtual bool canReconnect() const = 0;
    // Opens the same database again after the server dropped the connection.
    virtual vcl::Result<> reconnect() = 0;
    // The text without the password, for any message or log that may carry a driver's text.
    virtual QString withoutSecrets(const QString &text) const = 0;
    // Calls closing, while context lives, just before the connection goes (closed or made
    // anew): statements prepared on it must go first.
    virtual void whenClosing(QObject *context, std::function<void()> closing) = 0;

    // Around every try of a statement: begun before it is prepared or run, ended once its rows
    // are read or it failed (before the path asks whether the connection still answers), so a
    // connection can hold each read in a transaction of its own. statement is the text about to
    // be prepared; an error refuses it. Nothing by default.
    virtual vcl::Result<> beginReading(const QString &statement)
    {
        Q_UNUSED(statement);
        return vcl::ResultOk;
    }
    virtual void endReading() {}
};

} // namespace kit
