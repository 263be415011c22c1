/*
 * Packs a row of QVariants into one run of bytes and unpacks it again. Writing first adds up an
 * upper bound for the row, so that the output usually grows once, then puts the value count and
 * each value behind a one-byte tag. Reading takes the count, then lets each tag choose how the
 * bytes after it are taken. Both sides share nothing but the tags and the order and width of the
 * fields, so a change to one needs the same change to the other. A read that goes wrong sets a
 * flag that stays set, and the whole record is then refused.
 */
#include "rowrecord_p.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace report::rowrecord {

namespace {

// One byte ahead of each value, by which getValue picks the fields to take. String and Latin1 both
// come back as a QString; they differ only in how the units are stored.
enum Tag : quint8 {
    Invalid, // QVariant()
    Null,    // a typed null: the type's id follows
    Bool,
    Int,
    UInt,
    LongLong,
    ULongLong,
    Double,
    String,         // length in UTF-16 units (-1: a null string), then the units
    Latin1,         // a text of Latin-1 characters alone: its length, then a byte a character
    Bytes,          // length (-1: a null array), then the bytes
    Date,           // the Julian day
    DateTime,       // Julian day, milliseconds of the day, time spec, offset from UTC in seconds
    Streamed = 255, // length, then QDataStream's bytes of the QVariant
};

// Where a record is being written: bytes are put at the cursor, the array growing only when
// the room reserved for the row runs out.
class Out
{
public:
    // Starts after what the array already holds, so a record is added to earlier content and never
    // replaces it.
    explicit Out(QByteArray &bytes)
        : m_bytes(bytes)
        , m_used(bytes.size())
        , m_data(bytes.data())
    {
    }
    // While an Out lives the array may be longer than what was written; this cuts it back to the
    // bytes used. The array's size means nothing to the caller before then.
    ~Out() { m_bytes.resize(m_used); }
    Out(const Out &) = delete;
    Out &operator=(const Out &) = delete;

    void reserve(qsizetype more) { grow(more); }
    // Moves the cursor past size bytes and returns where they begin. The caller must fill them
    // all, and before asking for more room, since growing may move the array.
    char *room(qsizetype size)
    {
        if (m_used + size > m_bytes.size())
            grow(size);
        char *at = m_data + m_used;
        m_used += size;
        return at;
    }
    void append(const char *data, qsizetype size)
    {
        // An empty or null text or array has nothing to copy, and its pointer never reaches
        // memcpy.
        if (size > 0)
            std::memcpy(room(size), data, size_t(size));
    }

private:
    void grow(qsizetype more)
    {
        // At least doubling keeps repeated growth cheap: with 100 bytes used of 100, asking for 30
        // more makes the array 200 long, not 130.
        if (m_used + more > m_bytes.size())
            m_bytes.resize(std::max(m_used + more, m_bytes.size() * 2));
        // The resize may have moved the bytes, so the cursor's base is taken again.
        m_data = m_bytes.data();
    }

    QByteArray &m_bytes;
    qsizetype m_used;
    char *m_data;
};

// The argument's type alone sets how many bytes are written, hence the explicit casts at the
// calls: each must match the type that getValue asks for. Copied with memcpy because fields follow
// one another without alignment.
template<typename T>
void put(Out &out, T value)
{
    std::memcpy(out.room(sizeof value), &value, sizeof value);
}

void putStreamed(Out &out, const QVariant &value)
{
    // Streamed into an array of its own first, because the length goes ahead of the bytes and is
    // known only afterwards.
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_4);
        stream << value;
    }
    put(out, quint8(Streamed));
    put(out, qint32(bytes.size()));
    out.append(bytes.constData(), bytes.size());
}

// What a value takes at most, but for one that goes through QDataStream.
qsizetype boundOf(const QVariant &value)
{
    // The 8 covers the tag and the four-byte length. The 24 covers the largest fixed value, a
    // date-time of 1 + 8 + 4 + 1 + 4 = 18 bytes. A streamed value may pass its bound; room() then
    // grows the array.
    switch (value.typeId()) {
    case QMetaType::QString: return 8 + static_cast<const QString *>(value.constData())->size() * 2;
    case QMetaType::QByteArray: return 8 + static_cast<const QByteArray *>(value.constData())->size();
    default: return 24;
    }
}

bool isLatin1(const QString &text)
{
    // Joins the bits of all units, so a single one above 0xFF shows in the result: 0x41 and 0xE9
    // give 0xE9, but 0x20AC among them gives 0x100 or more. An empty text passes.
    const ushort *units = text.utf16();
    ushort all = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        all |= units[i];
    return all < 0x100;
}

// A date-time whose fields rebuild it exactly: local time, UTC or a fixed offset.
bool isPlain(const QDateTime &value)
{
    return value.isValid() && value.timeSpec() != Qt::TimeZone;
}

void putValue(Out &out, const QVariant &value)
{
    if (!value.isValid()) {
        put(out, quint8(Invalid));
        return;
    }
    const int type = value.typeId();
    // Tested before the switch, whose cases read the held value through constData().
    if (value.isNull()) {
        put(out, quint8(Null));
        put(out, qint32(type));
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        put(out, quint8(Bool));
        put(out, quint8(value.toBool()));
        return;
    case QMetaType::Int:
        put(out, quint8(Int));
        put(out, qint32(*static_cast<const int *>(value.constData())));
        return;
    case QMetaType::UInt:
        put(out, quint8(UInt));
        put(out, quint32(*static_cast<const uint *>(value.constData())));
        return;
    case QMetaType::LongLong:
        put(out, quint8(LongLong));
        put(out, *static_cast<const qlonglong *>(value.constData()));
        return;
    case QMetaType::ULongLong:
        put(out, quint8(ULongLong));
        put(out, *static_cast<const qulonglong *>(value.constData()));
        return;
    case QMetaType::Double:
        put(out, quint8(Double));
        put(out, *static_cast<const double *>(value.constData()));
        return;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        // Most texts of a ledger are Latin-1 (codes, names, histories in Portuguese): a byte a
        // character halves what the file takes of them.
        if (!text.isNull() && isLatin1(text)) {
            put(out, quint8(Latin1));
            put(out, qint32(text.size()));
            char *bytes = out.room(text.size());
            const ushort *units = text.utf16();
            for (qsizetype i = 0; i < text.size(); ++i)
                bytes[i] = char(units[i]);
            return;
        }
        put(out, quint8(String));
        // In Qt 6 a QVariant holding a null QString is not null itself, so it arrives here; -1
        // keeps it apart from an empty text, which is written as Latin1 with length 0.
        put(out, qint32(text.isNull() ? -1 : text.size()));
        out.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        put(out, quint8(Bytes));
        put(out, qint32(bytes.isNull() ? -1 : bytes.size()));
        out.append(bytes.constData(), bytes.size());
        return;
    }
    case QMetaType::QDate: {
        const QDate date = *static_cast<const QDate *>(value.constData());
        // An invalid date leaves the switch and is streamed instead, as does a date-time that
        // isPlain refuses.
        if (!date.isValid())
            break;
        put(out, quint8(Date));
        put(out, qint64(date.toJulianDay()));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime &when = *static_cast<const QDateTime *>(value.constData());
        if (!isPlain(when))
            break;
        put(out, quint8(DateTime));
        put(out, qint64(when.date().toJulianDay()));
        put(out, qint32(when.time().msecsSinceStartOfDay()));
        put(out, quint8(when.timeSpec()));
        // The offset is written even when it is 0 for local time or UTC, so that the reader always
        // takes the same fields.
        put(out, qint32(when.timeSpec() == Qt::OffsetFromUTC ? when.offsetFromUtc() : 0));
        return;
    }
    default: break;
    }
    putStreamed(out, value);
}

// Reads from a record, never past its end.
class Reader
{
public:
    Reader(const char *data, qsizetype size)
        : m_at(data)
        , m_end(data + size)
    {
    }
    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at == m_end; }

    template<typename T>
    T get()
    {
        // Past the end the caller gets a zero and the position stays put; only failed() tells that
        // zero from a stored one.
        T value{};
        if (m_end - m_at < qsizetype(sizeof value)) {
            m_failed = true;
            return value;
        }
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    const char *take(qsizetype bytes)
    {
        // A negative size fails too, which getValue uses to mark a record as unreadable.
        if (bytes < 0 || m_end - m_at < bytes) {
            m_failed = true;
            return nullptr;
        }
        const char *start = m_at;
        m_at += bytes;
        return start;
    }

private:
    const char *m_at;
    const char *m_end;
    bool m_failed = false;
};

// Does not report failure in its result: an invalid QVariant may be a stored one, so the caller
// must ask in.failed().
QVariant getValue(Reader &in)
{
    switch (in.get<quint8>()) {
    case Invalid: return QVariant();
    case Null: return QVariant(QMetaType(in.get<qint32>()));
    case Bool: return QVariant(in.get<quint8>() != 0);
    case Int: return QVariant(int(in.get<qint32>()));
    case UInt: return QVariant(uint(in.get<quint32>()));
    case LongLong: return QVariant(in.get<qlonglong>());
    case ULongLong: return QVariant(in.get<qulonglong>());
    case Double: return QVariant(in.get<double>());
    case String: {
        const qint32 length = in.get<qint32>();
        if (length < 0)
            return QVariant(QString());
        const char *units = in.take(qsizetype(length) * qsizetype(sizeof(QChar)));
        if (!units)
            return {};
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), units, size_t(length) * sizeof(QChar));
        return QVariant(text);
    }
    case Latin1: {
        const qint32 length = in.get<qint32>();
        const char *bytes = in.take(length);
        return bytes ? QVariant(QString::fromLatin1(bytes, length)) : QVariant();
    }
    case Bytes: {
        const qint32 length = in.get<qint32>();
        if (length < 0)
            return QVariant(QByteArray());
        const char *bytes = in.take(length);
        // The bytes are copied, so the value does not depend on the record's memory afterwards.
        return bytes ? QVariant(QByteArray(bytes, length)) : QVariant();
    }
    case Date: return QVariant(QDate::fromJulianDay(in.get<qint64>()));
    case DateTime: {
        const QDate date = QDate::fromJulianDay(in.get<qint64>());
        const QTime time = QTime::fromMSecsSinceStartOfDay(in.get<qint32>());
        const auto spec = Qt::TimeSpec(in.get<quint8>());
        const qint32 offset = in.get<qint32>();
        return QVariant(QDateTime(date, time, spec, offset));
    }
    case Streamed: {
        const qint32 length = in.get<qint32>();
        const char *bytes = in.take(length);
        if (!bytes)
            return {};
        // Reads the record's bytes in place, without a copy; they must stay valid until the value
        // is read. The version has to equal the one in putStreamed.
        QDataStream stream(QByteArray::fromRawData(bytes, length));
        stream.setVersion(QDataStream::Qt_6_4);
        QVariant value;
        stream >> value;
        if (stream.status() != QDataStream::Ok)
            in.take(-1); // marks the record unreadable
        return value;
    }
    default: in.take(-1); return {};
    }
}

} // namespace

void append(QByteArray &bytes, const QVector<QVariant> &row)
{
    Out out(bytes);
    qsizetype bound = 4;
    for (const QVariant &value : row)
        bound += boundOf(value);
    // For an int and the text "Ana" the bound is 4 + 24 + 14 = 42 bytes, while 4 + 5 + 8 = 17 are
    // written; Out drops the rest when it goes.
    out.reserve(bound);
    put(out, qint32(row.size()));
    for (const QVariant &value : row)
        putValue(out, value);
}

bool read(const char *data, qsizetype size, QVector<QVariant> *row)
{
    Reader in(data, size);
    const qint32 count = in.get<qint32>();
    // Each value takes at least its tag byte, so a count above the record's size cannot be true
    // and is refused before the row is resized to it.
    if (in.failed() || count < 0 || count > size)
        return false;
    // A row still shared with whoever kept the last one is not copied only to be overwritten.
    if (!row->isDetached())
        *row = QVector<QVariant>();
    row->resize(count);
    for (qint32 i = 0; i < count && !in.failed(); ++i)
        (*row)[i] = getValue(in);
    // Bytes left over make the record as unreadable as missing ones. On false the row may hold
    // some values already read, so its content must not be used.
    return !in.failed() && in.atEnd();
}

} // namespace report::rowrecord
