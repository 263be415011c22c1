/*
 * Lets the user pick several key values from a dataset and hands them back as one comma-separated
 * text. The incoming result doubles as the initial choice: its codes are matched against the key
 * column to preset the check marks. An empty dataset or a cancelled dialog leaves result as it
 * was, whereas confirming with nothing checked empties it.
 */
#include "pesquisalista.h"

#include "kitroutines.h"
#include "searchdata.h"
#include "searchpresenter.h"

#include <algorithm>
#include <vcl/dataset.h>
#include <vcl/datasource.h>
#include <vcl/vclexception.h>

void PesquisaLista(TDataSource *dataSource, const QString &keyField, const QString &title, bool quoted, QString &result)
{
    TDataSet *dataSet = dataSource ? dataSource->DataSet() : nullptr;
    if (!dataSet)
        throw Exception(QStringLiteral("PesquisaLista: a pesquisa não tem origem de dados."));
    if (!dataSet->Active())
        dataSet->Open();
    // The part before the first bar is the caption, the rest the message for an empty dataset:
    // "Clientes|Nada|aqui" gives "Clientes" and "Nada|aqui".
    const QString caption = title.section(QLatin1Char('|'), 0, 0);
    const QString emptyText = title.contains(QLatin1Char('|')) ? title.section(QLatin1Char('|'), 1) : QString();
    if (dataSet->IsEmpty()) {
        MensErro(emptyText.isEmpty() ? QStringLiteral("Não há registros para pesquisar.") : emptyText, false);
        return;
    }

    kit::SearchRequest request;
    request.kind = kit::SearchKind::MultiPick;
    request.title = caption;
    request.table = kit::searchTableOf(dataSet, keyField, QString());
    // The codes already picked come checked, so the list shows the current choice.
    QStringList current = result.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Quotes go too, so a result written earlier with quoted set still matches: '01' becomes 01.
    for (QString &code : current)
        code = code.trimmed().remove(QLatin1Char('\''));
    for (int row = 0; !current.isEmpty() && row < request.table.rows.size(); ++row) {
        if (current.contains(request.table.rows.cell(row, request.table.keyColumn).toString().trimmed()))
            request.checkedRows.append(row);
    }
    const std::optional<QVector<int>> picked = kit::searchPresenter()->pickMany(request);
    if (!picked)
        return;

    QStringList codes;
    for (int row : *picked) {
        if (row >= 0 && row < request.table.rows.size())
            codes.append(kit::cellText(request.table, row, request.table.keyColumn).trimmed());
    }
    // std::unique drops only adjacent repeats, hence the sort first. The order is that of text, so
    // 10 comes before 9.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (quoted) {
        for (QString &code : codes)
            code = QLatin1Char('\'') + code + QLatin1Char('\'');
    }
    result = codes.join(QLatin1Char(','));
}
