#pragma once

#include <QObject>
#include <QStringList>
#include <report/definition/reportaction.h>
#include <vcl/component.h>

class QWidget;
class TParams;
class TReport;

namespace report {
struct ReportLocation;
}

// The report designer dialog of a report screen: runs a report definition file for an action
// (print, preview, save as, edit). When it prepares the report's query it raises
// BeforeGetQueryParams with the query's parameter list, for the screen to fill.
class TReportDesignerDialog
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_CLASSINFO("event:BeforeGetQueryParams", "TParams*,bool&")
public:
    using Action = report::ReportAction;

    explicit TReportDesignerDialog(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    // What save as shows when it asks for the title of the pages.
    void setTitlePrompt(const QString &caption, const QString &prompt);

    // Loads the definition file and carries out action on it, window (the screen) being the
    // parent of its dialogs and windows. A definition that does not load, or a query the
    // database refuses, raises an error for the application to show; nothing is written then.
    void execute(Action action, const QString &definitionFile, QWidget *window);
    // The same for a report found by its code: the user's copy when there is one, else the
    // shipped definition. Editing opens the designer even on a definition that does not load
    // (it shows why, for the user to fix), and saves into the user's copy.
    void execute(Action action, const report::ReportLocation &location, QWidget *window);

    // Gives params the parameters the query declares (names and kinds, no values) and lets
    // the screen fill them.
    void fillQueryParams(TParams *params);
    // The same for the main query of report, after which the observer hears of the values.
    void prepareQueryParams(const TReport &report, Action action, TParams *params);

private:
    void saveAs(std::shared_ptr<const TReport> report, QWidget *window);

    QString m_titleCaption;
    QString m_titlePrompt;
};

// Whether the parameter list holds a parameter of that name.
bool ExistParam(const TParams *params, const QString &name);
