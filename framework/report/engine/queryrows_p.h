#pragma once

#include "queryrun_p.h"
#include "rowsource.h"

#include <memory>

namespace report {

// A running query as the pages' row source: its rows stay in the run's spill, read by offset
// while its thread adds more.
class QueryRows : public RowSource
{
public:
    explicit QueryRows(std::shared_ptr<const QueryRun> run)
        : m_run(std::move(run))
    {
    }
    QHash<QString, int> columns() const override { return m_run->columns(); }
    bool keepsRows() const override { return true; }
    Fetch read(qint64 offset, QVector<QVariant> *row, qint64 *next) const override
    {
        return m_run->read(offset, row, next);
    }

private:
    std::shared_ptr<const QueryRun> m_run;
};

} // namespace report
