/*
 * Shows where the last report file went and hands the file or its folder to the desktop. The
 * widget starts hidden and appears with the first fileWritten call that names a file. That call
 * also stores the path both buttons use, so they cannot be clicked before there is one.
 */
#include "reportsavednotice.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace host {

ReportSavedNotice::ReportSavedNotice(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_open(new QPushButton(QStringLiteral("Abrir"), this))
    , m_openFolder(new QPushButton(QStringLiteral("Abrir pasta"), this))
{
    setObjectName(QStringLiteral("reportSavedNotice"));
    m_label->setObjectName(QStringLiteral("lblReportSaved"));
    m_open->setObjectName(QStringLiteral("btnOpenReport"));
    m_openFolder->setObjectName(QStringLiteral("btnOpenReportFolder"));
    for (QPushButton *button : {m_open, m_openFolder}) {
        button->setFlat(true);
        // A click must not take the focus from the current screen, since F1 help starts at the
        // focused control.
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_open);
    layout->addWidget(m_openFolder);
    connect(m_open, &QPushButton::clicked, this, &ReportSavedNotice::openFile);
    connect(m_openFolder, &QPushButton::clicked, this, &ReportSavedNotice::openFolder);
    hide();
    // Comes last, because a report may call fileWritten from here on and that needs the label.
    report::addReportObserver(this);
}

ReportSavedNotice::~ReportSavedNotice()
{
    // Without this the report code would keep a pointer to a destroyed observer.
    report::removeReportObserver(this);
}

QString ReportSavedNotice::text() const
{
    return m_label->text();
}

// A page count above 0 decides the wording: 3 pages and 40 rows give "(3 páginas)", while 0 pages
// and 1 row give "(1 linha)".
QString ReportSavedNotice::textFor(const QString &file, int pages, int rows)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (pages > 0)
        return pages == 1 ? QStringLiteral("Relatório salvo em %1 (1 página)").arg(shown)
                          : QStringLiteral("Relatório salvo em %1 (%2 páginas)").arg(shown).arg(pages);
    return rows == 1 ? QStringLiteral("Relatório salvo em %1 (1 linha)").arg(shown)
                     : QStringLiteral("Relatório salvo em %1 (%2 linhas)").arg(shown).arg(rows);
}

void ReportSavedNotice::fileWritten(report::ReportAction, const QString &file, int pages, int rows)
{
    if (file.isEmpty()) // printed on paper
        return;
    // Kept absolute so that the buttons still find the file if the working directory changes.
    m_file = QFileInfo(file).absoluteFilePath();
    m_label->setText(textFor(file, pages, rows));
    show();
    emit shown(m_label->text());
}

void ReportSavedNotice::openFile()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_file));
}

void ReportSavedNotice::openFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_file).absolutePath()));
}

} // namespace host
