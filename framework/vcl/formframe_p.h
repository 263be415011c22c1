#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class TForm;

namespace vcl {

// The MDI frame of a form. The frame owns the form as its Qt child; it tells the form when it
// is going so that the form, deleted as its child, no longer reaches for it.
class FormFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    FormFrame(TForm *form, Qt::WindowFlags flags);
    ~FormFrame() override;

private:
    QPointer<TForm> m_form;
};

} // namespace vcl
