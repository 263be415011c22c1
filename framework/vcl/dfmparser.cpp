/*
 * Turns object text into a DfmObject tree by recursive descent, one character at a time, with no
 * separate token pass. DfmParser::parse() builds a Parser for one text; parseRoot() reads the
 * outer object, parseObject() its properties and children, and parseValue() picks a reader by the
 * first character of the value. The readers share a position, a line count, a nesting depth and
 * the property being read, and each one starts where the last stopped. The first error throws
 * EDefinitionError, so no partial tree comes back.
 */
#include "dfmparser_p.h"

#include "vclexception.h"

#include <QChar>
#include <QScopedValueRollback>

namespace {

// Objects, lists and collections nest by recursion: a text nested deeper than any form or report
// is refused before it can exhaust the stack.
constexpr int kMaxDepth = 128;

// ASCII digits and letters are tested by range, because QChar::isDigit() would also accept digits
// of other scripts.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The value of a hexadecimal digit, -1 for any other character.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Both cases give the same value: 'a' and 'A' are 10, 'f' and 'F' are 15.
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Windows-1252 code points for the bytes 0x80..0x9F that differ from Latin-1.
const char16_t kCp1252High[32]
    = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Serves one text: the position and line move forward from the constructor on and are not reset,
// so a second text needs a new Parser.
class Parser
{
public:
    Parser(const QString &text, const QString &name)
        : m_text(text)
        , m_name(name)
    {
    }

    DfmObject parseRoot()
    {
        // parseObject() takes its line number before it skips space, so leading blank lines must
        // be gone by then or the root would carry too low a line.
        skipSpace();
        DfmObject root = parseObject();
        skipSpace();
        if (!atEnd())
            fail(QStringLiteral("texto depois do 'end' final"));
        return root;
    }

private:
    // Inside a property the message reads like "name, linha 12: Label1.Caption: ...". The last
    // three texts go into one arg() call, so a "%1" inside one of them is not taken for a place
    // marker.
    [[noreturn]] void fail(const QString &what) const
    {
        // Inside a value, name the property being read: the line alone may not show it.
        if (m_property.word)
            throw EDefinitionError(QStringLiteral("%1, linha %2: %3.%4: %5")
                                       .arg(m_name)
                                       .arg(m_line)
                                       .arg(*m_property.object, *m_property.word, what));
        failAtLine(what);
    }

    // Leaves the property out, for messages that name it themselves, as the one in expect() does.
    [[noreturn]] void failAtLine(const QString &what) const
    {
        throw EDefinitionError(QStringLiteral("%1, linha %2: %3").arg(m_name).arg(m_line).arg(what));
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null character, which matches none of the delimiters, so callers
    // can compare the result without testing atEnd() first.
    QChar peek(int ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }
    // Must not be called at the end of the text. This is where m_line goes up, so code that moves
    // m_pos by itself must not pass a line break.
    QChar next()
    {
        const QChar c = m_text.at(m_pos++);
        if (c == QLatin1Char('\n'))
            ++m_line;
        return c;
    }

    // Also skips // comments. The line break that ends a comment is left for the next round, where
    // next() counts it; a single '/' stops the skipping.
    void skipSpace()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                next();
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                while (!atEnd() && peek() != QLatin1Char('\n'))
                    next();
            } else {
                break;
            }
        }
    }

    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // With dotted set, a name such as Font.Color comes back whole; without it, reading stops at
    // the dot. Throws when no name starts here, which also ends the loops of callers that reach
    // the end of the text.
    QString identifier(bool dotted)
    {
        skipSpace();
        if (atEnd() || !isIdentStart(peek()))
            fail(QStringLiteral("esperado um nome"));
        const int start = m_pos;
        while (!atEnd() && (isIdentPart(peek()) || (dotted && peek() == QLatin1Char('.'))))
            next();
        return m_text.mid(start, m_pos - start);
    }

    // Entered by each object, list and collection: fails past the limit, counts back on return.
    [[nodiscard]] QScopedValueRollback<int> nest()
    {
        // Tested before the count goes up: 128 open levels are accepted and the 129th is refused.
        if (m_depth >= kMaxDepth)
            fail(QStringLiteral("aninhado em mais de %1 níveis").arg(kMaxDepth));
        // The caller must keep the result in a variable for as long as its level is open; the
        // count drops when that variable is destroyed, also when an exception unwinds.
        return QScopedValueRollback<int>(m_depth, m_depth + 1);
    }

    // Skips space, then consumes c or throws, so on return the position is just past c.
    void expect(QChar c)
    {
        skipSpace();
        if (atEnd() || peek() != c) {
            // A name with no '=' after it: say what was being read.
            if (c == QLatin1Char('=') && m_property.word)
                failAtLine(QStringLiteral("esperado '=' depois de %1.%2").arg(*m_property.object, *m_property.word));
            fail(QStringLiteral("esperado '%1'").arg(c));
        }
        next();
    }

    // Reads the header, then takes the body word by word: "end" closes the object, "object" or
    // "inherited" opens a child, and other words are property names. Keywords match in either
    // case. Properties and children go to separate lists, each in text order.
    DfmObject parseObject()
    {
        const auto level = nest();
        DfmObject object;
        object.line = m_line;
        const QString keyword = identifier(false);
        if (keyword.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0)
            object.inherited = false;
        else if (keyword.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0)
            object.inherited = true;
        else
            fail(QStringLiteral("esperado 'object' ou 'inherited', encontrado '%1'").arg(keyword));
        object.name = identifier(false);
        expect(QLatin1Char(':'));
        object.className = identifier(false);
        skipSpace();
        if (peek() == QLatin1Char('[')) { // creation index of inline frames; not used
            // A missing ']' runs to the end of the text, where the loop below reports the missing
            // 'end'.
            while (!atEnd() && next() != QLatin1Char(']')) {
            }
        }
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("esperado 'end' de %1").arg(object.name));
            // Taken after the space is skipped, so the saved line is the one the word stands on;
            // it also becomes the line of the property.
            const int save = m_pos;
            const int saveLine = m_line;
            const QString word = identifier(true);
            if (word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                return object;
            if (word.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0
                || word.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0) {
                // Goes back to the start of the keyword, because the child's own parseObject()
                // call reads it again to set its inherited flag.
                m_pos = save;
                m_line = saveLine;
                object.children.append(parseObject());
                continue;
            }
            // Holds pointers to locals, so it must be declared after word: it is destroyed first
            // and puts m_property back before they go. Children are parsed above, outside it, so
            // their header errors do not name a property of the parent.
            const QScopedValueRollback property(m_property, PropertyBeingRead{&object.name, &word});
            object.properties.append(parseProperty(saveLine, word));
        }
    }

    // The first character alone decides the kind, and it is left in place for the chosen reader to
    // consume.
    DfmValue parseValue()
    {
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("esperado um valor"));
        const QChar c = peek();
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return stringValue();
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$'))
            return parseNumber();
        if (c == QLatin1Char('['))
            return parseSet();
        if (c == QLatin1Char('('))
            return parseList();
        if (c == QLatin1Char('<'))
            return parseCollection();
        if (c == QLatin1Char('{'))
            return parseBinary();
        // Words such as True or a constant's name stay Ident with their spelling; nothing is
        // converted here.
        if (isIdentStart(c))
            return identValue();
        fail(QStringLiteral("caractere inesperado '%1'").arg(c));
    }

    DfmValue stringValue()
    {
        DfmValue value;
        value.kind = DfmValue::Kind::String;
        value.text = parseString();
        return value;
    }

    DfmValue identValue()
    {
        DfmValue value;
        value.kind = DfmValue::Kind::Ident;
        value.text = identifier(true);
        return value;
    }

    // [name, name, ...]: names only, never nested.
    DfmValue parseSet()
    {
        DfmValue value;
        value.kind = DfmValue::Kind::Set;
        next();
        for (;;) {
            skipSpace();
            // At the end of the text no branch matches and identifier() throws, so an unclosed set
            // cannot loop forever.
            if (peek() == QLatin1Char(']')) {
                next();
                return value;
            }
            value.idents.append(identifier(false));
            skipSpace();
            if (peek() == QLatin1Char(','))
                next();
            else if (peek() != QLatin1Char(']'))
                fail(QStringLiteral("esperado ',' ou ']' no conjunto"));
        }
    }

    // (value value ...): the lines of a string list, or any values.
    DfmValue parseList()
    {
        DfmValue value;
        value.kind = DfmValue::Kind::List;
        // Needed because parseValue() below can come back here for a list within a list; each such
        // round uses stack. Sets and binary data do not recurse and take no level.
        const auto level = nest();
        next();
        for (;;) {
            skipSpace();
            if (peek() == QLatin1Char(')')) {
                next();
                return value;
            }
            // Values follow each other without commas and may differ in kind. An unclosed list
            // ends with parseValue() throwing at the end of the text.
            value.items.append(parseValue());
        }
    }

    // <item Name = value ... end item ... end>
    DfmValue parseCollection()
    {
        DfmValue value;
        value.kind = DfmValue::Kind::Collection;
        const auto level = nest();
        next();
        for (;;) {
            skipSpace();
            if (peek() == QLatin1Char('>')) {
                next();
                return value;
            }
            value.collection.append(parseCollectionItem());
        }
    }

    // Needs no level of its own, since a collection inside an item passes through
    // parseCollection(), which takes one. m_property is left alone, so errors in an item's values
    // name the property that holds the collection.
    DfmCollectionItem parseCollectionItem()
    {
        DfmCollectionItem item;
        item.line = m_line;
        const QString word = identifier(false);
        if (word.compare(QLatin1String("item"), Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("esperado 'item' na coleção"));
        for (;;) {
            skipSpace();
            const int line = m_line;
            const QString name = identifier(true);
            if (name.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                return item;
            item.properties.append(parseProperty(line, name));
        }
    }

    // {hex digits}, spaces and line breaks between them allowed.
    DfmValue parseBinary()
    {
        DfmValue value;
        value.kind = DfmValue::Kind::Binary;
        next();
        // Decoded as it is read, two digits to a byte: the pictures of a form are most of its
        // text, and reading them is most of the time the text takes.
        const qsizetype close = m_text.indexOf(QLatin1Char('}'), m_pos);
        // An upper bound, since a byte takes at least two characters: "FF 0A" has five, giving
        // room for 3 bytes, of which 2 are used. The loop writes through a raw pointer without
        // checking, so this must not be made smaller. Without a '}' the rest of the text sets the
        // bound.
        value.binary.resize(((close < 0 ? m_text.size() : close) - m_pos) / 2 + 1);
        char *out = value.binary.data();
        qsizetype size = 0;
        // The first digit of a pair waits here, with -1 for none. Spaces leave it alone, so a pair
        // may be split over two lines.
        int high = -1;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("esperado '}'"));
            const QChar h = next();
            if (h == QLatin1Char('}'))
                break;
            if (h.isSpace())
                continue;
            const int digit = hexValue(h);
            if (digit < 0)
                fail(QStringLiteral("esperado um dígito hexadecimal nos dados binários"));
            if (high < 0) {
                high = digit;
            } else {
                // For "FA" this is 15 << 4 | 10, which is 250.
                out[size++] = char(high << 4 | digit);
                high = -1;
            }
        }
        if (high >= 0)
            fail(QStringLiteral("os dados binários têm um número ímpar de dígitos"));
        // Cuts off the spare room reserved above.
        value.binary.truncate(size);
        return value;
    }

    // "Name = value", the name already read.
    DfmProperty parseProperty(int line, const QString &name)
    {
        DfmProperty property;
        // The caller took this line before reading the name, so it stays the name's line when the
        // value starts further down.
        property.line = line;
        property.name = name;
        expect(QLatin1Char('='));
        property.value = parseValue();
        return property;
    }

    // Joins quoted pieces and # codes into one string, and stops at the first thing that continues
    // neither.
    QString parseString()
    {
        QString result;
        for (;;) {
            skipSpace();
            const QChar c = peek();
            if (c == QLatin1Char('\'')) {
                next();
                for (;;) {
                    // The text up to the next quote goes in whole; a line break before it ends
                    // the string too early.
                    const int start = m_pos;
                    // Moving m_pos without next() is right here because the loop stops before a
                    // line break, so no line goes uncounted.
                    while (!atEnd() && peek() != QLatin1Char('\'') && peek() != QLatin1Char('\n'))
                        ++m_pos;
                    result += QStringView(m_text).mid(start, m_pos - start);
                    if (atEnd() || peek() == QLatin1Char('\n'))
                        fail(QStringLiteral("texto sem o apóstrofo final"));
                    next();
                    // A doubled quote stands for one: 'it''s' adds "it", then a quote, then "s".
                    // For '' the run is empty and the next character is no quote, so the result is
                    // empty.
                    if (peek() == QLatin1Char('\'')) {
                        next();
                        result += QLatin1Char('\'');
                        continue;
                    }
                    break;
                }
            } else if (c == QLatin1Char('#')) {
                next();
                QString digits;
                while (!atEnd() && peek().isDigit())
                    digits += next();
                bool ok = false;
                const uint code = digits.toUInt(&ok);
                // A lone '#' has no digits and fails here too. The limit is what one UTF-16 unit
                // can hold.
                if (!ok || code > 0xFFFF)
                    fail(QStringLiteral("código de caractere inválido #%1").arg(digits));
                // #128 takes entry 0 of the table, 0x20AC; #65 and #233 are used as they are.
                result += (code >= 0x80 && code < 0xA0) ? QChar(kCp1252High[code - 0x80]) : QChar(code);
            } else {
                break;
            }
            // Pieces that touch form one string ('a'#39'b'); '+' joins pieces across lines.
            if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('#'))
                continue;
            // Skipped only after the test for touching pieces. Otherwise the lines 'a' 'b' of a
            // list, set apart by space, would run together into one string.
            skipSpace();
            if (peek() != QLatin1Char('+'))
                break;
            next();
        }
        return result;
    }

    // 12, -3, 1.5, 2E3, or $FF (eight digits or fewer read as a signed 32-bit number).
    DfmValue parseNumber()
    {
        DfmValue value;
        QString digits;
        if (peek() == QLatin1Char('$')) {
            next();
            while (!atEnd() && isHexDigit(peek()))
                digits += next();
            bool ok = false;
            value.kind = DfmValue::Kind::Integer;
            value.integer = qint64(digits.toULongLong(&ok, 16));
            if (!ok)
                fail(QStringLiteral("número hexadecimal inválido"));
            // $FFFFFFFF becomes -1, while the nine digits of $0FFFFFFFF stay 4294967295. The
            // number of digits written decides, not the size of the value.
            if (digits.size() <= 8)
                value.integer = qint32(quint32(value.integer));
            return value;
        }
        // Collects loosely and leaves the checking to the conversion: "1-2" is gathered whole and
        // then refused.
        while (!atEnd()
               && (peek().isDigit() || peek() == QLatin1Char('-') || peek() == QLatin1Char('+')
                   || peek() == QLatin1Char('.') || peek() == QLatin1Char('e') || peek() == QLatin1Char('E')))
            digits += next();
        bool ok = false;
        // The spelling picks the kind, so 2E3 is a Float of 2000 and not an Integer. A whole
        // number too large for 64 bits fails instead of turning into a Float.
        if (digits.contains(QLatin1Char('.')) || digits.contains(QLatin1Char('e'))
            || digits.contains(QLatin1Char('E'))) {
            value.kind = DfmValue::Kind::Float;
            value.number = digits.toDouble(&ok);
        } else {
            value.kind = DfmValue::Kind::Integer;
            value.integer = digits.toLongLong(&ok);
        }
        if (!ok)
            fail(QStringLiteral("número inválido '%1'").arg(digits));
        return value;
    }

    // A reference, not a copy: the text must outlive the Parser. parse() keeps to this by using a
    // temporary within one expression.
    const QString &m_text;
    QString m_name;
    // The object and property whose value is being read, joined into a name only for a message.
    struct PropertyBeingRead
    {
        const QString *object = nullptr;
        const QString *word = nullptr;
    };
    PropertyBeingRead m_property;
    int m_pos = 0;
    int m_line = 1;
    int m_depth = 0;
};

} // namespace

// Strings are shown without doubling the quotes inside them, and floats with six significant
// digits, so 1234567.0 gives 1.23457e+06. The result is not meant to be parsed again.
QString DfmValue::describe() const
{
    switch (kind) {
    case Kind::Integer: return QString::number(integer);
    case Kind::Float: return QString::number(number);
    case Kind::String: return QLatin1Char('\'') + text + QLatin1Char('\'');
    case Kind::Ident: return text;
    case Kind::Set: return QLatin1Char('[') + idents.join(QLatin1String(", ")) + QLatin1Char(']');
    case Kind::List: return QStringLiteral("(list)");
    case Kind::Collection: return QStringLiteral("<collection>");
    case Kind::Binary: return QStringLiteral("{binary}");
    }
    // Reached only by a kind the switch does not list, such as one added to the enum later.
    return QString();
}

DfmObject DfmParser::parse(const QString &text, const QString &definitionName)
{
    return Parser(text, definitionName).parseRoot();
}
