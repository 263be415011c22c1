#pragma once

#include "aboutmodulesdialog.h"
#include "screencatalog.h"

#include <QHash>
#include <QMainWindow>

class QLabel;
class QMdiArea;

namespace host {

class HelpWindow;
class ModuleLoader;
class ReportSavedNotice;

// The application's main window: the MDI area where screens live, the menu that opens them
// from the screen catalog, and in the status bar the database address and where the last
// report file went.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(ModuleLoader *modules, const QVector<ScreenEntry> &catalog, QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    const QVector<ScreenEntry> &catalog() const { return m_catalog; }
    // The menu entry of the screen; nullptr for a code the catalog lacks.
    QAction *screenAction(const QString &code) const;

    QString databaseAddress() const;
    void setDatabaseAddress(const QString &address);

    // Opens the screen as its menu entry does; false when it did not open (the user was told).
    bool openScreen(const QString &code);
    // Closes every screen as its close box would; what refused to close is left open.
    void closeScreens();

    // Each module the catalog names, read from the module folder.
    QList<ModuleEntry> moduleEntries();
    void showAboutModules();

    // F1: the help topic of the focused control (its HelpContext, else that of its nearest
    // parent control or form with one), else of the active screen; 0 when there is none.
    int focusedHelpTopic() const;
    void showHelpForFocus();
    // Opens the topic's page in the help window, or tells the user that the topic has none.
    void showHelp(int topic);
    HelpWindow *helpWindow() const { return m_helpWindow; }
    // Where the last report file went, in the status bar.
    ReportSavedNotice *reportSavedNotice() const { return m_reportSaved; }
    QString helpFolder() const { return m_helpFolder; }
    void setHelpFolder(const QString &folder) { m_helpFolder = folder; }

private:
    void buildMenus();

    ModuleLoader *m_modules;
    QVector<ScreenEntry> m_catalog;
    QMdiArea *m_mdiArea;
    QLabel *m_databaseLabel;
    ReportSavedNotice *m_reportSaved;
    QHash<QString, QAction *> m_screenActions;
    QString m_helpFolder;
    HelpWindow *m_helpWindow = nullptr;
};

} // namespace host
