#pragma once

#include <memory>
#include <vcl/form.h>

namespace report {

class PreviewPane;
class ReportDocument;

// The preview of a report: its pages in a window of their own, an MDI child of the main
// window like a screen. Closing it stops laying the report out.
class PreviewWindow : public TForm
{
    Q_OBJECT
public:
    PreviewWindow(std::shared_ptr<ReportDocument> document, TComponent *owner);

    PreviewPane *pane() const { return m_pane; }
    QSize sizeHint() const override;

public slots:
    void FormClose(QObject *Sender, TCloseAction &Action);

private:
    PreviewPane *m_pane;
};

// The size a report window opens with: most of the main window's MDI area.
QSize reportWindowSize();
// Binds a form's OnClose to its FormClose(QObject*,TCloseAction&) slot.
void bindFormClose(TForm *form);

} // namespace report
