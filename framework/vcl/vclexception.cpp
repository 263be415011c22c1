/*
 * Builds the exceptions' texts and throws the silent-abort kind from Abort().
 */
#include "vclexception.h"

// The UTF-8 bytes come from m_message because the parameter has already been moved from.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

EAbort::EAbort()
    : Exception(QStringLiteral("Operation aborted"))
{
}

void Abort()
{
    throw EAbort();
}
