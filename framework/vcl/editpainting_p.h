#pragma once

#include "colors.h"

class QWidget;

namespace vcl {

// Paints an edit's text area (all colour groups, so a disabled box keeps its colour).
void paintEditColor(QWidget *edit, TColor color);

} // namespace vcl
