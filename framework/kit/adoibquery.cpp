#include "adoibquery.h"

#include "dtmdbgeral.h"
#include "lookupstatement_p.h"
#include "readonlytransaction_p.h"
#include "sqldialect.h"
#include "sqlplaceholders.h"

#include <QDebug>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringDecoder>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vcl/classregistry.h>
#include <vcl/dataset.h>
#include <vcl/field.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

VCL_REGISTER_CLASS(TADOIBQuery)

TADOIBQuery::TADOIBQuery(TComponent *owner)
    : TComponent(owner)
    , m_query(new TDataSet(this))
    , m_params(new TParams(this))
{
    m_query->setParent(this);
    m_query->SetName(QStringLiteral("Query"));
    m_query->setProvider([this](QStringList &columns, TDataSetRows &rows) { fetch(columns, rows); });
}

TADOIBQuery::~TADOIBQuery() = default;

QObject *TADOIBQuery::newItem(const QString &collection)
{
    // Only the parameter list takes items; constraints are accepted empty.
    if (collection == QLatin1String("Params"))
        return m_params->CreateParam(TParam::ftUnknown, QString(), TParam::ptUnknown);
    return nullptr;
}

QStringList TADOIBQuery::paramNames() const
{
    QStringList names;
    for (int i = 0; i < m_params->Count(); ++i)
        names.append(m_params->Items(i)->Name());
    return names;
}

TParam *TADOIBQuery::ParamByName(const QString &name) const
{
    return m_params->ParamByName(name);
}

TField *TADOIBQuery::FieldByName(const QString &name) const
{
    return m_query->FieldByName(name);
}

QStringList TADOIBQuery::activeSQL() const
{
    return kit::activeText({m_sql, m_sqlOracle, m_sqlMssql, m_sqlIb});
}

void TADOIBQuery::Open()
{
    m_query->Open();
}

void TADOIBQuery::Close()
{
    m_query->Close();
}

bool TADOIBQuery::Active() const
{
    return m_query->Active();
}

void TADOIBQuery::SetActive(bool active)
{
    m_query->SetActive(active);
}

bool TADOIBQuery::IsEmpty() const
{
    return m_query->IsEmpty();
}

namespace {

// A column the screens read as text may hold anything in a database they do not own: bytes
// that are text come through as text, anything else is refused rather than shown as garbage.
QVariant textualValue(const QVariant &value, const QString &column, const QString &query)
{
    if (value.typeId() != QMetaType::QByteArray)
        return value;
    const QByteArray bytes = value.toByteArray();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError() || bytes.contains('\0'))
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: a coluna %1 (%2) "
                                            "guarda dados binários, não um texto.").arg(column, query));
    return text;
}

} // namespace

void TADOIBQuery::fetch(QStringList &columns, TDataSetRows &rows)
{
    if (!dtmDBGeral || (!dtmDBGeral->isOpen() && !dtmDBGeral->canReconnect()))
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: não há conexão aberta (%1).").arg(Name()));
    QString why;
    if (run(columns, rows, &why))
        return;
    // A server may have dropped the connection: one new connection and one more try, no more.
    QString ignored;
    if (dtmDBGeral->canReconnect() && dtmDBGeral->reconnect(&ignored)) {
        columns.clear();
        rows.clear();
        if (run(columns, rows, &why))
            return;
    }
    qWarning().noquote() << "Query" << Name() << "failed:" << dtmDBGeral->withoutSecrets(why);
    throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: %1 (%2)")
                             .arg(dtmDBGeral->withoutSecrets(why).simplified(), Name()));
}

QSqlQuery *TADOIBQuery::preparedStatement(const QString &text, QString *why)
{
    const QSqlDatabase database = dtmDBGeral->database();
    if (m_statement && m_statementText == text && m_statementDriver && m_statementDriver == database.driver())
        return m_statement.get();
    releaseStatement();
    auto statement = std::make_unique<QSqlQuery>(database);
    statement->setForwardOnly(true);
    if (!statement->prepare(text)) {
        *why = statement->lastError().text();
        return nullptr;
    }
    connect(dtmDBGeral, &TdtmDBGeral::connectionClosing, this, &TADOIBQuery::forgetConnection, Qt::UniqueConnection);
    m_statement = std::move(statement);
    m_statementText = text;
    m_statementDriver = database.driver();
    return m_statement.get();
}

kit::LookupStatement *TADOIBQuery::lookupStatement(const QString &text, QString *why)
{
    if (text == m_declinedText)
        return nullptr;
    const QSqlDatabase database = dtmDBGeral->database();
    if (m_lookupStatement && m_statementText == text && m_statementDriver && m_statementDriver == database.driver())
        return m_lookupStatement.get();
    releaseStatement();
    connect(dtmDBGeral, &TdtmDBGeral::connectionClosing, this, &TADOIBQuery::forgetConnection, Qt::UniqueConnection);
    switch (kit::LookupStatement::prepare(database, text, &m_lookupStatement, why)) {
    case kit::LookupStatement::Preparation::Prepared:
        m_statementText = text;
        m_statementDriver = database.driver();
        return m_lookupStatement.get();
    case kit::LookupStatement::Preparation::Declined:
        m_declinedText = text;
        break;
    case kit::LookupStatement::Preparation::Refused:
        break;
    }
    return nullptr;
}

void TADOIBQuery::releaseStatement()
{
    // A reader's statement and transaction end here, before the connection may be closed.
    m_lookupStatement.reset();
    m_statement.reset();
    m_statementText.clear();
    m_statementDriver.clear();
}

void TADOIBQuery::forgetConnection()
{
    releaseStatement();
    m_declinedText.clear();
}

QVector<QVariant> TADOIBQuery::boundValues(const kit::PositionalSql &statement) const
{
    QVector<QVariant> values;
    values.reserve(statement.names.size());
    for (const QString &name : statement.names) {
        TParam *param = m_params->FindParam(name);
        if (!param)
            throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(Name(), name));
        QVariant value = param->Value();
        // A text parameter never goes out as a null: drivers bind a null QString as NULL.
        const bool textual = param->DataType() == TParam::ftString || param->DataType() == TParam::ftUnknown
                             || value.typeId() == QMetaType::QString;
        if (textual && (value.isNull() || value.toString().isNull()))
            value = kit::emptyText();
        values.append(value);
    }
    return values;
}

bool TADOIBQuery::run(QStringList &columns, TDataSetRows &rows, QString *why)
{
    const kit::PositionalSql statement = kit::toPositional(activeSQL().join(QLatin1Char('\n')));
    const QVector<QVariant> values = boundValues(statement);
    QString refused;
    if (kit::LookupStatement *reader = lookupStatement(statement.text, &refused))
        return readThrough(*reader, values, columns, rows, why);
    if (!refused.isEmpty()) {
        *why = refused;
        return false;
    }
    return readThroughQt(statement.text, values, columns, rows, why);
}

bool TADOIBQuery::readThrough(kit::LookupStatement &reader, const QVector<QVariant> &values, QStringList &columns,
                              TDataSetRows &rows, QString *why)
{
    QStringList names;
    // A binary cell that is no text ends the reading; its message goes out once the
    // statement has been left at rest.
    std::exception_ptr binary;
    const bool read = reader.read(values, names, [&](QVector<QVariant> &&row) {
        if (binary)
            return;
        try {
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (row.at(i).typeId() == QMetaType::QByteArray)
                    row[i] = textualValue(row.at(i), names.at(i).toUpper(), Name());
            }
            rows.append(row);
        } catch (...) {
            binary = std::current_exception();
        }
    }, why);
    if (!read || binary) {
        // A statement the database refused once is prepared afresh next time.
        releaseStatement();
        rows.clear();
        if (binary)
            std::rethrow_exception(binary);
        return false;
    }
    for (const QString &name : std::as_const(names))
        columns.append(name.toUpper());
    return true;
}

bool TADOIBQuery::readThroughQt(const QString &text, const QVector<QVariant> &values, QStringList &columns,
                                TDataSetRows &rows, QString *why)
{
    kit::ReadOnlyTransaction transaction;
    if (!transaction.begin(dtmDBGeral->database(), text, why))
        return false;
    QSqlQuery *query = preparedStatement(text, why);
    if (!query)
        return false;
    // Qt's Firebird driver commits a query's own transaction only when the statement goes: a
    // statement kept prepared would go on reading the snapshot of its first run.
    const auto snapshotEnds = qScopeGuard([this] {
        if (dtmDBGeral->dialect() == TdtmDBGeral::Dialect::InterBase)
            releaseStatement();
    });
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values.at(i));
    const auto failed = [&] {
        *why = query->lastError().text();
        // A statement the database refused once is prepared afresh next time; the failed
        // transaction goes first, or the server could not drop the statement.
        transaction.end();
        releaseStatement();
        return false;
    };
    if (!query->exec())
        return failed();
    const QSqlRecord record = query->record();
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i).toUpper());
    const int count = record.count();
    while (query->next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = textualValue(query->value(i), columns.at(i), Name());
        rows.append(std::move(row));
    }
    if (query->lastError().isValid())
        return failed();
    query->finish();
    return true;
}
