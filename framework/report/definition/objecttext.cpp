/*
 * Edits object text line by line and leaves the other lines as they are. Scanner walks the whole
 * text and records the line ranges of objects and their properties; ObjectText keeps the lines
 * themselves and uses those ranges to find what to replace, insert or remove. An edit changes
 * m_lines and then calls reindex(), which builds the index anew, so pointers from object() and
 * property() hold only until the next edit. When scanning fails the index is left empty, lookups
 * find nothing and edits return false.
 */
#include "objecttext.h"

#include <QHash>
#include <cmath>

namespace report {

namespace {

// Bounds the recursion of readObject() and skipValue(), so deeply nested input ends in an error
// and not in an exhausted stack. The outermost level is 0: depth 128 still passes, 129 fails.
constexpr int kMaxDepth = 128;

// Finds where objects and properties start and end. It reads only as much of a value as it
// takes to step over it: the definition reader has its own say on what the value means.
class Scanner
{
public:
    // Keeps a reference, not a copy: the string must outlive the scanner.
    explicit Scanner(const QString &text)
        : m_text(text)
    {
    }

    QList<ObjectText::Object> scan()
    {
        skipSpace();
        readObject(QString(), 0);
        skipSpace();
        if (!atEnd())
            fail(QStringLiteral("texto depois do 'end' final"));
        return m_objects;
    }

    QString error() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }

private:
    bool atEnd() const { return failed() || m_pos >= m_text.size(); }
    // Past the end this gives a null character, which matches no delimiter, so callers can compare
    // without testing atEnd() first.
    QChar peek(int ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }
    void step()
    {
        // Callers make sure a character is left. Moving forward through here, rather than by
        // changing m_pos, is what keeps m_line right.
        if (m_text.at(m_pos++) == QLatin1Char('\n'))
            ++m_line;
    }
    void fail(const QString &what)
    {
        // The first error is kept, since later ones only follow from it. Jumping to the end makes
        // atEnd() true, so the loops in progress stop and the recursion unwinds.
        if (m_error.isEmpty())
            m_error = QStringLiteral("linha %1: %2").arg(m_line + 1).arg(what);
        m_pos = m_text.size();
    }

    void skipSpace()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                step();
            } else if (peek() == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                while (!atEnd() && peek() != QLatin1Char('\n'))
                    step();
            } else {
                break;
            }
        }
    }

    QString word()
    {
        skipSpace();
        const qsizetype start = m_pos;
        // The dot is part of a word so that "SQL.Strings" is read as one name.
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == QLatin1Char('_') || peek() == QLatin1Char('.')))
            step();
        if (m_pos == start)
            fail(QStringLiteral("esperado um nome"));
        return m_text.mid(start, m_pos - start);
    }

    static bool is(const QString &word, const char *keyword)
    {
        return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    void readObject(const QString &parent, int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("objetos aninhados demais"));
        ObjectText::Object object;
        object.first = m_line;
        object.depth = depth;
        object.parent = parent;
        const QString keyword = word();
        if (!is(keyword, "object") && !is(keyword, "inherited"))
            return fail(QStringLiteral("esperado 'object'"));
        object.name = word();
        skipSpace();
        if (peek() != QLatin1Char(':'))
            return fail(QStringLiteral("esperado ':' depois de %1").arg(object.name));
        step();
        object.className = word();
        skipSpace();
        if (peek() == QLatin1Char('[')) {
            while (!atEnd() && peek() != QLatin1Char(']'))
                step();
            if (!atEnd())
                step();
        }
        // Added before its children are read, which puts a parent ahead of them in the list. It is
        // reached by index because the nested readObject() calls append too and may move the
        // elements.
        const qsizetype index = m_objects.size();
        m_objects.append(object);
        for (;;) {
            skipSpace();
            if (atEnd())
                return fail(QStringLiteral("esperado 'end' de %1").arg(object.name));
            // Taken after skipSpace(), so the saved line is that of the name itself and comments
            // above it stay out of the property's range.
            const qsizetype save = m_pos;
            const int saveLine = m_line;
            const QString name = word();
            if (failed())
                return;
            if (is(name, "end")) {
                m_objects[index].last = saveLine;
                return;
            }
            if (is(name, "object") || is(name, "inherited")) {
                m_pos = save;
                m_line = saveLine;
                const QString child = childName();
                m_objects[index].children.append(child);
                readObject(object.name, depth + 1);
                continue;
            }
            ObjectText::Property property;
            property.name = name;
            property.first = saveLine;
            skipSpace();
            if (peek() != QLatin1Char('='))
                return fail(QStringLiteral("esperado '=' depois de %1.%2").arg(object.name, name));
            step();
            skipValue(0);
            property.last = m_line;
            m_objects[index].properties.append(property);
        }
    }

    // The name of the object that starts here, without moving on.
    QString childName()
    {
        const qsizetype save = m_pos;
        const int saveLine = m_line;
        word();
        const QString name = word();
        m_pos = save;
        m_line = saveLine;
        return name;
    }

    void skipValue(int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("valores aninhados demais"));
        skipSpace();
        if (atEnd())
            return fail(QStringLiteral("esperado um valor"));
        const QChar c = peek();
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return skipString();
        if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('}');
            while (!atEnd() && peek() != close)
                step();
            if (atEnd())
                return fail(QStringLiteral("esperado '%1'").arg(close));
            return step();
        }
        if (c == QLatin1Char('(')) {
            step();
            for (;;) {
                skipSpace();
                if (atEnd())
                    return fail(QStringLiteral("esperado ')'"));
                if (peek() == QLatin1Char(')'))
                    return step();
                skipValue(depth + 1);
            }
        }
        // A collection: 'item', then name = value pairs up to 'end', repeated until '>'. Each
        // value goes through skipValue() again, so an 'end' inside a quoted text does not close
        // the item.
        if (c == QLatin1Char('<')) {
            step();
            for (;;) {
                skipSpace();
                if (atEnd())
                    return fail(QStringLiteral("esperado '>'"));
                if (peek() == QLatin1Char('>'))
                    return step();
                if (!is(word(), "item"))
                    return fail(QStringLiteral("esperado 'item'"));
                for (;;) {
                    const QString name = word();
                    if (failed() || is(name, "end"))
                        break;
                    skipSpace();
                    if (peek() != QLatin1Char('='))
                        return fail(QStringLiteral("esperado '=' depois de %1").arg(name));
                    step();
                    skipValue(depth + 1);
                }
            }
        }
        // A number, a name, True/False.
        const qsizetype start = m_pos;
        // Stops before ')' or '>' as well as at space, so in "(1 2)" the 2 leaves the bracket to
        // the enclosing list. If nothing was read, a stray closing character stands here; failing
        // keeps the caller's loop from running forever.
        while (!atEnd() && !peek().isSpace() && peek() != QLatin1Char(')') && peek() != QLatin1Char('>'))
            step();
        if (m_pos == start)
            fail(QStringLiteral("valor inesperado '%1'").arg(c));
    }

    void skipString()
    {
        for (;;) {
            if (peek() == QLatin1Char('\'')) {
                step();
                for (;;) {
                    while (!atEnd() && peek() != QLatin1Char('\'') && peek() != QLatin1Char('\n'))
                        step();
                    if (atEnd() || peek() == QLatin1Char('\n'))
                        return fail(QStringLiteral("texto sem o apóstrofo final"));
                    step();
                    // A quote right after the closing one is a doubled quote, one character of the
                    // text: 'it''s' stays a single piece.
                    if (peek() == QLatin1Char('\'')) {
                        step();
                        continue;
                    }
                    break;
                }
            } else if (peek() == QLatin1Char('#')) {
                step();
                while (!atEnd() && peek().isDigit())
                    step();
            } else {
                return;
            }
            if (peek() == QLatin1Char('\'') || peek() == QLatin1Char('#'))
                continue;
            // '+' joins pieces across lines; anything else ends the string where it stands.
            const qsizetype save = m_pos;
            // Going back also undoes the line count. Otherwise a property's last line would be
            // that of the next name, and replacing the property would take lines that are not its
            // own.
            const int saveLine = m_line;
            skipSpace();
            if (peek() != QLatin1Char('+')) {
                m_pos = save;
                m_line = saveLine;
                return;
            }
            step();
            skipSpace();
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 0;
    QString m_error;
    QList<ObjectText::Object> m_objects;
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "SQL.Strings" is the property SQL.
QString baseName(const QString &name)
{
    return name.endsWith(QLatin1String(".Strings"), Qt::CaseInsensitive) ? name.chopped(8) : name;
}

} // namespace

// Splitting at '\n' alone leaves each '\r' at the end of its line, so text() joins back exactly
// what came in.
ObjectText::ObjectText(const QString &text)
    : m_lines(text.split(QLatin1Char('\n')))
    , m_crlf(text.contains(QLatin1String("\r\n")))
{
    reindex();
}

QString ObjectText::text() const
{
    return m_lines.join(QLatin1Char('\n'));
}

void ObjectText::reindex()
{
    const QString whole = text();
    Scanner scanner(whole);
    m_objects = scanner.scan();
    m_error = scanner.error();
    // A partial index could send an edit to the wrong lines, so none is kept after an error.
    if (!m_error.isEmpty())
        m_objects.clear();
}

const ObjectText::Object *ObjectText::object(const QString &name) const
{
    for (const Object &object : m_objects) {
        if (sameName(object.name, name))
            return &object;
    }
    return nullptr;
}

const ObjectText::Property *ObjectText::property(const QString &objectName, const QString &name) const
{
    const Object *found = object(objectName);
    if (!found)
        return nullptr;
    for (const Property &property : found->properties) {
        // Asking for "SQL" also finds "SQL.Strings", but not the reverse, which is why
        // setProperty() and removeProperty() pass the base name.
        if (sameName(property.name, name) || sameName(baseName(property.name), name))
            return &property;
    }
    return nullptr;
}

QString ObjectText::freeName(const QString &base) const
{
    if (!contains(base))
        return base;
    // With Band and Band1 taken, n = 1 is refused and n = 2 gives Band2.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!contains(name))
            return name;
    }
}

QString ObjectText::indentOf(int line) const
{
    const QString &text = m_lines.at(line);
    int n = 0;
    while (n < text.size() && (text.at(n) == QLatin1Char(' ') || text.at(n) == QLatin1Char('\t')))
        ++n;
    return text.left(n);
}

QString ObjectText::lineEnd(int line) const
{
    // A line without '\r', or a line number out of range, takes the file-wide answer: '\r' if CR
    // LF occurs anywhere in the original text.
    if (line >= 0 && line < m_lines.size() && m_lines.at(line).endsWith(QLatin1Char('\r')))
        return QStringLiteral("\r");
    return m_crlf ? QStringLiteral("\r") : QString();
}

void ObjectText::replaceLines(int first, int last, const QStringList &lines)
{
    // The lines taken out had their ends; the new ones take the end the first one had.
    const QString end = lineEnd(first <= last ? first : qMax(0, first - 1));
    m_lines.remove(first, last - first + 1);
    for (int i = 0; i < lines.size(); ++i)
        m_lines.insert(first + i, lines.at(i) + end);
    reindex();
}

bool ObjectText::setProperty(const QString &objectName, const QString &name, const QStringList &value,
                             const QStringList &order)
{
    const Object *target = object(objectName);
    if (!target || value.isEmpty())
        return false;
    const QString indent = indentOf(target->first) + QStringLiteral("  ");
    const QString more = indent + QStringLiteral("  ");
    QStringList lines{indent + name + QStringLiteral(" = ") + value.first()};
    for (int i = 1; i < value.size(); ++i)
        lines.append(more + value.at(i));
    if (const Property *existing = property(objectName, baseName(name))) {
        replaceLines(existing->first, existing->last, lines);
        return true;
    }
    // After the last property that comes before it in the class's order, else after the header.
    int after = target->first;
    const int position = order.indexOf(baseName(name));
    // With order Left, Top, Width, and Left and Width already written, Top has position 1: Left at
    // 0 moves the insertion point behind itself, Width at 2 does not. When either the new or the
    // written property is missing from order, the new one goes after the written one.
    for (const Property &written : target->properties) {
        const int at = order.indexOf(baseName(written.name));
        if (position < 0 || at < 0 || at < position)
            after = written.last;
    }
    const QString end = lineEnd(after);
    for (int i = 0; i < lines.size(); ++i)
        m_lines.insert(after + 1 + i, lines.at(i) + end);
    reindex();
    return true;
}

bool ObjectText::removeProperty(const QString &objectName, const QString &name)
{
    const Property *existing = property(objectName, baseName(name));
    if (!existing)
        return false;
    replaceLines(existing->first, existing->last, {});
    return true;
}

QStringList ObjectText::objectLines(const QString &name) const
{
    const Object *found = object(name);
    if (!found)
        return {};
    const QString indent = indentOf(found->first);
    QStringList lines;
    // Lines come back with neither '\r' nor the object's own indentation, so that insertObject()
    // can add those of the new place. A line that does not start with that indentation is trimmed
    // instead.
    for (int i = found->first; i <= found->last; ++i) {
        QString line = m_lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(line.startsWith(indent) ? line.mid(indent.size()) : line.trimmed());
    }
    return lines;
}

bool ObjectText::insertObject(const QString &parentName, const QStringList &lines, const QString &before)
{
    const Object *parent = object(parentName);
    if (!parent || lines.isEmpty())
        return false;
    int at = parent->last; // before the parent's "end"
    // before counts only when it is a direct child of the parent; otherwise the object goes in
    // last.
    if (const Object *next = before.isEmpty() ? nullptr : object(before); next && sameName(next->parent, parent->name))
        at = next->first;
    const QString indent = indentOf(parent->first) + QStringLiteral("  ");
    const QString end = lineEnd(at);
    for (int i = 0; i < lines.size(); ++i)
        m_lines.insert(at + i, (lines.at(i).isEmpty() ? QString() : indent + lines.at(i)) + end);
    reindex();
    return true;
}

bool ObjectText::removeObject(const QString &name)
{
    const Object *found = object(name);
    // The root is refused, as its range encloses the other objects. For any other object the range
    // takes in its children, which are removed with it.
    if (!found || found->depth == 0)
        return false;
    replaceLines(found->first, found->last, {});
    return true;
}

bool ObjectText::renameObject(const QString &name, const QString &newName)
{
    const Object *found = object(name);
    // The object's own name is no clash, so a change of case alone is allowed.
    if (!found || (contains(newName) && !sameName(name, newName)))
        return false;
    QString line = m_lines.at(found->first);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // Searching back from the colon finds the name and not a match in the keyword: in "object e:
    // TBand" the colon is at 8 and the search gives 7, not the 'e' at 3. Only this header changes;
    // values that mention the old name stay.
    const qsizetype at = colon < 0 ? -1 : line.lastIndexOf(found->name, colon);
    if (at < 0)
        return false;
    line.replace(at, found->name.size(), newName);
    m_lines[found->first] = line;
    reindex();
    return true;
}

bool ObjectText::moveObject(const QString &name, const QString &parent)
{
    const Object *found = object(name);
    // An object already under that parent counts as moved, and its lines stay where they are.
    if (!found || !contains(parent) || sameName(found->parent, parent))
        return found && sameName(found->parent, parent);
    // Copied before the removal, whose reindex() leaves found dangling.
    const QStringList lines = objectLines(name);
    removeObject(name);
    return insertObject(parent, lines);
}

QString ObjectText::quoted(const QString &text)
{
    // Printable characters between quotes (a quote doubled); control characters as #code.
    QString out;
    // Tells whether a quoted piece is open. For a, tab, b the tab closes the first piece and b
    // opens another, giving 'a'#9'b'.
    bool open = false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            if (open)
                out += QLatin1Char('\'');
            open = false;
            out += QLatin1Char('#') + QString::number(c.unicode());
            continue;
        }
        if (!open)
            out += QLatin1Char('\'');
        open = true;
        out += c;
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
    }
    if (open)
        out += QLatin1Char('\'');
    return out.isEmpty() ? QStringLiteral("''") : out;
}

QString ObjectText::number(double value)
{
    // Whole values go out without decimals: 12.0 as 12, but 12.5 as 12.5. The 1e15 limit keeps the
    // cast to qint64 in range.
    if (std::isfinite(value) && value == std::round(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QStringList ObjectText::stringList(const QStringList &lines)
{
    if (lines.isEmpty())
        return {QStringLiteral("()")};
    // For a and b the lines are (, 'a' and 'b'): the closing bracket joins the last element and
    // takes no line of its own.
    QStringList out{QStringLiteral("(")};
    for (const QString &line : lines)
        out.append(quoted(line));
    out.last() += QLatin1Char(')');
    return out;
}

} // namespace report
