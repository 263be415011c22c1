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
    case QMetaType::ULong: return true;
    default: return false;
    }
}

// A cell's kind and the index of its type in the table of the types seen, in 16 bits.
constexpr int typeBits = 12;
constexpr quint16 typeMask = (1 << typeBits) - 1;

bool isLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

class TDataSetRowsData : public QSharedData
{
public:
    QByteArray latin1; // the text while it all fits in Latin-1
    QString wide;      // the text from the first character that does not
    bool isWide = false;
    QVector<quint32> cellEnd; // per cell, where its text ends
    QVector<quint32> rowEnd;  // per row, where its cells end in cellEnd
    QVector<quint16> cell;    // per cell, its kind and its type's index in types
    QVector<int> types;       // the metatype ids seen, a handful per result
    QHash<qsizetype, QVariant> kept;

    qsizetype firstCell(qsizetype row) const { return row > 0 ? rowEnd.at(row - 1) : 0; }
    qsizetype textStart(qsizetype index) const { return index > 0 ? cellEnd.at(index - 1) : 0; }
    qsizetype textSize() const { return isWide ? wide.size() : latin1.size(); }
    CellKind kindOf(qsizetype index) const { return CellKind(cell.at(index) >> typeBits); }
    QMetaType typeOf(qsizetype index) const { return QMetaType(types.at(cell.at(index) & typeMask)); }

    void appendText(const QString &text)
    {
        if (!isWide && !isLatin1(text)) {
            wide = QString::fromLatin1(latin1);
            latin1 = QByteArray();
            isWide = true;
        }
        if (isWide) {
            wide += text;
            return;
        }
        const qsizetype start = latin1.size();
        latin1.resize(start + text.size());
        char *out = latin1.data() + start;
        for (const QChar c : text)
            *out++ = char(c.unicode());
    }

    void appendCell(CellKind kind, int type, const QString &text)
    {
        constexpr qsizetype limit = std::numeric_limits<quint32>::max();
        appendText(text);
        if (textSize() > limit || cellEnd.size() >= limit)
            throw EDatabaseError(QStringLiteral("The result is too large to hold in memory"));
        cellEnd.append(quint32(textSize()));
        cell.append(quint16(quint16(kind) << typeBits | typeIndex(type)));
    }

    quint16 typeIndex(int type)
    {
        qsizetype index = types.indexOf(type);
        if (index < 0) {
            if (types.size() > typeMask)
                throw EDatabaseError(QStringLiteral("The result has more kinds of value than it can hold"));
            index = types.size();
            types.append(type);
        }
        return quint16(index);
    }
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
    for (const QVariant &value : row) {
        const int type = value.typeId();
        CellKind kind = CellKind::Kept;
        if (value.isNull())
            kind = CellKind::Null;
        else if (type == QMetaType::QString)
            kind = CellKind::Text;
        else if (isIntegral(type))
            kind = CellKind::Integer;
        if (kind == CellKind::Kept)
            data.kept.insert(data.cellEnd.size(), value);
        data.appendCell(kind, type, kind == CellKind::Null ? QString() : value.toString());
    }
    data.rowEnd.append(quint32(data.cellEnd.size()));
}

void TDataSetRows::appendTexts(const QStringList &row)
{
    TDataSetRowsData &data = *d;
    for (const QString &text : row)
        data.appendCell(text.isNull() ? CellKind::Null : CellKind::Text, QMetaType::QString, text);
    data.rowEnd.append(quint32(data.cellEnd.size()));
}

void TDataSetRows::squeeze()
{
    TDataSetRowsData &data = *d;
    data.latin1.squeeze();
    data.wide.squeeze();
    data.cellEnd.squeeze();
    data.rowEnd.squeeze();
    data.cell.squeeze();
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
    const QMetaType type = d->typeOf(cell);
    switch (d->kindOf(cell)) {
    case CellKind::Text: return text(row, column).toString();
    case CellKind::Integer: {
        QVariant result(text(row, column).toString());
        result.convert(type);
        return result;
    }
    case CellKind::Null: return QVariant(type);
    case CellKind::Kept: break;
    }
    return d->kept.value(cell);
}

QAnyStringView TDataSetRows::text(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= cellCount(row))
        return {};
    const qsizetype cell = d->firstCell(row) + column;
    const qsizetype start = d->textStart(cell);
    const qsizetype length = d->cellEnd.at(cell) - start;
    if (d->isWide)
        return QStringView(d->wide).mid(start, length);
    return QLatin1StringView(d->latin1.constData() + start, length);
}
