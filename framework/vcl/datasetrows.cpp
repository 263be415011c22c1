#include "datasetrows.h"

#include "vclexception.h"

#include <QHash>
#include <QSharedData>

#include <limits>

namespace {

// How a cell's value comes back from its text.
enum class CellKind : quint8 {
    Text,    // the text is the value, of the cell's type (QString)
    Integer, // the text is the decimal value of the cell's type
    Null,    // a null of the cell's type; no text
    Kept,    // anything else: the value is kept aside, the text is its toString()
};

bool isIntegral(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

class TDataSetRowsData : public QSharedData
{
public:
    QString text;
    QVector<quint32> cellEnd; // per cell, where its text ends in text
    QVector<quint32> rowEnd;  // per row, where its cells end in cellEnd
    QVector<CellKind> kind;   // per cell
    QVector<int> type;        // per cell, the metatype id of its value
    QHash<qsizetype, QVariant> kept;

    qsizetype firstCell(qsizetype row) const { return row > 0 ? rowEnd.at(row - 1) : 0; }
    qsizetype textStart(qsizetype cell) const { return cell > 0 ? cellEnd.at(cell - 1) : 0; }
};

TDataSetRows::TDataSetRows()
    : d(new TDataSetRowsData)
{
}

TDataSetRows::TDataSetRows(const TDataSetRows &other) = default;
// A moved-from set of rows stays usable: it shares the storage until either changes.
TDataSetRows::TDataSetRows(TDataSetRows &&other) noexcept
    : d(other.d)
{
}

TDataSetRows &TDataSetRows::operator=(const TDataSetRows &other) = default;
TDataSetRows &TDataSetRows::operator=(TDataSetRows &&other) noexcept
{
    d = other.d;
    return *this;
}

TDataSetRows::~TDataSetRows() = default;

qsizetype TDataSetRows::size() const
{
    return d->rowEnd.size();
}

void TDataSetRows::clear()
{
    d = new TDataSetRowsData;
}

void TDataSetRows::append(const QVector<QVariant> &row)
{
    TDataSetRowsData &data = *d;
    constexpr qsizetype limit = std::numeric_limits<quint32>::max();
    for (const QVariant &value : row) {
        const int type = value.typeId();
        CellKind kind = CellKind::Kept;
        if (value.isNull())
            kind = CellKind::Null;
        else if (type == QMetaType::QString)
            kind = CellKind::Text;
        else if (isIntegral(type))
            kind = CellKind::Integer;
        const qsizetype cell = data.cellEnd.size();
        if (kind != CellKind::Null)
            data.text += value.toString();
        if (kind == CellKind::Kept)
            data.kept.insert(cell, value);
        if (data.text.size() > limit || cell >= limit)
            throw EDatabaseError(QStringLiteral("The result is too large to hold in memory"));
        data.cellEnd.append(quint32(data.text.size()));
        data.kind.append(kind);
        data.type.append(type);
    }
    data.rowEnd.append(quint32(data.cellEnd.size()));
}

void TDataSetRows::squeeze()
{
    TDataSetRowsData &data = *d;
    data.text.squeeze();
    data.cellEnd.squeeze();
    data.rowEnd.squeeze();
    data.kind.squeeze();
    data.type.squeeze();
}

int TDataSetRows::cellCount(qsizetype row) const
{
    return int(d->rowEnd.at(row) - d->firstCell(row));
}

QVector<QVariant> TDataSetRows::at(qsizetype row) const
{
    QVector<QVariant> result(cellCount(row));
    for (int column = 0; column < result.size(); ++column)
        result[column] = value(row, column);
    return result;
}

QVariant TDataSetRows::value(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= cellCount(row))
        return QVariant();
    const qsizetype cell = d->firstCell(row) + column;
    const QMetaType type(d->type.at(cell));
    switch (d->kind.at(cell)) {
    case CellKind::Text:
        return text(row, column).toString();
    case CellKind::Integer: {
        QVariant result(text(row, column).toString());
        result.convert(type);
        return result;
    }
    case CellKind::Null:
        return QVariant(type);
    case CellKind::Kept:
        break;
    }
    return d->kept.value(cell);
}

QStringView TDataSetRows::text(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= cellCount(row))
        return {};
    const qsizetype cell = d->firstCell(row) + column;
    const qsizetype start = d->textStart(cell);
    return QStringView(d->text).mid(start, d->cellEnd.at(cell) - start);
}
