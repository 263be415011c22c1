#pragma once

#include "reportjob.h"

#include <memory>

namespace report {

class ReportDocument;

// "Lendo os lançamentos: N linhas, M páginas...", or that the query is still starting.
QString layoutProgressText(const ReportDocument &document);

// Lays a document out in the background, for a preview that shows pages as they come.
class LayoutJob : public ReportJob
{
    Q_OBJECT
public:
    LayoutJob(std::shared_ptr<ReportDocument> document, QWidget *window, QObject *parent = nullptr);

    QString progressText() const override;

protected:
    bool runSlice() override;
    bool isWaiting() const override;
    // The preview's layout is cancelled: its query stops too.
    void abandon() override;
    // The preview shows how far its pages came, and why they stopped.
    bool isShownByItsWindow() const override { return true; }

private:
    std::shared_ptr<ReportDocument> m_document;
};

} // namespace report
