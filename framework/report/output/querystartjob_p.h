#pragma once

#include "reportjob.h"

#include <memory>

namespace report {

class ReportDocument;

// Lays a document out until the database has taken its query, so that a window showing it
// opens only for a query that runs; cancelling stops the query.
class QueryStartJob : public ReportJob
{
    Q_OBJECT
public:
    QueryStartJob(std::shared_ptr<ReportDocument> document, QWidget *window);

    QString progressText() const override;
    bool opensWindow() const override { return true; }

protected:
    bool runSlice() override;
    bool isWaiting() const override { return true; }
    void abandon() override;
    void ended() override;

private:
    std::shared_ptr<ReportDocument> m_document;
};

} // namespace report
