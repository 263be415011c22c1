#include "dataset.h"

#include "field.h"
#include "vclexception.h"

TDataSet::TDataSet(TComponent *owner)
    : TComponent(owner)
{
}

TDataSet::~TDataSet()
{
    // Fields can outlive the data set, so each is told to let go of it.
    for (TField *field : std::as_const(m_fields))
        field->detachDataSet();
}

void TDataSet::setProvider(Provider provider)
{
    m_provider = [provider = std::move(provider)](QStringList &columns, TDataSetRows &rows) {
        QVector<QVector<QVariant>> values;
        provider(columns, values);
        for (const QVector<QVariant> &row : std::as_const(values))
            rows.append(row);
    };
}

void TDataSet::Open()
{
    if (m_active)
        return;
    if (!m_provider)
        throw EDatabaseError(QStringLiteral("%1: no data to open").arg(objectName()));
    // The provider fills locals, so if it throws, the data set stays closed and unchanged.
    QStringList columns;
    TDataSetRows rows;
    m_provider(columns, rows);
    rows.squeeze();
    m_columns = columns;
    m_rows = std::move(rows);
    m_active = true;
    try {
        bindFields();
    } catch (...) {
        // A field without its column must not leave the set half open.
        Close();
        throw;
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
}

void TDataSet::Close()
{
    m_active = false;
    m_rows.clear();
    m_columns.clear();
    m_current = -1;
    m_eof = true;
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::checkActive() const
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    if (m_rows.isEmpty())
        return;
    // RecNo counts from 1 and is clamped: with 3 rows, 0 gives index 0 and 9 gives index 2.
    m_current = qBound(0, recNo - 1, int(m_rows.size()) - 1);
    m_eof = false;
}

void TDataSet::Next()
{
    checkActive();
    if (m_current + 1 < m_rows.size())
        ++m_current;
    else
        m_eof = true;
}

void TDataSet::Prior()
{
    checkActive();
    if (m_current > 0)
        --m_current;
    m_eof = m_rows.isEmpty();
}

int TDataSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TDataSet::currentValue(int column) const
{
    if (!m_active || m_current < 0)
        return {};
    // A column outside the row, such as -1, gives a null value.
    return m_rows.value(m_current, column);
}

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return field;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

void TDataSet::registerField(TField *field)
{
    if (!m_fields.contains(field))
        m_fields.append(field);
}

void TDataSet::unregisterField(TField *field)
{
    m_fields.removeOne(field);
}

void TDataSet::bindFields()
{
    for (TField *field : std::as_const(m_fields)) {
        const int column = columnIndex(field->FieldName());
        if (column < 0)
            throw EDatabaseError(
                QStringLiteral("%1: Field '%2' not found in the result").arg(objectName(), field->FieldName()));
        field->setColumn(column);
    }
}
