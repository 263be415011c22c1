/*
 * Registers a text field class that adds nothing to TStringField.
 */
#include "adoibstringfield.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TADOIBStringField)

TADOIBStringField::TADOIBStringField(TComponent *owner)
    : TStringField(owner)
{
}
