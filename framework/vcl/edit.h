#pragma once

#include "editbase.h"

// A one-line edit. OnChange runs on every change of the text, typed or written by the program.
class TEdit : public vcl::EditBase
{
    Q_OBJECT
public:
    explicit TEdit(TComponent *owner);

private:
    void dropBrokenCharacters(const QString &typed);
};
