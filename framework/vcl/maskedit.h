#pragma once

#include "editbase.h"

// An edit with an edit mask in the class library's form ("9.9.99.999.9999;1;_"). Its Text is
// what the user typed, with the mask's literals, up to the last position typed.
class TMaskEdit : public vcl::EditBase
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
public:
    explicit TMaskEdit(TComponent *owner);

    QString EditText() const { return editText(); }
    QString EditMask() const { return editMask(); }
    void SetEditMask(const QString &mask);
};
