#include "formframe_p.h"

#include "form.h"

namespace vcl {

FormFrame::FormFrame(TForm *form, Qt::WindowFlags flags)
    : QMdiSubWindow(nullptr, flags)
    , m_form(form)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWidget(form);
}

FormFrame::~FormFrame()
{
    // Still a whole frame here: the form, deleted with the children below, is told first.
    if (m_form)
        m_form->frameDestroyed();
}

} // namespace vcl
