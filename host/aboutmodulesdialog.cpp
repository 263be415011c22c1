/*
 * Builds a dialog with the application's icon and version above a two-column tree, with one top
 * row per module entry. The whole content is made in the constructor from the list passed in, so a
 * later change of the modules needs a new dialog.
 */
#include "aboutmodulesdialog.h"

#include "hostoptions.h"
#include "windowsystem.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace host {

AboutModulesDialog::AboutModulesDialog(const QList<ModuleEntry> &modules, QWidget *parent)
    : QDialog(parent)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmSobreModulos"));
    setWindowTitle(QStringLiteral("Sobre os módulos"));
    setWindowIcon(applicationIcon());
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("lblIcone"));
    icon->setPixmap(applicationIcon().pixmap(QSize(48, 48)));
    auto *title = new QLabel(QStringLiteral("<b>Contábil</b><br>Versão %1").arg(versionText()), this);
    title->setObjectName(QStringLiteral("lblVersao"));
    auto *heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Valor")});
    m_tree->setRootIsDecorated(true);
    for (const ModuleEntry &module : modules) {
        auto *top = new QTreeWidgetItem(m_tree, {module.stem, module.info.description});
        // A module that could not be read has no records to show: its error takes the place of the
        // description in the second column, and the row stays without children.
        if (!module.error.isEmpty()) {
            top->setText(1, module.error);
            continue;
        }
        for (const auto &[label, value] : module.info.fields())
            new QTreeWidgetItem(top, {label, value});
        top->setExpanded(true);
    }
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box emits rejected, not accepted, and this
    // connection is what lets the button close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
    resize(640, 420);
}

} // namespace host
