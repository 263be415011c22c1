/*
 * Cuts SQL text into tokens in one pass from left to right, following the quoting and comment
 * rules of the given dialect. The loop in run() notes where a token begins, lets next() move the
 * shared position past it, and stores the kind with the distance covered, so the tokens join
 * without gaps. Helpers for quotes, comments and prefixed texts work on that same position. They
 * report an unclosed construct through a shared error text, which run() checks after each token
 * and which discards the whole list.
 */
#include "sqlscanner.h"

namespace kit {

namespace {

using Kind = SqlToken::Kind;

// Digits are left out, so "$1" opens no dollar quote and ":1" is no parameter.
bool startsWord(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Firebird's system tables (RDB$DATABASE) and PostgreSQL's names may hold a '$' after the start.
bool continuesWord(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Good for one run(), as the position and the tokens are not reset. It holds only a view, so the
// SQL text must outlive it; the tokens themselves are offsets.
class Scanner
{
public:
    Scanner(QStringView sql, SqlDialect dialect, Backslashes backslashes)
        : m_sql(sql)
        , m_dialect(dialect)
        , m_backslashesEscape(dialect == SqlDialect::PostgreSql && backslashes == Backslashes::Escape)
    {
    }

    vcl::Result<QList<SqlToken>> run()
    {
        while (m_at < m_sql.size()) {
            const qsizetype begin = m_at;
            const Kind kind = next();
            // The error is checked before the token is stored, because after a failure the
            // returned kind means nothing and the position may not have moved.
            if (!m_error.isEmpty())
                return vcl::ResultError(m_error);
            m_tokens.append({kind, begin, m_at - begin});
        }
        return m_tokens;
    }

private:
    // Past the end this gives a null character, which matches no sign tested here, so looking one
    // character ahead needs no bounds check.
    QChar at(qsizetype i) const { return i < m_sql.size() ? m_sql.at(i) : QChar(); }

    int lineOf(qsizetype position) const { return int(m_sql.left(position).count(QLatin1Char('\n'))) + 1; }

    // Scans one token from m_at and leaves m_at after it.
    Kind next()
    {
        // The order of the tests matters: comments, quotes and parameters must be recognised
        // before the fallback at the end, which would take their first sign as a plain symbol.
        const QChar c = at(m_at);
        const QChar d = at(m_at + 1);
        if (c.isSpace()) {
            while (m_at < m_sql.size() && at(m_at).isSpace())
                ++m_at;
            return Kind::Space;
        }
        if (c == QLatin1Char('-') && d == QLatin1Char('-')) {
            // The line end is left for the next Space token.
            while (m_at < m_sql.size() && at(m_at) != QLatin1Char('\n'))
                ++m_at;
            return Kind::Comment;
        }
        if (c == QLatin1Char('/') && d == QLatin1Char('*'))
            return blockComment();
        if (c == QLatin1Char('\''))
            return quoted(QLatin1Char('\''), Kind::Text, m_backslashesEscape);
        if (c == QLatin1Char('"'))
            return quoted(QLatin1Char('"'), Kind::Name, false);
        if (c == QLatin1Char('`') && m_dialect == SqlDialect::Sqlite)
            return quoted(QLatin1Char('`'), Kind::Name, false);
        if (c == QLatin1Char('[') && (m_dialect == SqlDialect::Sqlite || m_dialect == SqlDialect::SqlServer))
            return bracketed();
        // When dollarQuoted() refuses, nothing has been consumed and the '$' falls through to a
        // one-character symbol.
        if (c == QLatin1Char('$') && m_dialect == SqlDialect::PostgreSql && dollarQuoted())
            return Kind::Text;
        if (startsWord(c))
            return word();
        if (c.isDigit()) {
            // Loose on purpose of covering the text, not of checking it: "1.5e3" is one number,
            // while "1e-5" becomes "1e", "-" and "5".
            while (m_at < m_sql.size() && (continuesWord(at(m_at)) || at(m_at) == QLatin1Char('.')))
                ++m_at;
            return Kind::Number;
        }
        if (c == QLatin1Char(':') && startsWord(d)) {
            // Skips the colon and the first letter, both already checked. The name stops at a '$',
            // so ":A$B" gives the parameter ":A".
            m_at += 2;
            while (m_at < m_sql.size() && continuesWord(at(m_at)) && at(m_at) != QLatin1Char('$'))
                ++m_at;
            return Kind::Parameter;
        }
        if (c == QLatin1Char(';')) {
            ++m_at;
            return Kind::Semicolon;
        }
        // Taking both colons at once keeps "x::int" from being read as a ':' followed by the
        // parameter ":int".
        const bool pair
            = (c == QLatin1Char(':') && d == QLatin1Char(':')) || (c == QLatin1Char('|') && d == QLatin1Char('|'));
        m_at += pair ? 2 : 1;
        return Kind::Symbol;
    }

    Kind blockComment()
    {
        const qsizetype open = m_at;
        // PostgreSQL nests block comments; the others end one at the first "*/".
        const bool nests = m_dialect == SqlDialect::PostgreSql;
        int depth = 0;
        while (m_at < m_sql.size()) {
            if (at(m_at) == QLatin1Char('/') && at(m_at + 1) == QLatin1Char('*') && (depth == 0 || nests)) {
                ++depth;
                m_at += 2;
            } else if (at(m_at) == QLatin1Char('*') && at(m_at + 1) == QLatin1Char('/')) {
                m_at += 2;
                if (--depth == 0)
                    return Kind::Comment;
            } else {
                ++m_at;
            }
        }
        m_error = QStringLiteral("o comentário aberto na linha %1 não é fechado (falta */)").arg(lineOf(open));
        return Kind::Comment;
    }

    // From m_at on the opening quote to after the closing one; a doubled quote stays inside,
    // and so does a quote after a backslash where backslashes escape.
    Kind quoted(QChar quote, Kind kind, bool backslashEscapes)
    {
        const qsizetype open = m_at;
        for (++m_at; m_at < m_sql.size(); ++m_at) {
            const QChar c = at(m_at);
            if (backslashEscapes && c == QLatin1Char('\\')) {
                // Skips the escaped character together with the loop's own step, so \' does not
                // end the text.
                ++m_at;
            } else if (c == quote) {
                if (at(m_at + 1) != quote) {
                    ++m_at;
                    return kind;
                }
                // In 'it''s' this steps onto the second quote and the loop steps past it, so the
                // text goes on.
                ++m_at;
            }
        }
        unterminated(kind, open);
        return kind;
    }

    Kind bracketed()
    {
        const qsizetype open = m_at;
        for (++m_at; m_at < m_sql.size(); ++m_at) {
            if (at(m_at) == QLatin1Char(']')) {
                // SQL Server doubles a ']' inside the name; SQLite ends the name at the first.
                if (m_dialect == SqlDialect::SqlServer && at(m_at + 1) == QLatin1Char(']')) {
                    ++m_at;
                    continue;
                }
                ++m_at;
                return Kind::Name;
            }
        }
        unterminated(Kind::Name, open);
        return Kind::Name;
    }

    // $$…$$ or $tag$…$tag$; false (nothing consumed) where the '$' opens no quote ($1).
    bool dollarQuoted()
    {
        qsizetype end = m_at + 1;
        if (startsWord(at(end))) {
            while (end < m_sql.size() && (at(end).isLetterOrNumber() || at(end) == QLatin1Char('_')))
                ++end;
        }
        if (at(end) != QLatin1Char('$'))
            return false;
        // The tag includes both dollar signs. In "$a$x$a$" it is "$a$", found again at 4, and the
        // scan resumes at 7.
        const QStringView tag = m_sql.mid(m_at, end + 1 - m_at);
        const qsizetype close = m_sql.indexOf(tag, end + 1);
        if (close < 0) {
            unterminated(Kind::Text, m_at);
            // Returns true despite the error, so that next() does not go on to read the '$' as a
            // symbol.
            m_at = m_sql.size();
            return true;
        }
        m_at = close + tag.size();
        return true;
    }

    Kind word()
    {
        const qsizetype begin = m_at;
        while (m_at < m_sql.size() && continuesWord(at(m_at)))
            ++m_at;
        // Only a quote directly after the word can make it a prefix. With a blank between, or a
        // prefix not handled below, the word and the text are separate tokens.
        if (at(m_at) != QLatin1Char('\''))
            return Kind::Word;
        const QStringView prefix = m_sql.mid(begin, m_at - begin);
        // A prefix glued to a quote changes how the text is read.
        if (m_dialect == SqlDialect::PostgreSql && prefix.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
            // The token still starts at the prefix, since run() noted its beginning before the
            // word was read.
            quoted(QLatin1Char('\''), Kind::Text, true);
            return Kind::Text;
        }
        if (m_dialect == SqlDialect::Oracle
            && (prefix.compare(QLatin1String("Q"), Qt::CaseInsensitive) == 0
                || prefix.compare(QLatin1String("NQ"), Qt::CaseInsensitive) == 0)) {
            oracleQuoted(begin);
            return Kind::Text;
        }
        return Kind::Word;
    }

    // q'<delimiter>…<closing delimiter>' with m_at on the first quote.
    void oracleQuoted(qsizetype begin)
    {
        const QChar open = at(m_at + 1);
        if (open.isNull() || open.isSpace()) {
            unterminated(Kind::Text, begin);
            return;
        }
        QChar close = open;
        if (open == QLatin1Char('['))
            close = QLatin1Char(']');
        else if (open == QLatin1Char('{'))
            close = QLatin1Char('}');
        else if (open == QLatin1Char('('))
            close = QLatin1Char(')');
        else if (open == QLatin1Char('<'))
            close = QLatin1Char('>');
        // The delimiter closes the text only with a quote right after it. For q'[a]' the search
        // for ]' starts at 3, finds 4 and leaves the position at 6, so single quotes inside need
        // no doubling.
        const QString end = QString(close) + QLatin1Char('\'');
        const qsizetype found = m_sql.indexOf(end, m_at + 2);
        if (found < 0) {
            unterminated(Kind::Text, begin);
            m_at = m_sql.size();
            return;
        }
        m_at = found + 2;
    }

    void unterminated(Kind kind, qsizetype open)
    {
        m_error = kind == Kind::Text
            ? QStringLiteral("o texto literal aberto na linha %1 não é fechado").arg(lineOf(open))
            : QStringLiteral("o nome entre aspas aberto na linha %1 não é fechado").arg(lineOf(open));
    }

    QStringView m_sql;
    SqlDialect m_dialect;
    // True only for PostgreSQL with Backslashes::Escape; E'…' texts escape regardless of it.
    bool m_backslashesEscape;
    qsizetype m_at = 0;
    QList<SqlToken> m_tokens;
    QString m_error;
};

} // namespace

vcl::Result<QList<SqlToken>> scanSql(QStringView sql, SqlDialect dialect)
{
    // Backslashes in plain texts stand for themselves unless the caller uses the overload below.
    return Scanner(sql, dialect, Backslashes::AsThemselves).run();
}

vcl::Result<QList<SqlToken>> scanSql(QStringView sql, SqlDialect dialect, Backslashes backslashes)
{
    return Scanner(sql, dialect, backslashes).run();
}

} // namespace kit
