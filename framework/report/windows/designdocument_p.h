#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>
#include <report/definition/definitiontext.h>
#include <report/definition/objecttext.h>
#include <report/definition/reportlocation.h>

class QUndoStack;
class TReport;

namespace report {

// The definition the designer edits. Its text is what counts: every change of the page or of
// the panel rewrites only the lines of what changed, and the text must load as a definition
// before the change is taken; the report read from it is what the page and the preview show.
// Every change is one step on the undo stack. The text may be left broken only by typing it
// (the code tab): the last report that loaded stays, and the error says why.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignDocument(ReportLocation location, QObject *parent = nullptr);
    ~DesignDocument() override;

    // Reads the user's copy, else the shipped definition; the reason when neither loads.
    QString load();

    const ReportLocation &location() const { return m_location; }
    // The file the text was read from, and whether it is the user's copy.
    QString file() const { return m_file; }
    bool isUserCopy() const { return m_userCopy; }

    QString text() const { return m_text; }
    // The report the last text that loaded makes; null before the first load.
    std::shared_ptr<const TReport> report() const { return m_report; }
    // Why the text does not load (the reader's message with its line); empty when it does.
    QString error() const { return m_error; }
    bool isModified() const;
    QUndoStack *undoStack() const { return m_undo; }

    // One change, as a step that undo takes back: change edits the text (through the report
    // read afresh from it, which it may change too) and returns false when it changed nothing.
    // The new text must load; else nothing changes and the reader's message is returned.
    QString edit(const QString &description, const std::function<bool(ObjectText &, TReport &)> &change);
    // The text as the user typed it (the code tab): a step of its own, merged with the typing
    // before it; the page follows when it loads.
    void setTypedText(const QString &text);

    // Edits the page makes. Elements and bands go by name; sizes in millimetres.
    QString moveElements(const QStringList &names, QPointF delta);
    // Moves an element into another band, at top within it.
    QString moveElementToBand(const QString &name, const QString &band, double left, double top);
    QString setElementRect(const QString &name, const QRectF &rect);
    // Makes each element wider and taller by delta (one step for all).
    QString resizeElements(const QStringList &names, QSizeF delta);
    QString setBandHeight(const QString &band, double height);
    // Lines the elements up with the first of them, or gives them its width or height.
    enum class Alignment { Lefts, Rights, Tops, Bottoms, SameWidth, SameHeight };
    QString alignElements(const QStringList &names, Alignment alignment);
    QString removeObjects(const QStringList &names);
    // Adds elements from their object text (a copy), placed in band from offset on, each with a
    // name of its own. The names given to them.
    QStringList pasteElements(const QList<QStringList> &objects, const QString &band, QPointF offset, QString *error);
    // A field of the column in band at left/top; on a detail band also its heading in the
    // page header. The names of the elements added.
    QStringList addField(const QString &column, const QString &band, QPointF at, QString *error);
    // A new element of the class (TReportLabel, TReportDBText, TReportExpr, TReportSysData,
    // TReportParamText) at the top-left corner of band; its name.
    QString addElement(const QString &className, const QString &band, QString *error);
    // A new band of the type, among the bands of its kind in the order they print; a group
    // takes column as its column, a group footer closes the last group. Its name.
    QString addBand(int bandType, const QString &column, QString *error);

    // Sets property name of every one of objects to value, read as the user types it
    // (decimal comma or point, an enumeration by its name or its Portuguese text). A value the
    // engine would refuse is refused with the reason in Portuguese.
    QString setProperty(const QStringList &objects, const QString &name, const QString &value);

    // The text of one dialect of a query (property SQL, SQL_IB, ...); an empty dialect text is
    // left out, so that the query runs SQL there.
    QString setQueryText(const QString &query, const QString &dialect, const QString &text);

    // Writes the text as the user's copy (the shipped one is never written). The reason when
    // it was refused (a text that does not load) or could not be written.
    QString save();
    // Takes the user's copy away and reads the shipped definition again.
    QString restoreOriginal();

    // The size of the page the elements may use (paper less margins), in millimetres.
    QSizeF printableSize() const;

signals:
    // The text (and with it, when it loads, the report) changed.
    void changed();
    void modifiedChanged();
    void saved(const QString &file);

private:
    friend class TextStep;
    // Undo and redo set the text back.
    void restoreText(const QString &text);
    // Reads text; on success it becomes the report.
    bool adopt(const QString &text);
    QString checkValue(const QStringList &objects, const QString &name, const QString &value,
                       QVariant *converted) const;

    ReportLocation m_location;
    QString m_file;
    bool m_userCopy = false;
    QString m_text;
    std::shared_ptr<const TReport> m_report;
    QString m_error;
    DefinitionText m_loaded; // how the file was read: its encoding, line ends, byte-order mark
    QUndoStack *m_undo;
};

// The reader's message as the designer shows it: in Portuguese, naming the file and the line.
QString definitionErrorText(const QString &readerMessage);

} // namespace report
