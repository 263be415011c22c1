/*
 * Builds the main window around an MDI area and gives access to the screens, the help pages and
 * the module list. The catalog drives it: each entry becomes a menu action whose code leads
 * openScreen to a module stem and an entry name, the loader returns that procedure, and the
 * dispatcher runs it. The MDI area is also registered with the global Application object and
 * withdrawn on destruction. Help goes from the focused control up to a topic number and then to a
 * page.
 */
#include "mainwindow.h"

#include "helpwindow.h"
#include "moduleloader.h"
#include "reportsavednotice.h"
#include "windowsystem.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <kit/datafolders.h>
#include <vcl/application.h>
#include <vcl/dispatcher.h>
#include <vcl/form.h>
#include <vcl/messagepresenter.h>

namespace host {

MainWindow::MainWindow(ModuleLoader *modules, const QVector<ScreenEntry> &catalog, QWidget *parent)
    : QMainWindow(parent)
    , m_modules(modules)
    , m_catalog(catalog)
    , m_mdiArea(new QMdiArea(this))
    , m_databaseLabel(new QLabel(this))
    , m_reportSaved(new ReportSavedNotice(this))
    , m_helpFolder(kit::dataFolder(QStringLiteral("help")))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Contábil"));
    setWindowIcon(applicationIcon());
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    statusBar()->addWidget(m_reportSaved);
    statusBar()->addWidget(m_databaseLabel, 1);
    buildMenus();
    resize(1024, 720);
    if (Application)
        Application->setMdiArea(m_mdiArea);
}

MainWindow::~MainWindow()
{
    // Withdrawn only if the area is still this window's, so that one set later by another window
    // is kept. The area is a child widget and is deleted after this body, so the pointer would
    // otherwise be left dangling.
    if (Application && Application->mdiArea() == m_mdiArea)
        Application->setMdiArea(nullptr);
}

void MainWindow::buildMenus()
{
    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    reports->setObjectName(QStringLiteral("menuRelatorios"));
    for (const ScreenEntry &entry : std::as_const(m_catalog)) {
        QAction *action = reports->addAction(entry.caption);
        action->setObjectName(QStringLiteral("action") + entry.code);
        // Copied into the lambda, which outlives the loop; openScreen looks the entry up again at
        // each click.
        const QString code = entry.code;
        connect(action, &QAction::triggered, this, [this, code] { openScreen(code); });
        m_screenActions.insert(entry.code, action);
    }
    reports->addSeparator();
    QAction *quit = reports->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("actionSair"));

    QMenu *window = menuBar()->addMenu(QStringLiteral("&Janela"));
    window->setObjectName(QStringLiteral("menuJanela"));
    window->addAction(QStringLiteral("&Cascata"), m_mdiArea, &QMdiArea::cascadeSubWindows);
    window->addAction(QStringLiteral("&Lado a lado"), m_mdiArea, &QMdiArea::tileSubWindows);
    window->addAction(QStringLiteral("&Fechar todas"), this, &MainWindow::closeScreens);

    QMenu *help = menuBar()->addMenu(QStringLiteral("A&juda"));
    help->setObjectName(QStringLiteral("menuAjuda"));
    QAction *topic = help->addAction(QStringLiteral("&Tópico de ajuda"), this, &MainWindow::showHelpForFocus);
    topic->setObjectName(QStringLiteral("actionAjudaTopico"));
    topic->setShortcut(QKeySequence(Qt::Key_F1));
    topic->setShortcutContext(Qt::WindowShortcut);
    help->addSeparator();
    help->addAction(QStringLiteral("&Sobre os módulos..."), this, &MainWindow::showAboutModules);
}

QAction *MainWindow::screenAction(const QString &code) const
{
    // A scan instead of a lookup by key, because the case of the code is ignored: "ABC" finds the
    // action stored under "Abc".
    for (auto it = m_screenActions.cbegin(); it != m_screenActions.cend(); ++it) {
        if (it.key().compare(code, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

QString MainWindow::databaseAddress() const
{
    return m_databaseLabel->property("address").toString();
}

void MainWindow::setDatabaseAddress(const QString &address)
{
    // Kept as a property beside the label text so that databaseAddress returns the bare address
    // without the caption; before the first call it returns an empty string.
    m_databaseLabel->setProperty("address", address);
    m_databaseLabel->setText(QStringLiteral("Banco de dados: %1").arg(address));
}

bool MainWindow::openScreen(const QString &code)
{
    const ScreenEntry *entry = findScreen(m_catalog, code);
    if (!entry) {
        qWarning().noquote() << "No screen" << code << "in the catalog";
        return false;
    }
    const Result<PackageProcedure> open = m_modules->procedure(entry->moduleStem, entry->entryName);
    if (!open) {
        if (Application)
            Application->messagePresenter()->showError(open.error());
        return false;
    }
    // Becomes true only after the module's procedure has returned. If it throws, for example
    // EAbort, the assignment is skipped and the flag stays false.
    bool opened = false;
    vcl::dispatch([&] {
        (*open)();
        opened = true;
    });
    return opened;
}

void MainWindow::closeScreens()
{
    // subWindowList returns a copy, so windows that leave the area while closing do not disturb
    // the loop.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow *window : windows)
        window->close();
    // Screens that free themselves on close go now, not on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<ModuleEntry> MainWindow::moduleEntries()
{
    QList<ModuleEntry> entries;
    QStringList seen;
    for (const ScreenEntry &screen : std::as_const(m_catalog)) {
        // Several screens may share a module: stems A, B, A give two entries, in the order of
        // first appearance.
        if (seen.contains(screen.moduleStem))
            continue;
        seen.append(screen.moduleStem);
        ModuleEntry entry;
        entry.stem = screen.moduleStem;
        if (const Result<ModuleInfo> info = m_modules->info(screen.moduleStem))
            entry.info = *info;
        else
            entry.error = info.error();
        entries.append(entry);
    }
    return entries;
}

void MainWindow::showAboutModules()
{
    AboutModulesDialog dialog(moduleEntries(), this);
    dialog.exec();
}

int MainWindow::focusedHelpTopic() const
{
    // As in the class library: the focused control's own topic, else that of the nearest
    // control around it that has one, up to its form.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        // Plain Qt widgets give a null cast and are passed over. With an edit of topic 0 inside a
        // panel of topic 120, the walk returns 120.
        const TControl *control = dynamic_cast<const TControl *>(widget);
        if (control && control->HelpContext() != 0)
            return control->HelpContext();
        // Stops at the form, so containers outside it are not asked.
        if (qobject_cast<const TForm *>(widget))
            break;
    }
    // Reached when the focus gives no topic, for example when no widget has it; the active
    // screen's form then answers, possibly with 0 for none.
    if (QMdiSubWindow *active = m_mdiArea->activeSubWindow()) {
        if (const TForm *form = qobject_cast<const TForm *>(active->widget()))
            return form->HelpContext();
    }
    return 0;
}

void MainWindow::showHelpForFocus()
{
    if (const int topic = focusedHelpTopic())
        showHelp(topic);
}

void MainWindow::showHelp(int topic)
{
    // Created at the first request and reused after that, with the main window as parent and
    // owner.
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(m_helpFolder, this);
        m_helpWindow->setWindowIcon(windowIcon());
    }
    // showTopic shows nothing when the page is missing, so the message below is what tells the
    // user.
    if (m_helpWindow->showTopic(topic))
        return;
    qInfo().noquote() << "No help page for topic" << topic << "in" << m_helpFolder;
    const QString text = QStringLiteral("Não há página de ajuda para o tópico %1.").arg(topic);
    if (Application)
        Application->messagePresenter()->showMessage(text, false);
}

} // namespace host
