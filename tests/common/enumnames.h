#pragma once

#include <QByteArray>
#include <cstddef>

// A failed comparison prints an enumerator by its name ("Odbc", not 3), also for enums that
// Qt's meta-object system does not know. Declare the overload beside the enum's type, where
// QTest looks for it:
//   char *toString(DatabaseUrl::Kind kind) { return enumName(kind, {"Sqlite", "Firebird", ...}); }
// (names in the order of the enumerators, which run 0, 1, 2...).
template<typename Enum, std::size_t N>
char *enumName(Enum value, const char *const (&names)[N])
{
    const auto index = static_cast<long long>(value);
    if (index >= 0 && index < static_cast<long long>(N))
        return qstrdup(names[index]);
    return qstrdup(QByteArray::number(index).constData());
}
