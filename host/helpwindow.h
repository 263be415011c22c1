#pragma once

#include <QDialog>

class QTextBrowser;

namespace host {

// The help window ("frmAjuda"): shows the page of a help topic, <help folder>/<topic>.html,
// shipped with the application. One window serves every topic; it stays open beside the screens.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(const QString &folder, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    // The page of a topic; empty when the folder has none.
    QString pageFile(int topic) const;
    // Shows the topic's page and brings the window to the front; false, showing nothing, when
    // the topic has no page.
    bool showTopic(int topic);

    QTextBrowser *browser() const { return m_browser; }
    int topic() const { return m_topic; }

private:
    QString m_folder;
    QTextBrowser *m_browser;
    int m_topic = 0;
};

} // namespace host
