/*
 * Turns a topic number into a local HTML page and shows it in one reusable, non-modal window.
 * showTopic looks the page up first and changes nothing when there is none, so the page and topic
 * shown before stay in place.
 */
#include "helpwindow.h"

#include "windowsystem.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace host {

HelpWindow::HelpWindow(const QString &folder, QWidget *parent)
    : QDialog(parent)
    , m_folder(QDir::cleanPath(folder))
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setWindowIcon(applicationIcon());
    setModal(false);
    m_browser->setObjectName(QStringLiteral("txtAjuda"));
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({m_folder});

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(720, 600);
}

QString HelpWindow::pageFile(int topic) const
{
    const QFileInfo file(QDir(m_folder), QStringLiteral("%1.html").arg(topic));
    // Zero and negative numbers count as having no page, even if a file such as 0.html exists.
    return topic > 0 && file.isFile() ? file.absoluteFilePath() : QString();
}

bool HelpWindow::showTopic(int topic)
{
    const QString file = pageFile(topic);
    if (file.isEmpty())
        return false;
    m_topic = topic;
    m_browser->setSource(QUrl::fromLocalFile(file));
    if (!m_browser->documentTitle().isEmpty())
        setWindowTitle(QStringLiteral("Ajuda - %1").arg(m_browser->documentTitle()));
    // show does nothing for a window that is already visible behind others, so raise and
    // activateWindow bring it forward.
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace host
