#include "adoibquery.h"

#include "dtmdbgeral.h"
#include "sqldialect.h"
#include "sqlplaceholders.h"

#include <QDebug>
#include <QScopeGuard>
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
    m_query->setProvider([this](QStringList &columns, QVector<QVector<QVariant>> &rows) { fetch(columns, rows); });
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

void TADOIBQuery::fetch(QStringList &columns, QVector<QVector<QVariant>> &rows)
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
    if (m_statement && m_statementText == text && m_statement->driver() && m_statement->driver() == database.driver())
        return m_statement.get();
    releaseStatement();
    auto statement = std::make_unique<QSqlQuery>(database);
    statement->setForwardOnly(true);
    if (!statement->prepare(text)) {
        *why = statement->lastError().text();
        return nullptr;
    }
    connect(dtmDBGeral, &TdtmDBGeral::connectionClosing, this, &TADOIBQuery::releaseStatement, Qt::UniqueConnection);
    m_statement = std::move(statement);
    m_statementText = text;
    return m_statement.get();
}

void TADOIBQuery::releaseStatement()
{
    m_statement.reset();
    m_statementText.clear();
}

bool TADOIBQuery::run(QStringList &columns, QVector<QVector<QVariant>> &rows, QString *why)
{
    const kit::PositionalSql statement = kit::toPositional(activeSQL().join(QLatin1Char('\n')));
    QSqlQuery *query = preparedStatement(statement.text, why);
    if (!query)
        return false;
    // Qt's Firebird driver commits a query's own transaction only when the statement goes: a
    // statement kept prepared would go on reading the snapshot of its first run.
    const auto snapshotEnds = qScopeGuard([this] {
        if (dtmDBGeral->dialect() == TdtmDBGeral::Dialect::InterBase)
            releaseStatement();
    });
    for (qsizetype i = 0; i < statement.names.size(); ++i) {
        const QString &name = statement.names.at(i);
        TParam *param = m_params->FindParam(name);
        if (!param)
            throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(Name(), name));
        QVariant value = param->Value();
        // A text parameter never goes out as a null: drivers bind a null QString as NULL.
        const bool textual = param->DataType() == TParam::ftString || param->DataType() == TParam::ftUnknown
                             || value.typeId() == QMetaType::QString;
        if (textual && (value.isNull() || value.toString().isNull()))
            value = kit::emptyText();
        query->bindValue(int(i), value);
    }
    const auto failed = [&] {
        *why = query->lastError().text();
        // A statement the database refused once is prepared afresh next time.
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
