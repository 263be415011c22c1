/*
 * Defines the abstract writer's destructor and joins a head line's pieces with two blanks.
 */
#include "rowwriter.h"

#include <QStringList>

namespace report {

RowWriter::~RowWriter() = default;

QString HeadLine::text() const
{
    QStringList parts;
    for (const HeadSegment &segment : segments)
        parts.append(segment.text);
    return parts.join(QLatin1String("  "));
}

} // namespace report
