#pragma once

#include "scriptkey.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace host {

// One line of a scenario script that does something.
struct ScenarioStep
{
    enum class Kind {
        Open,
        Focus,
        Type,
        Key,
        Click,
        Pick,
        Minimize,
        Maximize,
        Restore,
        Close,
        File,
        Answer,
        Cancel,
        Wait,
        Dump,
        // The report designer's.
        Select,
        Move,
        Resize,
        Set,
        AddField,
        Delete,
        Undo,
        Redo,
        Save,
        Original,
        Invalid
    };

    int line = 0; // 1-based line in the file
    QString text; // the line as written
    Kind kind = Kind::Invalid;
    QString name;      // screen code (open), control name, or file name (file)
    QString argument;  // the text to type (type) or to answer (answer)
    QStringList codes; // pick: the codes, empty to cancel; select: the names; addfield: column, band
    double dx = 0;     // move, resize: millimetres
    double dy = 0;
    ScriptKey key;
    QString error; // Invalid: why the line is no step
};

// Every step of the script, blank lines and '#' comments left out. A line that is no valid
// step stays in the list as Invalid, so that the run reports it when it gets there.
QList<ScenarioStep> parseScenario(const QString &script);

} // namespace host
