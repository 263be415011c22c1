/*
 * Looks into report windows for the scenario steps: it finds the document behind a form, picks out
 * widgets by object name and turns their state into JSON. Lookup and dump share namedWidgets, so a
 * widget the dump lists can also be found by its name.
 */
#include "reportwindowstate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>

namespace host {

namespace {

// The widgets of a window that have names of their own (Qt's internal ones left out).
QList<QWidget *> namedWidgets(const QWidget *window)
{
    QList<QWidget *> named;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (isNamedWidget(widget))
            named.append(widget);
    }
    return named;
}

// The text a widget holds, if it is one that holds text.
std::optional<QString> widgetText(const QWidget *widget)
{
    // An empty edit gives an empty string, not nullopt, so its "text" key still appears in the
    // dump; only other widget classes lack the key.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (const auto *editor = qobject_cast<const QPlainTextEdit *>(widget))
        return editor->toPlainText();
    return std::nullopt;
}

} // namespace

std::shared_ptr<report::ReportDocument> documentOf(const TForm *form)
{
    std::shared_ptr<report::ReportDocument> document = report::reportDocumentOf(form);
    // The document may be found through the MDI frame instead of the form; a form outside an MDI
    // area has no frame to ask.
    if (!document && form->subWindow())
        document = report::reportDocumentOf(form->subWindow());
    return document;
}

bool isReportWindow(const TForm *form)
{
    // A designer counts even while it has no document, so its widgets can be reached before its
    // definition runs.
    return documentOf(form) != nullptr || report::designerAccessOf(form) != nullptr;
}

QWidget *namedWidget(const QWidget *window, const QString &name)
{
    // The search covers all levels of nesting and hidden widgets too; the first match in
    // findChildren order wins.
    for (QWidget *widget : namedWidgets(window)) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

bool isNamedWidget(const QWidget *widget)
{
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

QJsonObject namedWidgetStates(const QWidget *window)
{
    QJsonObject controls;
    for (const QWidget *widget : namedWidgets(window)) {
        QJsonObject state{{QStringLiteral("class"), QLatin1String(widget->metaObject()->className())},
                          {QStringLiteral("enabled"), widget->isEnabled()},
                          {QStringLiteral("visible"), widget->isVisible()},
                          {QStringLiteral("focused"), widget->hasFocus()}};
        if (const std::optional<QString> text = widgetText(widget))
            state.insert(QStringLiteral("text"), *text);
        // The object name is the key, so a later widget with an equal name replaces the earlier
        // entry.
        controls.insert(widget->objectName(), state);
    }
    return controls;
}

} // namespace host
