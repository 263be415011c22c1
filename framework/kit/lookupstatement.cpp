#include "lookupstatement_p.h"

#include "firebirdstatement_p.h"
#include "sqlitestatement_p.h"

#include <QSqlDatabase>

namespace kit {

LookupStatement::Preparation LookupStatement::prepare(const QSqlDatabase &database, const QString &text,
                                                      std::unique_ptr<LookupStatement> *statement, QString *why)
{
    const QString driver = database.driverName();
    if (driver == QLatin1String("QIBASE"))
        return FirebirdStatement::prepare(database, text, statement, why);
    if (driver == QLatin1String("QSQLITE"))
        return SqliteStatement::prepare(database, text, statement, why);
    return Preparation::Declined;
}

bool LookupStatement::isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    default: return false;
    }
}

bool LookupStatement::read(const QVector<QVariant> &values, QStringList &columns, QVector<QVector<QVariant>> &rows,
                           QString *why)
{
    rows.clear();
    const bool read = this->read(values, columns, [&rows](QVector<QVariant> &&row) { rows.append(std::move(row)); }, why);
    if (!read)
        rows.clear();
    return read;
}

} // namespace kit
