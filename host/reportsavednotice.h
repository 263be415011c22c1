#pragma once

#include <QString>
#include <QWidget>
#include <report/output/reportobserver.h>

class QLabel;
class QPushButton;

namespace host {

// The status bar's word on the last report file written: "Relatório salvo em <file>
// (N páginas)", with "Abrir" (the file, by the desktop's handler) and "Abrir pasta" (its
// folder). Hears of files as a report observer while it exists.
class ReportSavedNotice
    : public QWidget
    , public report::ReportObserver
{
    Q_OBJECT
public:
    explicit ReportSavedNotice(QWidget *parent = nullptr);
    ~ReportSavedNotice() override;

    QString text() const;
    QString file() const { return m_file; }
    // The text for a file written with pages (0 for a file of rows) and rows.
    static QString textFor(const QString &file, int pages, int rows);

    void queryParams(report::ReportAction, const TParams &) override {}
    void fileWritten(report::ReportAction action, const QString &file, int pages, int rows) override;

signals:
    // Each text the notice shows.
    void shown(const QString &text);

private:
    void openFile();
    void openFolder();

    QLabel *m_label;
    QPushButton *m_open;
    QPushButton *m_openFolder;
    QString m_file;
};

} // namespace host
