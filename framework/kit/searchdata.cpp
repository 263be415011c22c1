#include "searchdata.h"

#include <vcl/dataset.h>
#include <vcl/field.h>

namespace kit {

namespace {
QString cellText(const QVariant &value)
{
    QString text = value.toString();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
} // namespace

SearchTable searchTableOf(const TDataSet *dataSet, const QString &keyField, const QString &nameField)
{
    SearchTable table;
    QVector<int> sourceColumns;
    const QList<TField *> fields = dataSet->Fields();
    if (!fields.isEmpty()) {
        for (TField *field : fields) {
            table.columns.append({field->DisplayLabel(), field->Visible()});
            sourceColumns.append(dataSet->columnIndex(field->FieldName()));
        }
    } else {
        for (int i = 0; i < dataSet->columns().size(); ++i) {
            table.columns.append({dataSet->columns().at(i), true});
            sourceColumns.append(i);
        }
    }
    const auto columnOf = [&](const QString &name, int fallback) {
        for (int i = 0; i < sourceColumns.size(); ++i) {
            if (sourceColumns.at(i) >= 0 && dataSet->columns().at(sourceColumns.at(i)).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return qMin(fallback, int(sourceColumns.size()) - 1);
    };
    table.keyColumn = columnOf(keyField, 0);
    table.nameColumn = columnOf(nameField, 1);
    table.rows.reserve(dataSet->rows().size());
    for (const QVector<QVariant> &row : dataSet->rows()) {
        QStringList cells;
        cells.reserve(sourceColumns.size());
        for (int column : std::as_const(sourceColumns))
            cells.append(column >= 0 ? cellText(row.value(column)) : QString());
        table.rows.append(std::move(cells));
    }
    return table;
}

} // namespace kit
