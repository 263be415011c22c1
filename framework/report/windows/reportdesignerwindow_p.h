#pragma once

#include <memory>
#include <report/definition/definitiontext.h>
#include <vcl/form.h>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class TParams;
class TReport;

namespace report {

class PreviewPane;

// The report editor: the outline of a definition, its text, and a preview run with the
// parameters the screen gave. Saving checks the text by reading it as a definition first; a
// text that does not load is refused with the reader's message and nothing is written, a good
// one replaces the file atomically and the outline and preview follow it.
class DesignerWindow : public TForm
{
    Q_OBJECT
public:
    DesignerWindow(const QString &definitionFile, std::shared_ptr<const TReport> report, const TParams &params,
                   TComponent *owner);
    ~DesignerWindow() override;

    PreviewPane *pane() const { return m_pane; }
    QPlainTextEdit *editor() const { return m_editor; }
    bool isModified() const;
    // Saves the text; false (after saying why) when it was refused or could not be written.
    bool save();

    QSize sizeHint() const override;

public slots:
    void FormClose(QObject *Sender, TCloseAction &Action);

private:
    void loadText();
    void refresh();
    void updateModified();

    QString m_file;
    DefinitionText m_loaded; // how the file's bytes were read: saving writes them the same way
    std::shared_ptr<const TReport> m_report;
    std::unique_ptr<TParams> m_params;
    QToolButton *m_save;
    QLabel *m_fileLabel;
    QLabel *m_state;
    QTreeWidget *m_outline;
    QPlainTextEdit *m_editor;
    PreviewPane *m_pane;
};

} // namespace report
