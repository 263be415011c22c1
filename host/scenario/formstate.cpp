/*
 * Takes a snapshot of a form as JSON: formState walks the components the form owns and
 * controlState describes each control among them.
 */
#include "formstate.h"

#include <QRadioButton>
#include <vcl/form.h>

namespace host {

QString windowStateName(const TForm *form)
{
    switch (form->WindowState()) {
    case TForm::wsMinimized: return QStringLiteral("minimized");
    case TForm::wsMaximized: return QStringLiteral("maximized");
    // The normal state shares the return below, which also catches a value outside the three
    // cases.
    case TForm::wsNormal: break;
    }
    return QStringLiteral("normal");
}

namespace {

QJsonObject controlState(TControl *control)
{
    QObject *object = control->object();
    QJsonObject state;
    state.insert(QStringLiteral("class"), QLatin1String(object->metaObject()->className()));
    // Asks the meta-object for the property, so no control class has to be named here. A control
    // without it gets no "text" key at all, not an empty one.
    if (object->metaObject()->indexOfProperty("Text") >= 0)
        state.insert(QStringLiteral("text"), object->property("Text").toString());
    state.insert(QStringLiteral("enabled"), control->Enabled());
    state.insert(QStringLiteral("visible"), control->Visible());
    if (auto *radio = qobject_cast<QRadioButton *>(object))
        state.insert(QStringLiteral("checked"), radio->isChecked());
    state.insert(QStringLiteral("focused"), control->Focused());
    return state;
}

} // namespace

QJsonObject formState(TForm *form)
{
    QJsonObject controls;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        // Components that are not controls fail the cast and are left out. Names serve as keys, so
        // of two equal names the later control stays.
        TControl *control = dynamic_cast<TControl *>(form->Components(i));
        if (control && control != form)
            controls.insert(control->Name(), controlState(control));
    }
    return {
        {QStringLiteral("event"), QStringLiteral("state")},
        {QStringLiteral("form"), form->Name()},
        {QStringLiteral("windowState"), windowStateName(form)},
        {QStringLiteral("controls"), controls},
    };
}

} // namespace host
