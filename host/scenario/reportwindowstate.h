#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

class QWidget;
class TForm;

namespace report {
class ReportDocument;
}

namespace host {

// A report window (a preview, the designer) is no definition of components: a scenario reaches
// its widgets by their object names, and its dump lists them in the shape of a screen's controls.

// The document the window shows; null for any other window.
std::shared_ptr<report::ReportDocument> documentOf(const TForm *form);
bool isReportWindow(const TForm *form);

// A widget with a name of its own (Qt's internal "qt_" ones are not).
bool isNamedWidget(const QWidget *widget);
// The window's widget of that name, or nullptr.
QWidget *namedWidget(const QWidget *window, const QString &name);
// {"NAME":{"class","text" (widgets that hold text),"enabled","visible","focused"}} for every
// named widget of the window.
QJsonObject namedWidgetStates(const QWidget *window);

} // namespace host
