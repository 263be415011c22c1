/*
 * Parses an edit mask into one position per character and holds typed text against it.
 * EditMask::parse() gives each position a kind, a literal where it has one and a case rule;
 * MaskedValue keeps one character per position and asks the mask what may go there. Text comes in
 * through fromText() or fill(), and goes out through text() for storage or displayText() for the
 * screen. Both classes use the same indexes, so a position, its stored character and its place on
 * the screen share one number.
 */
#include "editmask.h"

namespace vcl {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// On false *kind is left untouched, so a literal keeps the kind that a new Position starts with.
bool kindFromChar(QChar c, EditMask::Kind *kind)
{
    using K = EditMask::Kind;
    switch (c.unicode()) {
    case '0': *kind = K::Digit; return true;
    case '9': *kind = K::OptionalDigit; return true;
    case '#': *kind = K::DigitOrSign; return true;
    case 'L': *kind = K::Letter; return true;
    case 'l': *kind = K::OptionalLetter; return true;
    case 'A': *kind = K::AlphaNumeric; return true;
    case 'a': *kind = K::OptionalAlphaNumeric; return true;
    case 'C': *kind = K::AnyChar; return true;
    case 'c': *kind = K::OptionalAnyChar; return true;
    default: return false;
    }
}

} // namespace

EditMask EditMask::parse(const QString &source)
{
    EditMask mask;
    mask.m_source = source;

    CaseRule caseRule = CaseRule::Keep;
    int i = 0;
    for (; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // An unescaped ';' ends the mask and leaves i on it for the fields below; an escaped one
        // is consumed with its backslash and never gets here.
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('>')) {
            caseRule = CaseRule::Upper;
            continue;
        }
        if (c == QLatin1Char('<')) {
            // "<>" must be seen as a pair, or its '>' would switch to upper case. In ">L<>L" the
            // first letter is raised and the second kept as typed.
            if (i + 1 < source.size() && source.at(i + 1) == QLatin1Char('>')) {
                caseRule = CaseRule::Keep;
                ++i;
            } else {
                caseRule = CaseRule::Lower;
            }
            continue;
        }
        Position position;
        position.caseRule = caseRule;
        if (c == QLatin1Char('\\')) {
            // A trailing backslash has nothing to escape and stands for itself.
            if (i + 1 < source.size())
                ++i;
            position.literal = source.at(i);
        } else if (!kindFromChar(c, &position.kind)) {
            position.literal = c;
        }
        mask.m_positions.append(position);
    }

    // Fields after the mask: save-literals ('0' means no), then the blank character.
    if (i < source.size()) {
        const QString rest = source.mid(i + 1);
        const qsizetype separator = rest.indexOf(QLatin1Char(';'));
        const QString saveField = separator < 0 ? rest : rest.left(separator);
        // Anything but "0" means yes, an empty field included.
        mask.m_savesLiterals = saveField.trimmed() != QLatin1String("0");
        // For "0;_" the separator is at 1 and the blank is the character at 2. It is not trimmed,
        // so a space can be the blank.
        if (separator >= 0 && separator + 1 < rest.size())
            mask.m_blank = rest.at(separator + 1);
    }
    return mask;
}

// Signs, optional kinds and literals do not have to be filled. The index must be within the mask.
bool EditMask::isRequired(int index) const
{
    switch (m_positions.at(index).kind) {
    case Kind::Digit:
    case Kind::Letter:
    case Kind::AlphaNumeric:
    case Kind::AnyChar: return true;
    default: return false;
    }
}

// One character per position, which displayText() relies on to overwrite by index.
QString EditMask::templateText() const
{
    QString result;
    result.reserve(m_positions.size());
    for (const Position &position : m_positions)
        result.append(position.kind == Kind::Literal ? position.literal : m_blank);
    return result;
}

// Spaces and unprintable characters are refused before the kind is looked at, so not even AnyChar
// takes a space. Letters may be accented, but digits must be ASCII.
bool EditMask::accepts(int index, QChar c) const
{
    if (index < 0 || index >= length() || c.isSpace() || !c.isPrint())
        return false;
    switch (m_positions.at(index).kind) {
    case Kind::Literal: return false;
    case Kind::Digit:
    case Kind::OptionalDigit: return isAsciiDigit(c);
    case Kind::DigitOrSign: return isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-');
    case Kind::Letter:
    case Kind::OptionalLetter: return c.isLetter();
    case Kind::AlphaNumeric:
    case Kind::OptionalAlphaNumeric: return c.isLetter() || isAsciiDigit(c);
    case Kind::AnyChar:
    case Kind::OptionalAnyChar: return true;
    }
    return false;
}

QChar EditMask::transform(int index, QChar c) const
{
    switch (m_positions.at(index).caseRule) {
    case CaseRule::Upper: return c.toUpper();
    case CaseRule::Lower: return c.toLower();
    case CaseRule::Keep: break;
    }
    return c;
}

// Counts from itself and gives length() when nothing is left. In "99/99", nextEditable(2) is 3.
int EditMask::nextEditable(int from) const
{
    for (int i = qMax(from, 0); i < length(); ++i) {
        if (!isLiteral(i))
            return i;
    }
    return length();
}

// Looks strictly before the index and gives -1 when there is none. In "99/99", previousEditable(3)
// is 1.
int EditMask::previousEditable(int before) const
{
    for (int i = qMin(before, length()) - 1; i >= 0; --i) {
        if (!isLiteral(i))
            return i;
    }
    return -1;
}

bool EditMask::isComplete(const QString &text) const
{
    return MaskedValue::fromText(*this, text).isComplete();
}

MaskedValue::MaskedValue(const EditMask &mask)
    : m_mask(mask)
    , m_chars(mask.length())
{
}

// Accepts text with or without its literals: for "99/99", both "12/34" and "1234" fill positions
// 0, 1, 3 and 4. Characters that do not fit are dropped without moving on, and so is what is left
// over at the end.
MaskedValue MaskedValue::fromText(const EditMask &mask, const QString &text)
{
    MaskedValue value(mask);
    int index = 0;
    for (const QChar c : text) {
        if (index < mask.length() && mask.isLiteral(index) && mask.position(index).literal == c) {
            ++index;
            continue;
        }
        const int target = mask.nextEditable(index);
        if (target >= mask.length())
            continue;
        // A space steps over a position and leaves it empty. This reads back the gaps that text()
        // writes as spaces.
        if (c == QLatin1Char(' ') || value.fill(target, c))
            index = target + 1;
    }
    return value;
}

// A refused character leaves the position as it was. The case rule is applied here, so stored
// characters already have their final case.
bool MaskedValue::fill(int index, QChar c)
{
    if (!m_mask.accepts(index, c))
        return false;
    m_chars[index] = m_mask.transform(index, c);
    return true;
}

void MaskedValue::clear(int index)
{
    m_chars[index] = QChar();
}

// Clears from up to but not including to, with both ends cut to the mask.
void MaskedValue::clear(int from, int to)
{
    for (int i = qMax(from, 0); i < qMin(to, length()); ++i)
        m_chars[i] = QChar();
}

bool MaskedValue::isEmpty() const
{
    return lastFilled() < 0;
}

// A mask with no required positions is complete even when empty.
bool MaskedValue::isComplete() const
{
    for (int i = 0; i < length(); ++i) {
        if (m_mask.isRequired(i) && !isFilled(i))
            return false;
    }
    return true;
}

int MaskedValue::lastFilled() const
{
    for (int i = length() - 1; i >= 0; --i) {
        if (isFilled(i))
            return i;
    }
    return -1;
}

// Optional positions count here, so a value can be complete and still have an unfilled one.
int MaskedValue::firstUnfilled() const
{
    for (int i = 0; i < length(); ++i) {
        if (!m_mask.isLiteral(i) && !isFilled(i))
            return i;
    }
    return length();
}

// Stops at the last filled position, so "99/99" with 1 and 2 gives "12", without the slash. With
// only positions 0 and 3 filled by 1 and 3 it gives "1 /3", or "1 3" when literals are not saved.
QString MaskedValue::text() const
{
    QString result;
    const int last = lastFilled();
    for (int i = 0; i <= last; ++i) {
        if (m_mask.isLiteral(i)) {
            if (m_mask.savesLiterals())
                result.append(m_mask.position(i).literal);
        } else {
            result.append(isFilled(i) ? m_chars.at(i) : QChar(QLatin1Char(' ')));
        }
    }
    return result;
}

// Has the full length of the mask, unlike text(): gaps show the mask's blank, and literals appear
// whether or not they are saved.
QString MaskedValue::displayText() const
{
    QString result = m_mask.templateText();
    for (int i = 0; i < length(); ++i) {
        if (isFilled(i))
            result[i] = m_chars.at(i);
    }
    return result;
}

} // namespace vcl
