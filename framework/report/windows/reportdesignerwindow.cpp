#include "reportdesignerwindow_p.h"

#include "reportoutline_p.h"
#include "reportpreviewpane_p.h"
#include "reportpreviewwindow_p.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <vcl/application.h>
#include <vcl/dispatcher.h>
#include <vcl/messagepresenter.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

void tell(const QString &text)
{
    if (Application)
        Application->messagePresenter()->showMessage(text, true);
}

} // namespace

DesignerWindow::DesignerWindow(const QString &definitionFile, std::shared_ptr<const TReport> report,
                               const TParams &params, TComponent *owner)
    : TForm(owner)
    , m_file(definitionFile)
    , m_report(std::move(report))
    , m_params(std::make_unique<TParams>())
    , m_save(new QToolButton(this))
    , m_fileLabel(new QLabel(this))
    , m_state(new QLabel(this))
    , m_outline(new QTreeWidget(this))
    , m_editor(new QPlainTextEdit(this))
    , m_pane(new PreviewPane(this, this))
{
    m_params->Assign(params);
    SetName(QStringLiteral("frmReportDesigner"));
    SetFormStyle(fsMDIChild);
    SetBorderStyle(bsSizeable);
    SetPosition(poDesigned);
    SetCaption(QStringLiteral("Editor de relatório - %1").arg(QFileInfo(definitionFile).fileName()));

    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setText(QStringLiteral("Salvar"));
    m_save->setToolTip(QStringLiteral("Salvar a definição do relatório (Ctrl+S)"));
    m_save->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_save->setAutoRaise(true);
    m_save->setFocusPolicy(Qt::TabFocus);
    m_fileLabel->setObjectName(QStringLiteral("lblFile"));
    m_fileLabel->setText(QDir::toNativeSeparators(definitionFile));
    m_fileLabel->setToolTip(QStringLiteral("Arquivo da definição"));
    m_state->setObjectName(QStringLiteral("lblState"));
    m_state->setToolTip(QStringLiteral("Situação do texto da definição"));

    m_outline->setObjectName(QStringLiteral("trvOutline"));
    m_outline->setHeaderLabels({QStringLiteral("Elemento"), QStringLiteral("Descrição")});
    m_outline->setToolTip(QStringLiteral("Estrutura do relatório: bandas, elementos, consultas e parâmetros"));
    m_outline->header()->setStretchLastSection(true);
    m_outline->setUniformRowHeights(true);

    m_editor->setObjectName(QStringLiteral("memDefinition"));
    m_editor->setToolTip(QStringLiteral("Texto da definição do relatório"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_save);
    bar->addSpacing(8);
    bar->addWidget(m_fileLabel, 1);
    bar->addWidget(m_state);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("splDefinition"));
    left->addWidget(m_outline);
    left->addWidget(m_editor);
    left->setStretchFactor(0, 2);
    left->setStretchFactor(1, 3);
    auto *main = new QSplitter(Qt::Horizontal, this);
    main->setObjectName(QStringLiteral("splDesigner"));
    main->addWidget(left);
    main->addWidget(m_pane);
    main->setStretchFactor(0, 1);
    main->setStretchFactor(1, 1);
    const int width = reportWindowSize().width();
    main->setSizes({width / 2, width - width / 2});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(main, 1);

    auto *saveAction = new QAction(this);
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(saveAction);
    connect(saveAction, &QAction::triggered, this, [this] { vcl::dispatch([this] { save(); }); });
    connect(m_save, &QToolButton::clicked, this, [this] { vcl::dispatch([this] { save(); }); });
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &DesignerWindow::updateModified);

    bindFormClose(this);
    resize(reportWindowSize());
    loadText();
    refresh();
}

DesignerWindow::~DesignerWindow() = default;

QSize DesignerWindow::sizeHint() const
{
    return reportWindowSize();
}

bool DesignerWindow::isModified() const
{
    return m_editor->document()->isModified();
}

void DesignerWindow::loadText()
{
    try {
        m_loaded = DefinitionText::read(m_file);
        m_editor->setPlainText(m_loaded.text());
    } catch (const EDefinitionError &e) {
        m_editor->clear();
        tell(e.Message());
    }
    m_editor->document()->setModified(false);
    updateModified();
}

void DesignerWindow::refresh()
{
    fillOutline(m_outline, *m_report);
    try {
        m_pane->setDocument(ReportDocument::create(m_report, *m_params));
    } catch (const Exception &e) {
        m_pane->clearDocument(QStringLiteral("Não foi possível visualizar o relatório:\n%1").arg(e.Message()));
    }
}

bool DesignerWindow::save()
{
    const QString text = m_editor->toPlainText();
    std::shared_ptr<const TReport> report;
    try {
        report = TReport::fromText(text, m_file);
    } catch (const Exception &e) {
        tell(QStringLiteral("A definição não foi salva porque tem erro:\n%1").arg(e.Message()));
        return false;
    }
    QByteArray bytes;
    try {
        bytes = m_loaded.encode(text, m_file);
    } catch (const EDefinitionError &e) {
        tell(QStringLiteral("A definição não foi salva:\n%1").arg(e.Message()));
        return false;
    }
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        tell(QStringLiteral("Não foi possível gravar o arquivo '%1': %2")
                 .arg(QDir::toNativeSeparators(m_file), file.errorString()));
        return false;
    }
    m_report = std::move(report);
    m_editor->document()->setModified(false);
    refresh();
    return true;
}

void DesignerWindow::updateModified()
{
    m_state->setText(isModified() ? QStringLiteral("Alterado, não salvo") : QStringLiteral("Salvo"));
}

void DesignerWindow::FormClose(QObject *, TCloseAction &Action)
{
    if (isModified() && !(Application && Application->messagePresenter()->askYesNo(QStringLiteral("Descartar as alterações?")))) {
        Action = caNone;
        return;
    }
    m_pane->stopLayout();
    Action = caFree;
}

} // namespace report
