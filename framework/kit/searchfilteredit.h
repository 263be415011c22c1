#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>

class QAbstractItemView;

namespace kit {

// The filter box of the search dialogs. The user keeps typing here while moving through the
// list: the navigation keys go to the view instead of the text, and the focus stays put.
class SearchFilterEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchFilterEdit(QWidget *parent = nullptr);

    QAbstractItemView *view() const;
    void setView(QAbstractItemView *view);

    // Up, Down, PageUp and PageDown unless set otherwise.
    QList<int> forwardedKeys() const { return m_forwardedKeys; }
    void setForwardedKeys(const QList<int> &keys);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QAbstractItemView> m_view;
    QList<int> m_forwardedKeys;
};

} // namespace kit
