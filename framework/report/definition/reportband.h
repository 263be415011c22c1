#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <vcl/component.h>

class TReportElement;

// A horizontal strip of a report page that is printed as a whole: once on the first page
// (title), at the top and bottom of every page (page header and footer), when a group starts
// and ends (group header and footer, the group given by the header's Expression, a column
// name), for every row (detail), at the end (summary), or instead of everything when the query
// returns no row (no data). A band is never split across pages; a group header marked
// KeepTogether keeps its whole group on one page when the group fits on one.
class TReportBand
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TBandType BandType MEMBER m_bandType)
    Q_PROPERTY(double Height MEMBER m_height)
    Q_PROPERTY(QString Expression MEMBER m_expression)
    Q_PROPERTY(QObject *GroupHeader READ groupHeaderObject WRITE setGroupHeaderObject)
    Q_PROPERTY(bool FrameTop MEMBER m_frameTop)
    Q_PROPERTY(bool FrameBottom MEMBER m_frameBottom)
    Q_PROPERTY(bool Shaded MEMBER m_shaded)
    Q_PROPERTY(bool KeepTogether MEMBER m_keepTogether)
public:
    enum TBandType { rbTitle, rbPageHeader, rbGroupHeader, rbDetail, rbGroupFooter, rbSummary, rbPageFooter, rbNoData };
    Q_ENUM(TBandType)

    explicit TReportBand(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    TBandType bandType() const { return m_bandType; }
    double height() const { return m_height; }
    // The column whose change starts a new group (group headers).
    QString expression() const { return m_expression; }
    // The group a footer closes.
    TReportBand *groupHeader() const;
    bool hasFrameTop() const { return m_frameTop; }
    bool hasFrameBottom() const { return m_frameBottom; }
    bool isShaded() const { return m_shaded; }
    bool keepsTogether() const { return m_keepTogether; }

    void addElement(TReportElement *element) { m_elements.append(element); }
    const QList<TReportElement *> &elements() const { return m_elements; }

    std::optional<ValueProblem> valueProblem() const override;

private:
    QObject *groupHeaderObject() const { return m_groupHeader; }
    void setGroupHeaderObject(QObject *header);

    TBandType m_bandType = rbDetail;
    double m_height = 5;
    QString m_expression;
    QPointer<QObject> m_groupHeader;
    bool m_frameTop = false;
    bool m_frameBottom = false;
    bool m_shaded = false;
    bool m_keepTogether = false;
    QList<TReportElement *> m_elements;
};
