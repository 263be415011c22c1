#pragma once

#include "control.h"

#include <QLabel>

class TLabel
    : public QLabel
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Transparent MEMBER m_transparent)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_CLASSINFO("event:OnClick", "QObject*")
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TLabel(TComponent *owner);
    QWidget *widget() override { return this; }

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    void Loaded() override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A fixed-width label whose caption is wider than the label in this desktop's substitute
    // face is drawn slightly condensed rather than clipped.
    void fitCaption();
    // The width of the caption in the label's face at its natural stretch, measured again only
    // when the caption or the face changes (a label is fitted on each resize and font change).
    int captionWidth(const QFont &font);

    QString m_measuredText;
    QFont m_measuredFont;
    int m_measuredWidth = -1;
    bool m_autoSize = true;
    bool m_fitting = false;
    bool m_transparent = false;
    TAlignment m_alignment = taLeftJustify;
};
