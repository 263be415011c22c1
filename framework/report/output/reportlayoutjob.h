#pragma once

#include "reportjob.h"

#include <memory>

namespace report {

class ReportDocument;

// Lays a document out in the background, for a preview that shows pages as they come.
class LayoutJob : public ReportJob
{
    Q_OBJECT
public:
    LayoutJob(std::shared_ptr<ReportDocument> document, QWidget *window, QObject *parent = nullptr);

protected:
    bool runSlice() override;

private:
    std::shared_ptr<ReportDocument> m_document;
};

} // namespace report
