/*
 * Holds one query parameter as a single QVariant, with its declared type and direction beside it.
 * The text and date setters both go through SetAsVariant(), and the getters convert the stored
 * value on each call.
 */
#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>

// One named parameter of a query. Its value is a variant holding a text or a date-time.
class TParam : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(TFieldType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(TParamType ParamType READ ParamType WRITE SetParamType)
    Q_PROPERTY(int Size MEMBER m_size)
public:
    enum TFieldType {
        ftUnknown,
        ftString,
        ftSmallint,
        ftInteger,
        ftWord,
        ftBoolean,
        ftFloat,
        ftCurrency,
        ftBCD,
        ftDate,
        ftTime,
        ftDateTime,
        ftMemo,
        ftFixedChar,
        ftWideString
    };
    Q_ENUM(TFieldType)
    enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
    Q_ENUM(TParamType)

    explicit TParam(QObject *parent = nullptr);

    // The name is the QObject's own objectName, so renaming the object renames the parameter.
    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    TFieldType DataType() const { return m_dataType; }
    // Changes the declared type only; a value already stored is not converted.
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    // Assigns a text or a date-time value; the data type follows the value.
    void SetAsVariant(const QVariant &value);
    QVariant Value() const { return m_value; }
    bool IsNull() const { return m_value.isNull(); }
    // An invalid QVariant counts as null, so IsNull() is true afterwards. Data type, direction and
    // size stay.
    void Clear() { m_value = QVariant(); }
    QString AsString() const { return m_value.toString(); }
    void SetAsString(const QString &value) { SetAsVariant(value); }
    // A text that cannot be read as a date-time gives an invalid QDateTime, not an error.
    QDateTime AsDateTime() const { return m_value.toDateTime(); }
    void SetAsDateTime(const QDateTime &value) { SetAsVariant(value); }

private:
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType = ptUnknown;
    int m_size = 0;
    QVariant m_value;
};

using TFieldType = TParam::TFieldType;
using TParamType = TParam::TParamType;
