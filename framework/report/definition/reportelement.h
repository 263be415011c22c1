#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <vcl/component.h>

class TReportBand;

// What a band shows: a piece of text at a place of the band, in millimetres from the band's
// top-left corner. Subclasses hold what the text is made of; the engine makes the text of each
// kind for the row and page it stands on (report::elementText).
class TReportElement
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(double Left MEMBER m_left)
    Q_PROPERTY(double Top MEMBER m_top)
    Q_PROPERTY(double Width MEMBER m_width)
    Q_PROPERTY(double Height MEMBER m_height)
    Q_PROPERTY(TAlignment Alignment MEMBER m_alignment)
    Q_PROPERTY(bool Bold MEMBER m_bold)
    Q_PROPERTY(bool Italic MEMBER m_italic)
    Q_PROPERTY(double FontSize MEMBER m_fontSize)
    Q_PROPERTY(bool WordWrap MEMBER m_wordWrap)
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TReportElement(TComponent *owner = nullptr);
    QObject *object() override { return this; }
    void SetParentComponent(TComponent *parent) override;

    // A short description for the designer's outline ("Texto 'Conta'", "Campo CDCONTCTBL").
    virtual QString describe() const = 0;

    QRectF rect() const { return {m_left, m_top, m_width, m_height}; }
    TAlignment alignment() const { return m_alignment; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    // 0: the report's size.
    double fontSize() const { return m_fontSize; }
    bool wordWrap() const { return m_wordWrap; }
    TReportBand *band() const;

    std::optional<ValueProblem> valueProblem() const override;

private:
    double m_left = 0, m_top = 0, m_width = 30, m_height = 4;
    TAlignment m_alignment = taLeftJustify;
    bool m_bold = false;
    bool m_italic = false;
    double m_fontSize = 0;
    bool m_wordWrap = false;
    QPointer<QObject> m_band;
};
