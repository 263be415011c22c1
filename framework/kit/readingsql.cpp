#include "readingsql.h"

#include <QSet>

namespace kit {

namespace {

using Kind = SqlToken::Kind;

// Words that change data, the schema, rights or the session, or run other code: none of them
// belongs in a statement that reads.
const QSet<QString> &writingWords()
{
    static const QSet<QString> words{
        QStringLiteral("INSERT"),    QStringLiteral("UPDATE"), QStringLiteral("DELETE"),   QStringLiteral("MERGE"),
        QStringLiteral("UPSERT"),    QStringLiteral("INTO"),   QStringLiteral("TRUNCATE"), QStringLiteral("DROP"),
        QStringLiteral("ALTER"),     QStringLiteral("CREATE"), QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),
        QStringLiteral("EXECUTE"),   QStringLiteral("EXEC"),   QStringLiteral("CALL"),     QStringLiteral("COPY"),
        QStringLiteral("VACUUM"),    QStringLiteral("ATTACH"), QStringLiteral("DETACH"),   QStringLiteral("PRAGMA"),
        QStringLiteral("REINDEX"),   QStringLiteral("LOCK"),   QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    return words;
}

// After FOR, these lock the rows read (FOR UPDATE, FOR SHARE, FOR NO KEY UPDATE, FOR KEY SHARE).
bool locksAfterFor(const QString &word)
{
    return word == QLatin1String("UPDATE") || word == QLatin1String("SHARE") || word == QLatin1String("KEY")
        || word == QLatin1String("NO");
}

QString underRules(const QString &sql, SqlDialect dialect, Backslashes backslashes)
{
    const auto scanned = scanSql(sql, dialect, backslashes);
    if (!scanned)
        return QStringLiteral("a consulta não pode ser lida: %1").arg(scanned.error());
    QList<SqlToken> tokens;
    for (const SqlToken &token : *scanned) {
        if (token.kind != Kind::Space && token.kind != Kind::Comment)
            tokens.append(token);
    }
    while (!tokens.isEmpty() && tokens.last().kind == Kind::Semicolon)
        tokens.removeLast();
    if (tokens.isEmpty())
        return QStringLiteral("a consulta está vazia");
    const auto wordAt = [&](qsizetype i) {
        return i < tokens.size() && tokens.at(i).kind == Kind::Word ? tokens.at(i).in(sql).toString().toUpper()
                                                                    : QString();
    };
    qsizetype first = 0;
    while (first < tokens.size() && tokens.at(first).kind == Kind::Symbol
           && tokens.at(first).in(sql) == QLatin1String("("))
        ++first;
    const QString opening = wordAt(first);
    if (opening != QLatin1String("SELECT") && opening != QLatin1String("WITH")) {
        const QString shown = first < tokens.size() ? tokens.at(first).in(sql).left(20).toString() : QString();
        return QStringLiteral("a consulta só pode ler os dados (SELECT), não '%1'")
            .arg(opening.isEmpty() ? shown : opening);
    }
    for (qsizetype i = first; i < tokens.size(); ++i) {
        if (tokens.at(i).kind == Kind::Semicolon)
            return QStringLiteral("a consulta deve ser um único comando");
        const QString word = wordAt(i);
        if (word.isEmpty())
            continue;
        const QString next = wordAt(i + 1);
        if (word == QLatin1String("FOR") && locksAfterFor(next))
            return QStringLiteral("a consulta só pode ler os dados, mas contém 'FOR %1'").arg(next);
        if (word == QLatin1String("WITH") && next == QLatin1String("LOCK"))
            return QStringLiteral("a consulta só pode ler os dados, mas contém 'WITH LOCK'");
        if (writingWords().contains(word))
            return QStringLiteral("a consulta só pode ler os dados, mas contém '%1'").arg(word);
    }
    return {};
}

// A PostgreSQL session may read backslashes in plain texts either way (a query can switch
// standard_conforming_strings off for the session): the text must read alike under both.
QString underDialect(const QString &sql, SqlDialect dialect)
{
    QString why = underRules(sql, dialect, Backslashes::AsThemselves);
    if (why.isEmpty() && dialect == SqlDialect::PostgreSql)
        why = underRules(sql, dialect, Backslashes::Escape);
    return why;
}

} // namespace

QString whyNotReading(const QString &sql, SqlDialect dialect)
{
    if (dialect != SqlDialect::Standard)
        return underDialect(sql, dialect);
    for (const SqlDialect rules : {SqlDialect::Standard, SqlDialect::Sqlite, SqlDialect::PostgreSql,
                                   SqlDialect::Firebird, SqlDialect::SqlServer, SqlDialect::Oracle}) {
        const QString why = underDialect(sql, rules);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

} // namespace kit
