/*
 * Builds the report designer's window and keeps its views in step with one DesignDocument. Edits
 * made here go to the document, and its changed signal leads to documentChanged, which brings the
 * editor, title, query text, fields, properties and preview up to date. Text typed in the code
 * editor waits on a timer before the document gets it, so saving and undoing take it in first. One
 * parameter list, filled by the source given to the constructor, serves the preview, the field
 * list and the query test.
 */
#include "reportdesignerwindow_p.h"

#include "designdocument_p.h"
#include "designfieldlist_p.h"
#include "designnames_p.h"
#include "designpageview_p.h"
#include "designpropertypanel_p.h"
#include "designquery_p.h"
#include "reportpreviewpane_p.h"
#include "reportpreviewwindow_p.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportelement.h>
#include <report/definition/reportquery.h>
#include <report/engine/reportdocument.h>
#include <report/engine/reportformat.h>
#include <report/output/reportobserver.h>
#include <vcl/application.h>
#include <vcl/dispatcher.h>
#include <vcl/messagepresenter.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

// A change shows in the preview at once; the changes that follow within this time (a key held
// down, a burst of steps) make one refresh at its end.
constexpr int kPreviewPauseMs = 150;
// Typed text goes to the document after this long without a key, since each change in the editor
// starts the timer again.
constexpr int kTypingDelayMs = 400;
// The tip of the test button says 100 in words, so the two have to change together.
constexpr int kTestRows = 100;
// The fit modes share the zoom box's item data with the percentages. Being negative, they cannot
// be mistaken for one.
constexpr int kFitWidth = -1;
constexpr int kFitPage = -2;
// Marks clipboard data as report objects, so paste can tell them from ordinary text.
const char kObjectsMime[] = "application/x-contabil-report-objects";

QToolButton *toolButton(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // Clicking a button leaves the keys where they were (the page, the text).
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The editor shows lines as lines; the file keeps the line ends it has.
QString shownText(const QString &text)
{
    // syncEditor compares this with the editor's text, which has plain line feeds. Without the
    // change a CRLF definition would look different each time and be set again.
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The names come in the order of declaration. Comparing this list with the previous one tells
// whether the screen must be asked for values again; a report without a query gives an empty list.
QStringList declaredNames(const TReport &report)
{
    QStringList names;
    if (const TReportQuery *query = report.dataSet()) {
        for (int i = 0; i < query->declaredParams()->Count(); ++i)
            names.append(query->declaredParams()->Items(i)->Name());
    }
    return names;
}

// Object text split into its objects, each from its "object" line to its "end".
QList<QStringList> objectsIn(const QString &text)
{
    QList<QStringList> objects;
    QStringList current;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Only an unindented "object " line starts an object, and only a line that is exactly
        // "end" closes it. The lines "object X", "  a", "end" give one list of three; lines
        // outside an object, or an object with no end, are dropped.
        if (line.startsWith(QLatin1String("object ")))
            current.clear();
        current.append(line);
        if (line == QLatin1String("end") && !current.isEmpty()
            && current.first().startsWith(QLatin1String("object "))) {
            objects.append(current);
            current.clear();
        }
    }
    return objects;
}

} // namespace

DesignerAccess::~DesignerAccess() = default;

// The order of construction matters. The page must exist before makeToolBar, which connects the
// grid box to it, and makeToolBar must run before the undo and redo actions are looked up in
// m_actions.
DesignerWindow::DesignerWindow(const ReportLocation &location, ParamsSource params, TComponent *owner)
    : TForm(owner)
    , m_document(new DesignDocument(location, this))
    , m_paramsSource(std::move(params))
    , m_params(std::make_unique<TParams>())
    , m_previewTimer(new QTimer(this))
    , m_typingTimer(new QTimer(this))
{
    SetName(QStringLiteral("frmReportDesigner"));
    SetFormStyle(fsMDIChild);
    SetBorderStyle(bsSizeable);
    SetPosition(poDesigned);

    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(kPreviewPauseMs);
    m_typingTimer->setSingleShot(true);
    m_typingTimer->setInterval(kTypingDelayMs);

    m_page = new DesignPageView(m_document);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPage"));
    m_scroll->setWidget(m_page);
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The viewport's size, not the window's, is what the page has to fit, so its resize events are
    // watched in eventFilter.
    m_scroll->viewport()->installEventFilter(this);

    m_fields = new DesignFieldList(this);
    m_properties = new DesignPropertyPanel(m_document, this);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("memDefinition"));
    m_editor->setToolTip(QStringLiteral("Texto da definição do relatório: a página acompanha o que se digita"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pane = new PreviewPane(this, this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabDesigner"));
    m_tabs->addTab(m_scroll, QStringLiteral("Página"));
    m_tabs->addTab(m_editor, QStringLiteral("Código"));
    m_tabs->addTab(makeQueryTab(), QStringLiteral("Consulta"));

    auto *left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("splSide"));
    auto *fieldsBox = new QWidget(left);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->setContentsMargins(4, 4, 4, 0);
    auto *fieldsTitle = new QLabel(QStringLiteral("Campos da consulta"), fieldsBox);
    fieldsLayout->addWidget(fieldsTitle);
    fieldsLayout->addWidget(m_fields, 1);
    left->addWidget(fieldsBox);
    left->addWidget(m_properties);
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 2);

    auto *main = new QSplitter(Qt::Horizontal, this);
    main->setObjectName(QStringLiteral("splDesigner"));
    main->addWidget(left);
    main->addWidget(m_tabs);
    main->addWidget(m_pane);
    main->setStretchFactor(0, 0);
    main->setStretchFactor(1, 3);
    main->setStretchFactor(2, 2);
    // The panel wide enough for its labels and values; the page and the preview share the rest.
    // The preview's own tool bar may be cut rather than squeeze the panel and the page.
    m_pane->setMinimumWidth(200);
    left->setMinimumWidth(220);
    // The last size is found by subtraction so that the three add up to the width in spite of
    // integer halves. A width of 1201 gives 300 for the side, 450 for the page and 451 for the
    // preview.
    const int width = reportWindowSize().width();
    const int side = qMax(250, width / 4);
    main->setSizes({side, (width - side) / 2, width - side - (width - side) / 2});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolBar());
    layout->addWidget(main, 1);

    connect(m_document, &DesignDocument::changed, this, &DesignerWindow::documentChanged);
    connect(m_document, &DesignDocument::modifiedChanged, this, &DesignerWindow::updateTitle);
    connect(m_document->undoStack(), &QUndoStack::canUndoChanged, m_actions.value(QStringLiteral("undo")),
            &QAction::setEnabled);
    connect(m_document->undoStack(), &QUndoStack::canRedoChanged, m_actions.value(QStringLiteral("redo")),
            &QAction::setEnabled);
    // Runs at the end of a pause. If changes came meanwhile, it makes one refresh and starts
    // another pause; if not, the timer stays stopped and the next change refreshes at once. With
    // changes at 0, 40 and 90 ms, the first is shown at once and the other two together at about
    // 150 ms.
    connect(m_previewTimer, &QTimer::timeout, this, [this] {
        if (!m_previewDue)
            return;
        m_previewDue = false;
        refreshPreview();
        m_previewTimer->start();
    });
    connect(m_typingTimer, &QTimer::timeout, this, &DesignerWindow::takeTypedText);
    // Text that syncEditor puts in also raises textChanged. The flag keeps it from being taken for
    // typing and sent back to the document.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncingEditor)
            m_typingTimer->start();
    });
    connect(m_page, &DesignPageView::selectionChanged, this, &DesignerWindow::selectionChanged);
    connect(m_page, &DesignPageView::refused, this, &DesignerWindow::tell);
    connect(m_page, &DesignPageView::zoomChanged, this, &DesignerWindow::syncZoomBox);
    connect(m_properties, &DesignPropertyPanel::refused, this, &DesignerWindow::tell);
    // The selection goes by name, so after a rename it has to be made again with the new one.
    connect(m_properties, &DesignPropertyPanel::renamed, this,
            [this](const QString &, const QString &to) { m_page->setSelection({to}); });

    bindFormClose(this);
    resize(reportWindowSize());
    // The connections are already made, so whatever the document signals while loading reaches the
    // views.
    const QString why = m_document->load();
    // canUndoChanged and canRedoChanged tell only of changes, so the starting state of the two
    // actions is set by hand.
    m_actions.value(QStringLiteral("undo"))->setEnabled(false);
    m_actions.value(QStringLiteral("redo"))->setEnabled(false);
    // Drops a preview that loading may have scheduled: with the flag down, a queued call returns
    // without work. The refresh is then made once, directly.
    m_previewTimer->stop();
    m_previewDue = false;
    refreshPreview();
    // A message is needed only when there is no text to show. When there is text, the user has it
    // in the editor and the preview pane shows the document's error.
    if (!why.isEmpty() && m_document->text().isEmpty())
        tell(why);
}

DesignerWindow::~DesignerWindow()
{
    // The pane is a child widget, deleted by the base class after this class's members are gone.
    // It is stopped here, while m_params and the other members still exist.
    m_pane->stopLayout();
}

QWidget *DesignerWindow::makeToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("panDesignerBar"));
    // Two rows: the file and the edits above, the arranging and the view below.
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    auto *second = new QHBoxLayout;
    second->setSpacing(2);
    rows->addLayout(row);
    rows->addLayout(second);
    struct Button
    {
        const char *action;
        const char *widget;
        const char *text;
        const char *tip;
        QList<QKeySequence> keys;
        void (DesignerWindow::*slot)();
    };
    // The action names are keys: the constructor and restoreOriginal look up "undo" and "redo",
    // and the loop below places buttons by name. An empty key list makes an action without a
    // shortcut.
    const Button buttons[] = {
        {"save",
         "btnSave",
         "Salvar",
         "Salvar a definição na pasta de relatórios do usuário (Ctrl+S)",
         {QKeySequence(Qt::CTRL | Qt::Key_S)},
         &DesignerWindow::saveNow},
        {"undo",
         "btnUndo",
         "Desfazer",
         "Desfazer a última alteração (Ctrl+Z)",
         {QKeySequence(Qt::CTRL | Qt::Key_Z)},
         &DesignerWindow::undo},
        {"redo",
         "btnRedo",
         "Refazer",
         "Refazer a alteração desfeita (Ctrl+Shift+Z ou Ctrl+Y)",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         &DesignerWindow::redo},
        {"cut",
         "btnCut",
         "Recortar",
         "Recortar os elementos selecionados (Ctrl+X)",
         {QKeySequence(Qt::CTRL | Qt::Key_X)},
         &DesignerWindow::cut},
        {"copy",
         "btnCopy",
         "Copiar",
         "Copiar os elementos selecionados (Ctrl+C)",
         {QKeySequence(Qt::CTRL | Qt::Key_C)},
         &DesignerWindow::copy},
        {"paste",
         "btnPaste",
         "Colar",
         "Colar os elementos copiados na banda selecionada (Ctrl+V)",
         {QKeySequence(Qt::CTRL | Qt::Key_V)},
         &DesignerWindow::paste},
        {"duplicate",
         "btnDuplicate",
         "Duplicar",
         "Duplicar os elementos selecionados (Ctrl+D)",
         {QKeySequence(Qt::CTRL | Qt::Key_D)},
         &DesignerWindow::duplicate},
        {"delete",
         "btnDelete",
         "Excluir",
         "Excluir os elementos selecionados (Delete)",
         {},
         &DesignerWindow::deleteSelection},
        {"alignLeft",
         "btnAlignLeft",
         "Esq.",
         "Alinhar as esquerdas com a do primeiro elemento selecionado",
         {},
         &DesignerWindow::alignLefts},
        {"alignRight",
         "btnAlignRight",
         "Dir.",
         "Alinhar as direitas com a do primeiro elemento selecionado",
         {},
         &DesignerWindow::alignRights},
        {"alignTop",
         "btnAlignTop",
         "Topo",
         "Alinhar os topos com o do primeiro elemento selecionado",
         {},
         &DesignerWindow::alignTops},
        {"alignBottom",
         "btnAlignBottom",
         "Base",
         "Alinhar as bases com a do primeiro elemento selecionado",
         {},
         &DesignerWindow::alignBottoms},
        {"sameWidth",
         "btnSameWidth",
         "Larg.",
         "Dar a largura do primeiro elemento selecionado aos outros",
         {},
         &DesignerWindow::sameWidth},
        {"sameHeight",
         "btnSameHeight",
         "Alt.",
         "Dar a altura do primeiro elemento selecionado aos outros",
         {},
         &DesignerWindow::sameHeight},
        {"original",
         "btnOriginal",
         "Restaurar original",
         "Apagar a cópia do usuário e voltar à definição original do relatório",
         {},
         &DesignerWindow::restoreOriginal},
    };
    for (const Button &button : buttons) {
        QAction *action = makeAction(QLatin1String(button.action), button.keys, button.slot);
        // The texts and tips hold accented letters and are read as UTF-8; the object names are
        // plain ASCII, for which Latin-1 is enough.
        QToolButton *tool = toolButton(QLatin1String(button.widget), QString::fromUtf8(button.text),
                                       QString::fromUtf8(button.tip), bar);
        // The button only triggers the action and copies its enabled state. Enabling or disabling
        // the action is therefore enough to cover the button and the keys together.
        connect(tool, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, tool, &QToolButton::setEnabled);
        // Names that begin with "align" or "same" go to the second row, so a new action's name
        // also decides where its button stands.
        const bool arranging
            = QByteArray(button.action).startsWith("align") || QByteArray(button.action).startsWith("same");
        (arranging ? second : row)->addWidget(tool);
        // Leaves a gap after the file and history buttons, and another after the clipboard and
        // delete ones.
        if (qstrcmp(button.action, "redo") == 0 || qstrcmp(button.action, "delete") == 0)
            row->addSpacing(8);
    }
    m_addElement = new QComboBox(bar);
    m_addElement->setObjectName(QStringLiteral("cmbAddElement"));
    m_addElement->setToolTip(QStringLiteral("Incluir um elemento na banda selecionada"));
    m_addElement->setFocusPolicy(Qt::TabFocus);
    // The first item is the box's caption and has no data, so choosing it gives an empty class
    // name and adds nothing.
    m_addElement->addItem(QStringLiteral("Incluir elemento..."));
    m_addElement->addItem(QStringLiteral("Texto"), QStringLiteral("TReportLabel"));
    m_addElement->addItem(QStringLiteral("Campo"), QStringLiteral("TReportDBText"));
    m_addElement->addItem(QStringLiteral("Total"), QStringLiteral("TReportExpr"));
    m_addElement->addItem(QStringLiteral("Sistema (página, data)"), QStringLiteral("TReportSysData"));
    m_addElement->addItem(QStringLiteral("Parâmetros da tela"), QStringLiteral("TReportParamText"));
    // The box returns to its caption before the element is added. activated comes only from the
    // user's choice, so setCurrentIndex does not call this again.
    connect(m_addElement, &QComboBox::activated, this, [this](int index) {
        const QString kind = m_addElement->itemData(index).toString();
        m_addElement->setCurrentIndex(0);
        if (!kind.isEmpty())
            vcl::dispatch([this, kind] { addElement(kind); });
    });
    m_addBand = new QComboBox(bar);
    m_addBand->setObjectName(QStringLiteral("cmbAddBand"));
    m_addBand->setToolTip(QStringLiteral("Incluir uma banda no relatório"));
    m_addBand->setFocusPolicy(Qt::TabFocus);
    // The caption needs an explicit -1 here: without data, toInt would give 0, which passes the
    // test for a band type below.
    m_addBand->addItem(QStringLiteral("Incluir banda..."), -1);
    // Counts through the enumerators, so the band types from rbTitle to rbNoData must have
    // consecutive values.
    for (int type = TReportBand::rbTitle; type <= TReportBand::rbNoData; ++type)
        m_addBand->addItem(bandTypeLabel(type), type);
    connect(m_addBand, &QComboBox::activated, this, [this](int index) {
        const int type = m_addBand->itemData(index).toInt();
        m_addBand->setCurrentIndex(0);
        if (type >= 0)
            vcl::dispatch([this, type] { addBand(type); });
    });
    second->addSpacing(8);
    second->addWidget(m_addElement);
    second->addWidget(m_addBand);
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cmbDesignZoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom da página (Ctrl+roda do mouse)"));
    m_zoom->setFocusPolicy(Qt::TabFocus);
    m_zoom->addItem(QStringLiteral("Ajustar à largura"), kFitWidth);
    m_zoom->addItem(QStringLiteral("Página inteira"), kFitPage);
    for (int percent : DesignPageView::percentages())
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    connect(m_zoom, &QComboBox::activated, this, &DesignerWindow::zoomChosen);
    m_snap = new QCheckBox(QStringLiteral("Grade"), bar);
    m_snap->setObjectName(QStringLiteral("chkSnap"));
    m_snap->setToolTip(QStringLiteral("Encaixar na grade de 1 mm ao arrastar (Alt dispensa o encaixe)"));
    // Ticked before the connection is made, so the page is not told of it. The page's own starting
    // value has to agree with this one.
    m_snap->setChecked(true);
    m_snap->setFocusPolicy(Qt::TabFocus);
    connect(m_snap, &QCheckBox::toggled, m_page, &DesignPageView::setSnapToGrid);
    m_fileLabel = new QLabel(bar);
    m_fileLabel->setObjectName(QStringLiteral("lblFile"));
    m_fileLabel->setToolTip(QStringLiteral("Arquivo da definição"));
    m_state = new QLabel(bar);
    m_state->setObjectName(QStringLiteral("lblState"));
    m_state->setToolTip(QStringLiteral("Situação da definição"));
    second->addSpacing(8);
    second->addWidget(m_zoom);
    second->addWidget(m_snap);
    second->addStretch(1);
    // A long path gives way to the window's width; its tip shows it whole.
    m_fileLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fileLabel->setMinimumWidth(40);
    row->addSpacing(8);
    row->addWidget(m_fileLabel, 1);
    row->addWidget(m_state);
    return bar;
}

QWidget *DesignerWindow::makeQueryTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("panQuery"));
    m_dialect = new QComboBox(tab);
    m_dialect->setObjectName(QStringLiteral("cmbDialect"));
    m_dialect->setToolTip(QStringLiteral("O texto da consulta de cada banco de dados"));
    // The item data is the name of the query's property. showQueryText reads the property by it
    // and applyQueryText passes it to the document, so it must match exactly, whatever the visible
    // text says.
    m_dialect->addItem(QStringLiteral("SQL (padrão)"), QStringLiteral("SQL"));
    m_dialect->addItem(QStringLiteral("SQL_IB (InterBase e Firebird)"), QStringLiteral("SQL_IB"));
    m_dialect->addItem(QStringLiteral("SQL_MSSQL (SQL Server)"), QStringLiteral("SQL_MSSQL"));
    m_dialect->addItem(QStringLiteral("SQL_ORACLE (Oracle)"), QStringLiteral("SQL_ORACLE"));
    m_query = new QPlainTextEdit(tab);
    m_query->setObjectName(QStringLiteral("memQuery"));
    m_query->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_query->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_query->setToolTip(
        QStringLiteral("Texto da consulta principal; os parâmetros (:P_...) recebem os valores da tela"));
    auto *apply = toolButton(QStringLiteral("btnApplyQuery"), QStringLiteral("Aplicar"),
                             QStringLiteral("Levar o texto à definição"), tab);
    auto *test = toolButton(QStringLiteral("btnTestQuery"), QStringLiteral("Testar"),
                            QStringLiteral("Executar a consulta do banco de dados atual com os parâmetros da tela "
                                           "e mostrar as primeiras 100 linhas"),
                            tab);
    m_queryStatus = new QLabel(tab);
    m_queryStatus->setObjectName(QStringLiteral("lblQueryStatus"));
    m_queryStatus->setWordWrap(true);
    m_queryStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_queryResult = new QTableWidget(tab);
    m_queryResult->setObjectName(QStringLiteral("tblQueryResult"));
    m_queryResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_queryResult->setWordWrap(false);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_dialect);
    bar->addWidget(apply);
    bar->addWidget(test);
    bar->addStretch(1);
    auto *split = new QSplitter(Qt::Vertical, tab);
    split->addWidget(m_query);
    auto *results = new QWidget(split);
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(m_queryStatus);
    resultsLayout->addWidget(m_queryResult, 1);
    split->addWidget(results);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    // activated is used rather than a signal of index changes, so the index that showQueryText
    // sets itself does not lead back here. A choice puts the definition's text for that dialect in
    // place of what the box held.
    connect(m_dialect, &QComboBox::activated, this, [this] { showQueryText(); });
    connect(apply, &QToolButton::clicked, this, [this] { vcl::dispatch([this] { applyQueryText(); }); });
    connect(test, &QToolButton::clicked, this, [this] { vcl::dispatch([this] { testQuery(); }); });
    return tab;
}

QAction *DesignerWindow::makeAction(const QString &name, const QList<QKeySequence> &keys,
                                    void (DesignerWindow::*slot)())
{
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("act_") + name);
    action->setShortcuts(keys);
    // The keys work while the focus is in this window or one of its children. Two designers open
    // in the same main window therefore do not compete for Ctrl+S. The action must also be added
    // to the window for its shortcuts to work.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
    // The member pointer is copied into both lambdas, because they run long after this call has
    // returned.
    connect(action, &QAction::triggered, this, [this, slot] { vcl::dispatch([this, slot] { (this->*slot)(); }); });
    m_actions.insert(name, action);
    return action;
}

QSize DesignerWindow::sizeHint() const
{
    return reportWindowSize();
}

// Typing the document has not received yet counts as a change. Closing the window 100 ms after a
// key therefore still asks about it.
bool DesignerWindow::isModified() const
{
    return m_document->isModified() || m_typingTimer->isActive();
}

void DesignerWindow::tell(const QString &text) const
{
    // Empty text shows nothing, so callers can pass on the reason an operation returned without
    // testing whether it failed.
    if (Application && !text.isEmpty())
        Application->messagePresenter()->showMessage(text, false);
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes on to the base class, and its result is what the
    // caller gets.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_page->setAvailableSize(static_cast<QResizeEvent *>(event)->size());
    return TForm::eventFilter(watched, event);
}

// Runs for each change the document signals, including those that began in one of these views. The
// editor and the query box compare before they set their text, so a change that came from typing
// does not move the cursor.
void DesignerWindow::documentChanged()
{
    syncEditor();
    updateTitle();
    showQueryText();
    refreshFields();
    m_properties->setTargets(m_page->selection().isEmpty() ? QStringList() : m_page->selection());
    schedulePreview();
}

void DesignerWindow::schedulePreview()
{
    // During the pause a change only raises the flag, and the timer's handler makes the refresh
    // when the pause ends.
    if (m_previewTimer->isActive()) {
        m_previewDue = true;
        return;
    }
    // After the change has been drawn, not inside the handler that made it.
    m_previewDue = true;
    // Several changes in one handler queue several of these calls. The first lowers the flag and
    // refreshes; the others find it down and return.
    QTimer::singleShot(0, this, [this] {
        if (!m_previewDue)
            return;
        m_previewDue = false;
        refreshPreview();
        m_previewTimer->start();
    });
}

void DesignerWindow::updateTitle()
{
    const QString file = m_document->file();
    const QString kind = m_document->isUserCopy() ? QStringLiteral("cópia do usuário") : QStringLiteral("original");
    // The three values are put in by one arg call, so a file name that contains "%2" is not taken
    // for a place marker. A changed user copy named x gives "Editor de relatório - x (cópia do
    // usuário) *".
    SetCaption(QStringLiteral("Editor de relatório - %1 (%2)%3")
                   .arg(QFileInfo(file).fileName(), kind, isModified() ? QStringLiteral(" *") : QString()));
    m_fileLabel->setText(QDir::toNativeSeparators(file));
    m_fileLabel->setToolTip(QDir::toNativeSeparators(file));
    // An error takes the place of the other two states, whether or not the text has changed.
    if (!m_document->error().isEmpty())
        m_state->setText(QStringLiteral("Com erro, não salvo"));
    else
        m_state->setText(isModified() ? QStringLiteral("Alterado, não salvo") : QStringLiteral("Salvo"));
}

void DesignerWindow::refreshPreview()
{
    const std::shared_ptr<const TReport> report = m_document->report();
    // The error is tested before the report, so a report held alongside an error is not shown as
    // if it were current.
    if (!m_document->error().isEmpty()) {
        m_pane->clearDocument(QStringLiteral("A definição tem erro:\n%1").arg(m_document->error()));
        return;
    }
    if (!report) {
        m_pane->clearDocument(QStringLiteral("Não há definição para visualizar."));
        return;
    }
    // The screen fills the parameters once for the names the query declares.
    const QStringList names = declaredNames(*report);
    // Only the names are compared. Going from A, B to A, B, C clears the list and asks the screen
    // again, while editing the SQL around the same names keeps the values. An empty list is asked
    // for each time.
    if (names != m_declaredParams || m_params->Count() == 0) {
        m_declaredParams = names;
        m_params->Clear();
        if (m_paramsSource)
            m_paramsSource(*report, m_params.get());
    }
    // A failure is shown in the pane in place of the pages, not as a message, because refreshes
    // follow edits and a message box would interrupt the typing.
    try {
        m_pane->setDocument(ReportDocument::create(report, *m_params));
    } catch (const Exception &e) {
        m_pane->clearDocument(QStringLiteral("Não foi possível visualizar o relatório:\n%1").arg(e.Message()));
    }
}

void DesignerWindow::refreshFields()
{
    const std::shared_ptr<const TReport> report = m_document->report();
    const TReportQuery *query = report ? report->dataSet() : nullptr;
    // With an error or without a query the list keeps its former columns, so the fields do not
    // vanish while a definition is half typed.
    if (!query || !m_document->error().isEmpty())
        return;
    const QString text = query->activeSQL().join(QLatin1Char('\n'));
    // Finding the columns means running a sample, and this is called on each change. Moving an
    // element leaves the active SQL as it was, so the call ends here.
    if (text == m_fieldsFor)
        return;
    m_fieldsFor = text;
    // This can run before the first preview. The names are recorded with the values, so that
    // refreshPreview, finding the same names and a filled list, does not ask the screen again.
    if (m_params->Count() == 0 && m_paramsSource) {
        m_declaredParams = declaredNames(*report);
        m_paramsSource(*report, m_params.get());
    }
    // The limit is zero rows because only the column names and the error are used.
    const QuerySample sample = runQuerySample(*query, *m_params, 0);
    m_fields->setColumns(sample.columns, sample.error);
}

void DesignerWindow::syncEditor()
{
    const QString text = shownText(m_document->text());
    // setPlainText would discard the editor's own undo history and move the cursor, so text that
    // is already equal is left alone. That is the usual case after typing.
    if (m_editor->toPlainText() == text)
        return;
    // Raises the flag for the rest of the method and restores it on leaving, so the textChanged
    // signals below do not start the typing timer.
    const QScopedValueRollback guard(m_syncingEditor, true);
    const int scroll = m_editor->verticalScrollBar()->value();
    const int position = m_editor->textCursor().position();
    m_editor->setPlainText(text);
    QTextCursor cursor = m_editor->textCursor();
    // The new text may be shorter, and a cursor refuses a position beyond the end. Position 120 in
    // a text now 80 characters long becomes 80.
    cursor.setPosition(qMin(position, int(text.size())));
    m_editor->setTextCursor(cursor);
    // Restored last, since placing the cursor may scroll the view to it.
    m_editor->verticalScrollBar()->setValue(scroll);
}

void DesignerWindow::takeTypedText()
{
    // save and undo call this before the timer has run out. Left running, it would take the text a
    // second time and keep isModified true.
    m_typingTimer->stop();
    QString text = m_editor->toPlainText();
    // The editor gives plain line feeds. For a definition with CRLF they are turned back, "a\nb"
    // into "a\r\nb", so lines the user did not touch do not count as changed.
    if (m_document->text().contains(QLatin1String("\r\n")))
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_document->setTypedText(text);
    // The stopped timer alone can change what isModified returns, so the title is brought up to
    // date even if the document signals no change.
    updateTitle();
}

void DesignerWindow::selectionChanged()
{
    m_properties->setTargets(m_page->selection());
}

void DesignerWindow::undo()
{
    // Hands over text still waiting on the timer, so that undo starts from what the editor shows.
    if (m_typingTimer->isActive())
        takeTypedText();
    m_document->undoStack()->undo();
}

void DesignerWindow::redo()
{
    m_document->undoStack()->redo();
}

bool DesignerWindow::save()
{
    // Without this, the last keys typed before Ctrl+S would be missing from the saved file.
    if (m_typingTimer->isActive())
        takeTypedText();
    // An empty answer means success; otherwise it is the reason to show.
    const QString why = m_document->save();
    if (!why.isEmpty()) {
        tell(why);
        return false;
    }
    // The observer hears only of a save that succeeded. The file is asked for after the save, so
    // the name given is the one the document has by then.
    if (ReportObserver *observer = reportObserver())
        observer->definitionSaved(m_document->file());
    return true;
}

// The table of buttons takes slots that return nothing, so this drops the result of save.
void DesignerWindow::saveNow()
{
    save();
}

void DesignerWindow::restoreOriginal()
{
    if (!m_document->location().hasUserCopy()) {
        tell(QStringLiteral("O relatório já usa a definição original."));
        return;
    }
    // Without an Application there is nobody to ask, which counts as a no: the user's copy is
    // deleted only after an explicit yes.
    if (!Application
        || !Application->messagePresenter()->askYesNo(
            QStringLiteral("Apagar a sua cópia do relatório %1 e voltar à definição original?")
                .arg(m_document->location().code)))
        return;
    tell(m_document->restoreOriginal());
    // Turned off by hand, as after the load in the constructor: the earlier steps belong to the
    // copy just given up.
    m_actions.value(QStringLiteral("undo"))->setEnabled(false);
    m_actions.value(QStringLiteral("redo"))->setEnabled(false);
}

void DesignerWindow::copy()
{
    const QStringList elements = m_page->selectedElements();
    // With nothing selected, the clipboard and the objects copied before stay as they were.
    if (elements.isEmpty())
        return;
    // The lines are taken from the definition's current text, so a copy carries the objects as
    // they are written there.
    const ObjectText text(m_document->text());
    m_copied.clear();
    QStringList all;
    for (const QString &name : elements) {
        m_copied.append(text.objectLines(name));
        all += m_copied.last();
    }
    // paste uses this band to decide on the offset, and as the target when no band is selected.
    m_copiedFrom = m_page->currentBand();
    // The same lines go out twice: as plain text for a text editor, and under the private type for
    // paste. The clipboard takes ownership of the object, so it is not deleted here.
    auto *data = new QMimeData;
    data->setText(all.join(QLatin1Char('\n')));
    data->setData(QLatin1String(kObjectsMime), all.join(QLatin1Char('\n')).toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

void DesignerWindow::paste()
{
    QList<QStringList> objects = m_copied;
    // The clipboard comes before m_copied, so objects copied in another designer window can be
    // pasted here. m_copied serves when the clipboard no longer holds the private type, for
    // example after some text was copied elsewhere.
    if (const QMimeData *data = QApplication::clipboard()->mimeData();
        data && data->hasFormat(QLatin1String(kObjectsMime)))
        objects = objectsIn(QString::fromUtf8(data->data(QLatin1String(kObjectsMime))));
    if (objects.isEmpty())
        return;
    QString band = m_page->currentBand();
    // With no band selected, the objects go back to the band they came from. Both are empty only
    // if neither a selection nor an earlier copy in this window gives one.
    if (band.isEmpty())
        band = m_copiedFrom;
    if (band.isEmpty()) {
        tell(QStringLiteral("Selecione a banda onde colar os elementos."));
        return;
    }
    // Pasted where the copies came from, they stand a little to the right of them.
    const QPointF offset = band == m_copiedFrom ? QPointF(2, 0) : QPointF();
    // The new elements become the selection, so the next command acts on them and not on the ones
    // they were copied from.
    QString why;
    const QStringList added = m_document->pasteElements(objects, band, offset, &why);
    tell(why);
    if (!added.isEmpty())
        m_page->setSelection(added);
}

// The copy has to come first, because it reads the lines that the deletion removes from the text.
void DesignerWindow::cut()
{
    copy();
    deleteSelection();
}

// Works through the clipboard, so a duplicate replaces what was there. Both steps use the current
// band, and the new elements therefore stand 2 to the right of their models.
void DesignerWindow::duplicate()
{
    copy();
    paste();
}

void DesignerWindow::deleteSelection()
{
    const QStringList elements = m_page->selectedElements();
    if (!elements.isEmpty())
        tell(m_document->removeObjects(elements));
}

// The first selected element is the model for the others, so the order of the selection decides
// the result. The number is a DesignDocument::Alignment value passed as an int, and has to be one
// of its enumerators.
void DesignerWindow::align(int how)
{
    const QStringList elements = m_page->selectedElements();
    if (elements.size() < 2) {
        tell(QStringLiteral("Selecione dois ou mais elementos: os outros se alinham com o primeiro."));
        return;
    }
    tell(m_document->alignElements(elements, DesignDocument::Alignment(how)));
}

// Each of these six slots fixes one alignment, because the table of buttons takes slots without
// arguments.
void DesignerWindow::alignLefts()
{
    align(int(DesignDocument::Alignment::Lefts));
}
void DesignerWindow::alignRights()
{
    align(int(DesignDocument::Alignment::Rights));
}
void DesignerWindow::alignTops()
{
    align(int(DesignDocument::Alignment::Tops));
}
void DesignerWindow::alignBottoms()
{
    align(int(DesignDocument::Alignment::Bottoms));
}
void DesignerWindow::sameWidth()
{
    align(int(DesignDocument::Alignment::SameWidth));
}
void DesignerWindow::sameHeight()
{
    align(int(DesignDocument::Alignment::SameHeight));
}

void DesignerWindow::addElement(const QString &className)
{
    const QString band = m_page->currentBand();
    if (band.isEmpty()) {
        tell(QStringLiteral("Selecione a banda onde incluir o elemento."));
        return;
    }
    // An empty name means nothing was added. The selection then stays as it was, and why holds
    // what there is to tell.
    QString why;
    const QString added = m_document->addElement(className, band, &why);
    tell(why);
    if (!added.isEmpty())
        m_page->setSelection({added});
}

void DesignerWindow::addBand(int type)
{
    QString why;
    // The first field of the list goes along with the band's type, whatever the type is. It is
    // empty while the list has no fields, for example before a query has given its columns.
    const QString column = m_fields->count() > 0 ? m_fields->item(0)->text() : QString();
    const QString added = m_document->addBand(type, column, &why);
    tell(why);
    if (!added.isEmpty())
        m_page->setSelection({added});
}

void DesignerWindow::zoomChosen(int index)
{
    // An item's data is either one of the two negative marks or the percentage itself: 75 sets the
    // Percent mode at 75.
    const int data = m_zoom->itemData(index).toInt();
    if (data == kFitWidth)
        m_page->setZoom(DesignPageView::Zoom::FitWidth);
    else if (data == kFitPage)
        m_page->setZoom(DesignPageView::Zoom::FitPage);
    else
        m_page->setZoom(DesignPageView::Zoom::Percent, data);
}

void DesignerWindow::syncZoomBox()
{
    int data = kFitWidth;
    if (m_page->zoom() == DesignPageView::Zoom::FitPage)
        data = kFitPage;
    else if (m_page->zoom() == DesignPageView::Zoom::Percent)
        data = m_page->zoomPercent();
    // The box is only following the page here, so its signals are held back while the index
    // changes.
    const QSignalBlocker blocker(m_zoom);
    // findData gives -1 for a percentage that is not in the list, which setZoomPercent can set,
    // and the box then shows no item.
    m_zoom->setCurrentIndex(m_zoom->findData(data));
}

void DesignerWindow::showQueryText()
{
    const std::shared_ptr<const TReport> report = m_document->report();
    const TReportQuery *query = report ? report->dataSet() : nullptr;
    if (!query)
        return;
    // The tab opens on the text the connection runs.
    if (!m_dialectShown) {
        // Done once, on the first report that has a query, so that later changes to the document
        // do not undo the user's choice of dialect.
        m_dialectShown = true;
        // A dialect name that is not in the box gives -1, which qMax turns into 0, the first item.
        m_dialect->setCurrentIndex(qMax(0, m_dialect->findData(activeDialectName(*query))));
    }
    const QString dialect = m_dialect->currentData().toString();
    // The property is found by name at run time. A name the query does not have gives an empty
    // text and not an error.
    const QString text = query->property(dialect.toLatin1().constData()).toStringList().join(QLatin1Char('\n'));
    // Equal text is not set again, which keeps the cursor and the box's undo history.
    if (m_query->toPlainText() != text)
        m_query->setPlainText(text);
}

void DesignerWindow::applyQueryText()
{
    const std::shared_ptr<const TReport> report = m_document->report();
    const TReportQuery *query = report ? report->dataSet() : nullptr;
    if (!query)
        return;
    // The report itself is const, so the edit goes to the document and comes back to the views
    // through its changed signal.
    tell(m_document->setQueryText(query->Name(), m_dialect->currentData().toString(), m_query->toPlainText()));
}

void DesignerWindow::testQuery()
{
    // Applied first, so the test runs on a definition that holds the text in the box.
    applyQueryText();
    // Fetched after applying, because the document may hold a new report by then. The shared
    // pointer keeps the query alive until the end of the method, even if the document changes its
    // report.
    const std::shared_ptr<const TReport> report = m_document->report();
    const TReportQuery *query = report ? report->dataSet() : nullptr;
    if (!query)
        return;
    // The values already given by the screen are used again; it is asked only while the list is
    // empty.
    if (m_params->Count() == 0 && m_paramsSource) {
        m_declaredParams = declaredNames(*report);
        m_paramsSource(*report, m_params.get());
    }
    const QuerySample sample = runQuerySample(*query, *m_params, kTestRows);
    // Emptied before the error is looked at, so a failed test does not leave the rows of an
    // earlier one under its message.
    m_queryResult->clear();
    m_queryResult->setRowCount(0);
    m_queryResult->setColumnCount(0);
    if (!sample.error.isEmpty()) {
        m_queryStatus->setText(sample.error);
        tell(sample.error);
        return;
    }
    m_queryResult->setColumnCount(int(sample.columns.size()));
    m_queryResult->setHorizontalHeaderLabels(sample.columns);
    // The table must have its size before the cells are filled, since setItem does not take a cell
    // outside it. The table owns the items from then on.
    m_queryResult->setRowCount(int(sample.rows.size()));
    for (int r = 0; r < sample.rows.size(); ++r) {
        for (int c = 0; c < sample.rows.at(r).size(); ++c)
            m_queryResult->setItem(r, c, new QTableWidgetItem(formatValue(sample.rows.at(r).at(c), QString())));
    }
    // A sample that reaches the limit cannot tell whether there were more rows, so exactly 100 is
    // also marked: "100 linha(s) (as primeiras)", against "37 linha(s)" for 37. The name is that
    // of the connection's dialect, which may differ from the one chosen in the box.
    m_queryStatus->setText(QStringLiteral("%1: %2 linha(s)%3")
                               .arg(activeDialectName(*query))
                               .arg(sample.rows.size())
                               .arg(sample.rows.size() >= kTestRows ? QStringLiteral(" (as primeiras)") : QString()));
}

// Access for those who drive it -----------------------------------------------------------

QWidget *DesignerWindow::pageView() const
{
    return m_page;
}

QWidget *DesignerWindow::fieldList() const
{
    return m_fields;
}

QWidget *DesignerWindow::propertyEditor(const QString &property) const
{
    return m_properties->editor(property);
}

QAction *DesignerWindow::action(const QString &name) const
{
    // A name that is not in the map gives a null pointer, so callers have to test the result.
    return m_actions.value(name);
}

QRect DesignerWindow::elementRect(const QString &name) const
{
    return m_page->elementRect(name);
}

QRect DesignerWindow::bandRect(const QString &name) const
{
    return m_page->bandRect(name);
}

QRect DesignerWindow::bandCaptionRect(const QString &name) const
{
    return m_page->bandCaptionRect(name);
}

QString DesignerWindow::elementAt(QPoint point) const
{
    return m_page->elementNameAt(point);
}

bool DesignerWindow::isElement(const QString &name) const
{
    // The page view's rectangle decides: a null one, with width and height both zero, stands for a
    // name that is not an element. isBand tells bands in the same way.
    return !m_page->elementRect(name).isNull();
}

bool DesignerWindow::isBand(const QString &name) const
{
    return !m_page->bandRect(name).isNull();
}

QStringList DesignerWindow::selection() const
{
    return m_page->selection();
}

void DesignerWindow::setZoomPercent(int percent)
{
    // The percentage need not be one the zoom box offers.
    m_page->setZoom(DesignPageView::Zoom::Percent, percent);
}

double DesignerWindow::pixelsPerMm() const
{
    return m_page->pixelsPerMm();
}

void DesignerWindow::showPage()
{
    m_tabs->setCurrentWidget(m_scroll);
}

QString DesignerWindow::definitionError() const
{
    return m_document->error();
}

QJsonObject DesignerWindow::state() const
{
    QJsonObject elements;
    if (const std::shared_ptr<const TReport> report = m_document->report()) {
        for (const TReportBand *band : report->bands()) {
            for (const TReportElement *element : band->elements()) {
                const QRectF rect = element->rect();
                QString text;
                // The first of these properties the class has gives the text, even if its value is
                // empty. An element with both Caption and Text reports its Caption, and one with
                // none of them an empty string.
                for (const char *property : {"Caption", "DataField", "Text"}) {
                    if (element->metaObject()->indexOfProperty(property) >= 0) {
                        text = element->property(property).toString();
                        break;
                    }
                }
                elements.insert(
                    element->Name(),
                    QJsonObject{{QStringLiteral("class"), QLatin1String(element->metaObject()->className())},
                                {QStringLiteral("band"), band->Name()},
                                {QStringLiteral("left"), rect.left()},
                                {QStringLiteral("top"), rect.top()},
                                {QStringLiteral("width"), rect.width()},
                                {QStringLiteral("height"), rect.height()},
                                {QStringLiteral("text"), text}});
            }
        }
    }
    // Without a report the elements are an empty object, while the other entries are still filled
    // in. The modified entry also counts typing the document has not received yet.
    return QJsonObject{{QStringLiteral("file"), m_document->file()},
                       {QStringLiteral("userCopy"), m_document->isUserCopy()},
                       {QStringLiteral("modified"), isModified()},
                       {QStringLiteral("selection"), QJsonArray::fromStringList(m_page->selection())},
                       {QStringLiteral("elements"), elements}};
}

void DesignerWindow::FormClose(QObject *, TCloseAction &Action)
{
    // An unchanged window closes without a question. A changed one stays open unless the user says
    // yes, and so also when there is no Application to ask through.
    if (isModified()
        && !(Application && Application->messagePresenter()->askYesNo(QStringLiteral("Descartar as alterações?")))) {
        Action = caNone;
        return;
    }
    // The pane is stopped before the form is given up to be freed. The destructor calls stopLayout
    // again, so it has to bear a second call.
    m_pane->stopLayout();
    Action = caFree;
}

} // namespace report
