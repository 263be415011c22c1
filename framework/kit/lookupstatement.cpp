/*
 * Picks the reader for a connection by its Qt driver name, and builds the collecting form of read
 * on the streaming one that each reader implements.
 */
#include "lookupstatement_p.h"

#include "firebirdstatement_p.h"
#include "sqlitestatement_p.h"

#include <QSqlDatabase>

namespace kit {

LookupStatement::Prepared LookupStatement::prepare(const QSqlDatabase &database, const QString &text)
{
    const QString driver = database.driverName();
    if (driver == QLatin1String("QIBASE"))
        return FirebirdStatement::prepare(database, text);
    if (driver == QLatin1String("QSQLITE"))
        return SqliteStatement::prepare(database, text);
    // A successful result holding a null pointer means declined, which callers must tell apart
    // from an error.
    return std::unique_ptr<LookupStatement>();
}

bool LookupStatement::isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    // A valid variant can hold a null text without being null itself in Qt 6, so the contained
    // value is asked.
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    default: return false;
    }
}

vcl::Result<> LookupStatement::read(const QVector<QVariant> &values, QStringList &columns,
                                    QVector<QVector<QVariant>> &rows)
{
    rows.clear();
    vcl::Result<> read = this->read(values, columns, [&rows](QVector<QVariant> &&row) { rows.append(std::move(row)); });
    if (!read)
        rows.clear();
    return read;
}

} // namespace kit
