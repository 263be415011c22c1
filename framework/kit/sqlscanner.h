#pragma once

#include <QList>
#include <QStringView>
#include <vcl/result.h>

namespace kit {

// The rules by which a database reads SQL text, where they differ: which quotes make a name or
// a text, whether block comments nest, what a backslash or a dollar sign does. A word, a
// ';' or a ':' inside a text, a quoted name or a comment means nothing to any of them.
enum class SqlDialect {
    Standard,   // '…' texts (a doubled quote inside), "…" names: the rules every server shares
    Sqlite,     // Standard, and `…` and […] names
    PostgreSql, // Standard, E'…' texts with backslash escapes, $tag$…$tag$ texts, nested /* */
    Firebird,   // Standard
    SqlServer,  // Standard, and […] names (a doubled ] inside)
    Oracle,     // Standard, and q'<…>' texts (q'[…]', q'{…}', q'(…)', q'<…>', q'!…!')
};

struct SqlToken
{
    enum class Kind {
        Space,   // blanks and line ends
        Comment, // -- to the end of the line, or /* … */
        Word,    // a keyword or an unquoted name
        Name,    // a quoted name
        Text,    // a text literal, quotes included
        Number,
        Parameter, // :NAME
        Semicolon,
        Symbol, // any other sign; '::' (a cast) and '||' (concatenation) are one symbol each
    };
    Kind kind;
    qsizetype begin;
    qsizetype length;

    QStringView in(QStringView sql) const { return sql.mid(begin, length); }
};

// The text cut into tokens that cover it end to end. A text, a quoted name or a block comment
// that is not closed is an error (Portuguese, for the author of the SQL) naming the line it
// opens on: what follows it would otherwise be read one way here and another by the server.
vcl::Result<QList<SqlToken>> scanSql(QStringView sql, SqlDialect dialect);

// How a PostgreSQL session reads a backslash inside a plain '…' text: as itself (the server's
// default, standard_conforming_strings on) or as an escape (a session that switched it off).
enum class Backslashes { AsThemselves, Escape };
vcl::Result<QList<SqlToken>> scanSql(QStringView sql, SqlDialect dialect, Backslashes backslashes);

} // namespace kit
