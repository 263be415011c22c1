#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QMetaProperty;
class TReportBand;

namespace report {

// The Portuguese names the designer gives to what a definition holds.

// "Cabeçalho de página", "Detalhe", ...
QString bandTypeLabel(int bandType);
// What a band's caption on the page says: its type, the column of a group, its name.
QString bandCaption(const TReportBand &band);
// The choices of an enumerated property: (identifier, Portuguese text), in the enumeration's order.
QList<QPair<QString, QString>> enumChoices(const QMetaProperty &property);
// What a column dragged from the field list carries.
inline QString columnMimeType()
{
    return QStringLiteral("application/x-contabil-column");
}
// The property's label in the panel ("Largura (mm)").
QString propertyLabel(const QString &name);

} // namespace report
