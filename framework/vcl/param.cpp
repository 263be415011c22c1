/*
 * Stores a parameter's value and derives its data type from the type the variant holds.
 */
#include "param.h"

TParam::TParam(QObject *parent)
    : QObject(parent)
{
}

void TParam::SetAsVariant(const QVariant &value)
{
    m_value = value;
    switch (value.typeId()) {
    case QMetaType::QString: m_dataType = ftString; break;
    case QMetaType::QDateTime: m_dataType = ftDateTime; break;
    case QMetaType::QDate: m_dataType = ftDate; break;
    case QMetaType::Int:
    case QMetaType::LongLong: m_dataType = ftInteger; break;
    case QMetaType::Double: m_dataType = ftFloat; break;
    // Other types, and an invalid variant, keep the previous data type: an ftDate parameter given
    // QVariant() stays ftDate.
    default: break;
    }
}
