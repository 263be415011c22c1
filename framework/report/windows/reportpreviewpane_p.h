#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace report {

class LayoutJob;
class ReportDocument;
class ReportPageView;

// The pages of a report with their tool bar: first, previous, next and last page, the page
// box ("N de M"), the zoom and print. It lays the document out while it shows the first pages.
// PgUp, PgDn, Home, End, Ctrl++ and Ctrl+- work anywhere inside it.
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    // window: whose work the layout is (the preview or the designer).
    explicit PreviewPane(QWidget *window, QWidget *parent = nullptr);
    ~PreviewPane() override;

    // Shows document and starts laying it out; the document before it stops being laid out.
    void setDocument(std::shared_ptr<ReportDocument> document);
    std::shared_ptr<ReportDocument> document() const;
    // No document: the view says why (text).
    void clearDocument(const QString &text);
    // Stops laying the document out (the window closes).
    void stopLayout();

    ReportPageView *pageView() const { return m_view; }

private:
    void addShortcut(const QKeySequence &keys, void (PreviewPane::*slot)());
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void pageEntered();
    void zoomChosen(int index);
    void print();
    void showPageNumber();
    void updateState();
    void syncZoomBox();

    QWidget *m_window;
    ReportPageView *m_view;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
    QLineEdit *m_page;
    QLabel *m_pages;
    QComboBox *m_zoom;
    QToolButton *m_print;
    QToolButton *m_cancel;
    QLabel *m_status;
    QPointer<LayoutJob> m_job;
};

} // namespace report
