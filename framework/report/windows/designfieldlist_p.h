#pragma once

#include <QListWidget>

namespace report {

// The main query's columns, from its own result description; a column dragged onto a band of
// the page becomes a field there.
class DesignFieldList : public QListWidget
{
    Q_OBJECT
public:
    explicit DesignFieldList(QWidget *parent = nullptr);

    void setColumns(const QStringList &columns, const QString &why);
    // What dragging the column carries (for those who drive a drag without a window system).
    static QMimeData *columnData(const QString &column);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

} // namespace report
