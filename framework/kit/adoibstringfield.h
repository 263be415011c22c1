#pragma once

#include <vcl/field.h>

// The kit's text field of a lookup query.
class TADOIBStringField : public TStringField
{
    Q_OBJECT
public:
    explicit TADOIBStringField(TComponent *owner = nullptr);
};
