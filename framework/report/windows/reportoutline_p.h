#pragma once

class QTreeWidget;
class TReport;

namespace report {

// Fills tree with the structure of a report definition: the report and its page, its bands
// (type, height) with their elements (name, class, what they show), its queries with the SQL
// text of each dialect and the parameters they declare. Column 0 names, column 1 describes.
void fillOutline(QTreeWidget *tree, const TReport &report);

} // namespace report
