#pragma once

#include <QString>

class TForm;

namespace host {

class ScriptAnswers;
struct ScenarioStep;

// The steps of the report designer (select, move, resize, set, addfield, delete, undo, redo,
// save, original), done on the designer window as a user does them: clicks on the page, drags
// of elements, handles and band edges with the grid's snap held off (Alt), keys typed into the
// property panel, a column dragged from the field list, the designer's shortcuts.
// Returns why the step cannot run (no designer, an unknown name), empty when it ran.
QString runDesignerStep(TForm *form, const ScenarioStep &step, ScriptAnswers *answers);

} // namespace host
