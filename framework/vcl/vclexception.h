#pragma once

#include <QString>
#include <stdexcept>

// The class library's exception hierarchy. Messages are kept as QString so that Portuguese
// texts travel unchanged; what() gives them in UTF-8 for logs.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the running user action silently: the dispatcher swallows it without a message.
class EAbort : public Exception
{
public:
    EAbort();
};

// A form definition that cannot be built (unknown class, property, handler, malformed text).
class EDefinitionError : public Exception
{
public:
    using Exception::Exception;
};

// A failure of the database layer (connection, SQL, unknown parameter or field).
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A value that cannot be converted (e.g. a date text that is no date).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Raises the silent abort, as the class library's Abort routine does.
[[noreturn]] void Abort();
