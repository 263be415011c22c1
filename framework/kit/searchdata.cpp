#include "searchdata.h"

#include <vcl/dataset.h>
#include <vcl/field.h>

namespace kit {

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
            if (sourceColumns.at(i) >= 0
                && dataSet->columns().at(sourceColumns.at(i)).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return qMin(fallback, int(sourceColumns.size()) - 1);
    };
    table.keyColumn = columnOf(keyField, 0);
    table.nameColumn = columnOf(nameField, 1);
    table.rows = SearchRows::ofDataSet(dataSet->rows(), sourceColumns);
    return table;
}

} // namespace kit
