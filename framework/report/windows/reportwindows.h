#pragma once

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QWidget;
class TForm;
class TParams;
class TReport;

namespace report {

class ReportDocument;
struct ReportLocation;

// Opens the preview of a document as an MDI child of the application's main window, laying
// the document out while it shows the first pages. Returns the window.
TForm *showPreview(std::shared_ptr<ReportDocument> document, QWidget *screen);

// Fills a parameter list for a definition's main query with the values the screen gives.
using ParamsSource = std::function<void(const TReport &report, TParams *params)>;

// Opens the report designer on the definition of location (the user's copy when there is one,
// else the shipped one): its page to scale, its fields and properties, its text and query, and
// a preview with the parameters params gives. Saving writes the user's copy, atomically.
TForm *showDesigner(const ReportLocation &location, ParamsSource params, QWidget *screen);

// The document a preview or designer window shows, null for any other window (for the state a
// scripted run records: pages, rows, complete).
std::shared_ptr<ReportDocument> reportDocumentOf(const QWidget *window);

// What those who drive the designer as a user would (a scripted run, a test) need to find on
// it: where its elements and bands are drawn, its editors and actions, and its state.
class DesignerAccess
{
public:
    virtual ~DesignerAccess();

    // The page view, the field list; the editor of a property of the selection (null when the
    // selection has no such property).
    virtual QWidget *pageView() const = 0;
    virtual QWidget *fieldList() const = 0;
    virtual QWidget *propertyEditor(const QString &property) const = 0;
    // "save", "undo", "redo", "original", "cut", "copy", "paste", "duplicate", "delete", "alignLeft",
    // "alignRight", "alignTop", "alignBottom", "sameWidth", "sameHeight".
    virtual QAction *action(const QString &name) const = 0;

    // In the page view's coordinates; null when there is no such element or band.
    virtual QRect elementRect(const QString &name) const = 0;
    virtual QRect bandRect(const QString &name) const = 0;
    virtual QRect bandCaptionRect(const QString &name) const = 0;
    // The element a click at point takes (the one drawn on top); empty when none.
    virtual QString elementAt(QPoint point) const = 0;
    // Whether name is an element, a band.
    virtual bool isElement(const QString &name) const = 0;
    virtual bool isBand(const QString &name) const = 0;
    virtual QStringList selection() const = 0;
    // The page at a percentage of its real size (50 to 400).
    virtual void setZoomPercent(int percent) = 0;
    virtual double pixelsPerMm() const = 0;
    // Shows the page (its tab) so that it can be clicked.
    virtual void showPage() = 0;
    // Why the definition's text does not load (the reader's message, with its line), as the
    // preview area shows it; empty when it loads.
    virtual QString definitionError() const = 0;

    // "file", "userCopy", "modified", "selection" and "elements" with each one's class, band,
    // place and size in millimetres and text.
    virtual QJsonObject state() const = 0;
};

// The designer behind a window (its MDI frame too); null for any other window.
DesignerAccess *designerAccessOf(const QWidget *window);

} // namespace report
