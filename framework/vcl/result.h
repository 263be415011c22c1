#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace vcl {

// Why a step failed: the text for the user (Portuguese) or for the log (English), as the
// step's own comment says.
struct ResultError
{
    explicit ResultError(QString text)
        : message(std::move(text))
    {
    }
    QString message;
};

// A value, or the message saying why there is none. A caller tests it before it takes the
// value, and the message travels with the result instead of through a pointer.
template<typename T = void>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(ResultError error)
        : m_error(std::move(error.message))
    {
    }

    bool hasValue() const { return m_value.has_value(); }
    explicit operator bool() const { return hasValue(); }

    // Only on success.
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    T &operator*() & { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

    // Empty on success.
    QString error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// Success or a message, no value.
template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(ResultError error)
        : m_failed(true)
        , m_error(std::move(error.message))
    {
    }

    bool hasValue() const { return !m_failed; }
    explicit operator bool() const { return hasValue(); }
    QString error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

inline const Result<> ResultOk;

} // namespace vcl
