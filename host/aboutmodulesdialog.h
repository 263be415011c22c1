#pragma once

#include "moduleinfo.h"

#include <QDialog>

class QTreeWidget;

namespace host {

// One module the catalog names: what it tells about itself, or why it could not be read.
struct ModuleEntry
{
    QString stem;
    ModuleInfo info;
    QString error; // set when the module was not found or did not load
};

// Lists the modules with their package and version records.
class AboutModulesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutModulesDialog(const QList<ModuleEntry> &modules, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }

private:
    QTreeWidget *m_tree;
};

} // namespace host
