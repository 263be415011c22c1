#include "reportelement.h"

#include "reportband.h"

#include <vcl/vclexception.h>

TReportElement::TReportElement(TComponent *owner)
    : TComponent(owner)
{
}

void TReportElement::SetParentComponent(TComponent *parent)
{
    auto *band = dynamic_cast<TReportBand *>(parent);
    if (!band)
        throw EDefinitionError(QStringLiteral("%1 deve estar dentro de uma banda").arg(Name()));
    band->addElement(this);
}
