#include "rowspill_p.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <vcl/vclexception.h>

namespace report {

RowSpill::RowSpill()
    : m_file(QDir::tempPath() + QStringLiteral("/contabil-report-XXXXXX.rows"))
{
    if (!m_file.open())
        throw EDatabaseError(QStringLiteral("Não foi possível criar o arquivo temporário do relatório: %1").arg(m_file.errorString()));
    m_reader.setFileName(m_file.fileName());
    if (!m_reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EDatabaseError(QStringLiteral("Não foi possível ler o arquivo temporário do relatório: %1").arg(m_reader.errorString()));
}

void RowSpill::append(const QVector<QVariant> &row)
{
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << row;
    }
    appendRecord(record);
}

qint64 RowSpill::appendRecord(const QByteArray &record)
{
    const qint64 at = m_end;
    const quint32 size = quint32(record.size());
    if (m_file.write(reinterpret_cast<const char *>(&size), sizeof size) != sizeof size
        || m_file.write(record) != record.size())
        throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório: %1").arg(m_file.errorString()));
    m_end += qint64(sizeof size) + record.size();
    m_unflushed = true;
    return at;
}

bool RowSpill::read(qint64 offset, QVector<QVariant> *row, qint64 *next) const
{
    QByteArray record;
    if (!readRecord(offset, &record, next))
        return false;
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_6_4);
    in >> *row;
    return in.status() == QDataStream::Ok;
}

bool RowSpill::readRecord(qint64 offset, QByteArray *record, qint64 *next) const
{
    if (offset >= m_end)
        return false;
    if (m_unflushed) {
        const_cast<QTemporaryFile &>(m_file).flush();
        m_unflushed = false;
    }
    quint32 size = 0;
    if (!m_reader.seek(offset) || m_reader.read(reinterpret_cast<char *>(&size), sizeof size) != sizeof size)
        return false;
    *record = m_reader.read(size);
    if (record->size() != qsizetype(size))
        return false;
    *next = offset + qint64(sizeof size) + size;
    return true;
}

} // namespace report
