/*
 * Keeps a label's size and caption matched. With AutoSize the label takes its caption's size;
 * otherwise fitCaption() condenses the font towards the available width. Nothing is measured while
 * the definition loads: Loaded() does it once, and later caption, font and size changes fit a
 * fixed-width label again.
 */
#include "label.h"

#include "classregistry.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScopedValueRollback>

VCL_REGISTER_CLASS(TLabel)

TLabel::TLabel(TComponent *owner)
    : TControl(owner)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    if (isLoading())
        return; // measured once the definition has set the font too
    if (m_autoSize)
        adjustSize();
    fitCaption();
}

void TLabel::Loaded()
{
    TControl::Loaded();
    if (m_autoSize)
        adjustSize();
    fitCaption();
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitCaption();
}

void TLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitCaption();
}

void TLabel::fitCaption()
{
    if (isLoading() || m_fitting || m_autoSize || wordWrap() || text().isEmpty())
        return;
    // The setFont() below raises a FontChange event that leads back here; the flag stops that
    // recursion.
    const QScopedValueRollback fitting(m_fitting, true);
    QFont f = font();
    // Starting from the natural stretch lets a label that has grown wider lose its earlier
    // condensing.
    f.setStretch(QFont::AnyStretch);
    const int needed = captionWidth(f);
    const int available = contentsRect().width();
    // A caption of 200 in a width of 150 gets stretch 75; one of 400 would get 37 and is held at
    // 60, so it still overflows.
    if (needed > available && available > 0)
        f.setStretch(qMax(60, available * 100 / needed));
    if (f != font())
        setFont(f);
}

int TLabel::captionWidth(const QFont &font)
{
    if (m_measuredWidth < 0 || m_measuredText != text() || m_measuredFont != font) {
        m_measuredText = text();
        m_measuredFont = font;
        m_measuredWidth = QFontMetrics(font).horizontalAdvance(m_measuredText);
    }
    return m_measuredWidth;
}

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_autoSize && !isLoading())
        adjustSize();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
        : alignment == taCenter                                  ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
}
