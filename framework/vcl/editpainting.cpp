/*
 * Recolours an edit by writing one colour into the Base role of a copy of its palette and setting
 * that copy back.
 */
#include "editpainting_p.h"

#include <QPalette>
#include <QWidget>

namespace vcl {

void paintEditColor(QWidget *edit, TColor color)
{
    QPalette palette = edit->palette();
    const QColor c = toQColor(color);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, c);
    edit->setPalette(palette);
}

} // namespace vcl
