#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <memory>
#include <vcl/component.h>

class TReportBand;
class TReportQuery;

// A report definition: the page (A4 by default, margins in millimetres, the font), its bands
// in the order they were defined, and its queries, read from a `.rep` file of object text.
// Author and Subject say what a document file of it records as its author and subject, with
// {P_NAME} for a parameter and {QUERY.COLUMN} for a lookup query's column.
class TReport
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER m_title)
    Q_PROPERTY(QString Author MEMBER m_author)
    Q_PROPERTY(QString Subject MEMBER m_subject)
    Q_PROPERTY(TPaperSize PaperSize MEMBER m_paperSize)
    Q_PROPERTY(TOrientation Orientation MEMBER m_orientation)
    Q_PROPERTY(double LeftMargin MEMBER m_leftMargin)
    Q_PROPERTY(double TopMargin MEMBER m_topMargin)
    Q_PROPERTY(double RightMargin MEMBER m_rightMargin)
    Q_PROPERTY(double BottomMargin MEMBER m_bottomMargin)
    Q_PROPERTY(QString FontName MEMBER m_fontName)
    Q_PROPERTY(double FontSize MEMBER m_fontSize)
    Q_PROPERTY(QObject *DataSet READ dataSetObject WRITE setDataSetObject)
public:
    enum TPaperSize { psA4, psLetter, psLegal };
    Q_ENUM(TPaperSize)
    enum TOrientation { poPortrait, poLandscape };
    Q_ENUM(TOrientation)

    explicit TReport(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    // Reads a definition file. A definition that does not load raises EDefinitionError naming
    // the file, the line and the element; nothing of it is kept.
    static std::unique_ptr<TReport> load(const QString &path);
    // The same from text, named definitionName in messages.
    static std::unique_ptr<TReport> fromText(const QString &text, const QString &definitionName);

    QString title() const { return m_title; }
    QString author() const { return m_author; }
    QString subject() const { return m_subject; }
    TPaperSize paperSize() const { return m_paperSize; }
    TOrientation orientation() const { return m_orientation; }
    // The page in millimetres, oriented.
    QSizeF pageSizeMm() const;
    double leftMargin() const { return m_leftMargin; }
    double topMargin() const { return m_topMargin; }
    double rightMargin() const { return m_rightMargin; }
    double bottomMargin() const { return m_bottomMargin; }
    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }

    // The main query; null when the definition names none.
    TReportQuery *dataSet() const;
    QList<TReportQuery *> queries() const;
    QList<TReportBand *> bands() const;
    // The page inside the margins, in millimetres.
    QSizeF printableSizeMm() const;

    std::optional<ValueProblem> valueProblem() const override;

private:
    QObject *dataSetObject() const { return m_dataSet; }
    void setDataSetObject(QObject *query);
    void check() const;

    QString m_title;
    QString m_author;
    QString m_subject;
    TPaperSize m_paperSize = psA4;
    TOrientation m_orientation = poPortrait;
    double m_leftMargin = 10, m_topMargin = 10, m_rightMargin = 10, m_bottomMargin = 10;
    QString m_fontName = QStringLiteral("Liberation Sans");
    double m_fontSize = 8;
    QPointer<QObject> m_dataSet;
};
