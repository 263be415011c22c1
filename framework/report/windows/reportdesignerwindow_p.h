#pragma once

#include "reportwindows.h"

#include <QHash>
#include <QPointer>
#include <memory>
#include <report/definition/reportlocation.h>
#include <vcl/form.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

namespace report {

class DesignDocument;
class DesignFieldList;
class DesignPageView;
class DesignPropertyPanel;
class PreviewPane;

// The report designer: the page of the definition to scale, where elements and bands are
// selected, moved and sized; the main query's columns to drag onto it; the properties of the
// selection; the definition's text ("Código") and its query per dialect with "Testar"; and a
// preview run with the screen's parameters, refreshed shortly after each change. Every change
// can be undone. Saving writes the user's copy (the shipped definition is never written),
// refusing a text that does not load.
class DesignerWindow
    : public TForm
    , public DesignerAccess
{
    Q_OBJECT
public:
    DesignerWindow(const ReportLocation &location, ParamsSource params, TComponent *owner);
    ~DesignerWindow() override;

    PreviewPane *pane() const { return m_pane; }
    QPlainTextEdit *editor() const { return m_editor; }
    DesignDocument *document() const { return m_document; }
    bool isModified() const;
    // Saves; false (after saying why) when it was refused or could not be written.
    bool save();

    QSize sizeHint() const override;

    // DesignerAccess
    QWidget *pageView() const override;
    QWidget *fieldList() const override;
    QWidget *propertyEditor(const QString &property) const override;
    QAction *action(const QString &name) const override;
    QRect elementRect(const QString &name) const override;
    QRect bandRect(const QString &name) const override;
    QRect bandCaptionRect(const QString &name) const override;
    QString elementAt(QPoint point) const override;
    bool isElement(const QString &name) const override;
    bool isBand(const QString &name) const override;
    QStringList selection() const override;
    void setZoomPercent(int percent) override;
    double pixelsPerMm() const override;
    void showPage() override;
    QString definitionError() const override;
    QJsonObject state() const override;

public slots:
    void FormClose(QObject *Sender, TCloseAction &Action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeToolBar();
    QWidget *makeQueryTab();
    QAction *makeAction(const QString &name, const QList<QKeySequence> &keys, void (DesignerWindow::*slot)());
    void documentChanged();
    void updateTitle();
    void refreshPreview();
    // Refreshes the preview soon: at once after a pause, else when the changes pause.
    void schedulePreview();
    void refreshFields();
    void syncEditor();
    void takeTypedText();
    void selectionChanged();
    void tell(const QString &text) const;
    void undo();
    void redo();
    void saveNow();
    void restoreOriginal();
    void copy();
    void paste();
    void duplicate();
    void cut();
    void deleteSelection();
    void addElement(const QString &className);
    void addBand(int type);
    // how: a DesignDocument::Alignment.
    void align(int how);
    void alignLefts();
    void alignRights();
    void alignTops();
    void alignBottoms();
    void sameWidth();
    void sameHeight();
    void zoomChosen(int index);
    void syncZoomBox();
    void showQueryText();
    void applyQueryText();
    void testQuery();

    DesignDocument *m_document;
    ParamsSource m_paramsSource;
    std::unique_ptr<TParams> m_params;
    QStringList m_declaredParams; // the names m_params was filled for
    QString m_fieldsFor;          // the query text the field list was read for
    QHash<QString, QAction *> m_actions;
    QLabel *m_fileLabel = nullptr;
    QLabel *m_state = nullptr;
    QComboBox *m_zoom = nullptr;
    QComboBox *m_addElement = nullptr;
    QComboBox *m_addBand = nullptr;
    QCheckBox *m_snap = nullptr;
    QTabWidget *m_tabs = nullptr;
    QScrollArea *m_scroll = nullptr;
    DesignPageView *m_page = nullptr;
    DesignFieldList *m_fields = nullptr;
    DesignPropertyPanel *m_properties = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QComboBox *m_dialect = nullptr;
    QPlainTextEdit *m_query = nullptr;
    QTableWidget *m_queryResult = nullptr;
    QLabel *m_queryStatus = nullptr;
    PreviewPane *m_pane = nullptr;
    QTimer *m_previewTimer = nullptr;
    QTimer *m_typingTimer = nullptr;
    bool m_syncingEditor = false;
    bool m_previewDue = false;
    bool m_dialectShown = false;
    QList<QStringList> m_copied;
    QString m_copiedFrom; // the band the copied elements stood in
};

} // namespace report
