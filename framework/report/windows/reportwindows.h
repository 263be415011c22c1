#pragma once

#include <QString>
#include <memory>

class QWidget;
class TForm;
class TParams;
class TReport;

namespace report {

class ReportDocument;

// Opens the preview of a document as an MDI child of the application's main window, laying
// the document out while it shows the first pages. Returns the window.
TForm *showPreview(std::shared_ptr<ReportDocument> document, QWidget *screen);

// Opens the report designer on a definition file: its outline (bands and their elements, the
// query per dialect and its parameters), its text, and a preview with params. Saving writes the
// file atomically and refuses a definition that does not load.
TForm *showDesigner(const QString &definitionFile, std::shared_ptr<const TReport> report, const TParams &params,
                    QWidget *screen);

// The document a preview or designer window shows, null for any other window (for the state a
// scripted run records: pages, rows, complete).
std::shared_ptr<ReportDocument> reportDocumentOf(const QWidget *window);

} // namespace report
