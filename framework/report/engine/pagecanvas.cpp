#include "pagecanvas.h"

namespace report {

PageCanvas::~PageCanvas() = default;

} // namespace report
