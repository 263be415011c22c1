#pragma once

#include <QChar>
#include <QString>
#include <QVector>

namespace vcl {

// An edit mask in the screens' "mask;save-literals;blank" form, expanded to one entry per
// character of the box. Pure logic so the widget and validation share the same rules.
class EditMask
{
public:
    enum class Kind {
        Literal,
        Digit,                // 0
        OptionalDigit,        // 9
        DigitOrSign,          // #
        Letter,               // L
        OptionalLetter,       // l
        AlphaNumeric,         // A
        OptionalAlphaNumeric, // a
        AnyChar,              // C
        OptionalAnyChar,      // c
    };
    enum class CaseRule { Keep, Upper, Lower };

    struct Position
    {
        Kind kind = Kind::Literal;
        QChar literal; // only for Kind::Literal
        CaseRule caseRule = CaseRule::Keep;
    };

    EditMask() = default;
    static EditMask parse(const QString &source);

    // True when the mask has no positions (an empty text, or only '!' and field separators).
    bool isNull() const { return m_positions.isEmpty(); }
    QString source() const { return m_source; }

    int length() const { return int(m_positions.size()); }
    const Position &position(int index) const { return m_positions.at(index); }
    bool isLiteral(int index) const { return m_positions.at(index).kind == Kind::Literal; }
    bool isRequired(int index) const;
    bool savesLiterals() const { return m_savesLiterals; }
    QChar blank() const { return m_blank; }

    QString templateText() const;

    // A space never fills a position: it stands for "left blank" in texts.
    bool accepts(int index, QChar c) const;
    QChar transform(int index, QChar c) const;

    // First editable index >= from, or length() when there is none.
    int nextEditable(int from) const;
    // Last editable index < before, or -1 when there is none.
    int previousEditable(int before) const;

    bool isComplete(const QString &text) const;

private:
    QString m_source;
    QVector<Position> m_positions;
    bool m_savesLiterals = true;
    QChar m_blank = QLatin1Char('_');
};

// What has been filled into each position of a mask; literal positions are never filled.
class MaskedValue
{
public:
    MaskedValue() = default;
    explicit MaskedValue(const EditMask &mask);
    // Fills from the start: a matching literal is consumed, otherwise the next editable
    // position takes the character if it fits (a space leaves it blank); misfits are dropped.
    static MaskedValue fromText(const EditMask &mask, const QString &text);

    const EditMask &mask() const { return m_mask; }
    int length() const { return m_mask.length(); }
    bool isFilled(int index) const { return !m_chars.at(index).isNull(); }
    QChar at(int index) const { return m_chars.at(index); }

    // Stores the case-transformed character; false (and no change) when the mask refuses it.
    bool fill(int index, QChar c);
    void clear(int index);
    void clear(int from, int to); // [from, to)

    bool isEmpty() const;
    bool isComplete() const;
    int lastFilled() const;    // -1 when nothing is filled
    int firstUnfilled() const; // length() when every editable position is filled

    // Typed characters up to the last filled one (blanks before it as spaces), with the
    // literals when the mask saves them.
    QString text() const;
    // The template with the filled characters in place.
    QString displayText() const;

    bool operator==(const MaskedValue &other) const
    {
        return m_mask.source() == other.m_mask.source() && m_chars == other.m_chars;
    }

private:
    EditMask m_mask;
    QVector<QChar> m_chars;
};

} // namespace vcl
