#include "rowreader_p.h"

#include "postgresqlrows_p.h"

#include <QSqlDatabase>

namespace kit {

RowReader::Opened RowReader::open(const QSqlDatabase &database, const QString &text, const QVector<QVariant> &values)
{
    if (database.driverName() == QLatin1String("QPSQL"))
        return PostgreSqlRows::open(database, text, values);
    return std::unique_ptr<RowReader>();
}

} // namespace kit
