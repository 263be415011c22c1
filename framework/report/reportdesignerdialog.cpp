/*
 * Raises the dialog's BeforeGetQueryParams event and looks up parameters by name.
 */
#include "reportdesignerdialog.h"

#include <vcl/classregistry.h>
#include <vcl/params.h>

VCL_REGISTER_CLASS(TReportDesignerDialog)

TReportDesignerDialog::TReportDesignerDialog(TComponent *owner)
    : TComponent(owner)
{
}

void TReportDesignerDialog::fillQueryParams(TParams *params)
{
    bool handled = false;
    // Slot 0 is for a return value; the others point to the arguments, as in Qt's meta-calls.
    void *argv[] = {nullptr, &params, &handled};
    callEvent(QStringLiteral("BeforeGetQueryParams"), argv);
}

bool ExistParam(const TParams *params, const QString &name)
{
    return params && params->FindParam(name) != nullptr;
}
