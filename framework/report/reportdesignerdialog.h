#pragma once

#include <QObject>
#include <QStringList>
#include <vcl/component.h>

class TParams;

// The report designer dialog of a report screen: runs a report definition file for an action
// (print, preview, save as, edit). When it prepares the report's query it raises
// BeforeGetQueryParams with the query's parameter list, for the screen to fill.
class TReportDesignerDialog : public QObject, public TComponent
{
    Q_OBJECT
    Q_CLASSINFO("event:BeforeGetQueryParams", "TParams*,bool&")
public:
    enum class Action { Print, Preview, SaveAs, Edit };

    explicit TReportDesignerDialog(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    // Prepares the parameters the query declares (names) and lets the screen fill them.
    void fillQueryParams(TParams *params);
};

// Whether the parameter list holds a parameter of that name.
bool ExistParam(const TParams *params, const QString &name);
