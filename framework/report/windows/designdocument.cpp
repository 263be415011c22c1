/*
 * Edits a report definition as text, with undo, and keeps a parsed report beside it. A visual
 * change goes through edit(), which parses a scratch report, lets a lambda change the text and the
 * scratch objects together, parses the result and only then pushes an undo step. Pushing runs
 * redo(), and that makes the new text current through restoreText() and adopt(). Typed text skips
 * those checks, so the text may hold an error while the last report that parsed stays in place.
 * load() has to come first, and save() writes the user's copy.
 */
#include "designdocument_p.h"

#include "designnames_p.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QUndoStack>
#include <cmath>
#include <report/definition/objectwriter.h>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportlabel.h>
#include <vcl/classregistry.h>
#include <vcl/vclexception.h>

namespace report {

// One change of the text: undo puts the text before it back, redo the text after it. Typing in
// the code tab merges into the step before while it is typing too.
class TextStep : public QUndoCommand
{
public:
    // Building a step changes nothing: QUndoStack::push() calls redo(), and that applies the text
    // after the change.
    TextStep(DesignDocument *document, const QString &description, QString before, QString after, bool typed)
        : QUndoCommand(description)
        , m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_typed(typed)
    {
    }

    // The stack offers a merge only between commands with the same id, and -1 means never. So a
    // visual change stays a step of its own, and typing after it starts a new one.
    int id() const override { return m_typed ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Only a command with the same id gets here, so the cast relies on no other command class
        // using id 1 on this stack.
        const auto *step = static_cast<const TextStep *>(other);
        if (!step->m_typed)
            return false;
        // m_before stays as it is: after typing a, b and c, one undo goes back to the text before
        // the a. The stack does not merge into the step that was saved, so typing after a save
        // starts a new step.
        m_after = step->m_after;
        return true;
    }
    void undo() override { m_document->restoreText(m_before); }
    void redo() override { m_document->restoreText(m_after); }

private:
    DesignDocument *m_document;
    QString m_before;
    QString m_after;
    bool m_typed;
};

namespace {

// Millimetres kept to a ten-thousandth: sums of tenths stay the numbers they look like.
double rounded(double mm)
{
    // For example 0.1 + 0.2 gives 0.30000000000000004, which becomes 3000 and then 0.3 again.
    // Without this, such tails would end up in the definition text.
    return std::round(mm * 10000.0) / 10000.0;
}

TReportElement *elementOf(TReport &report, const QString &name)
{
    // Null both when the name is unknown and when it belongs to something else, such as a band, so
    // the callers need a single test.
    return dynamic_cast<TReportElement *>(report.FindComponent(name));
}

TReportBand *bandOf(TReport &report, const QString &name)
{
    return dynamic_cast<TReportBand *>(report.FindComponent(name));
}

// Sets a property of a report object and writes it into the text; false when nothing changed.
bool change(ObjectText &text, QObject &object, const char *name, const QVariant &value)
{
    // Leaving equal values alone keeps the text as it was, so an edit that ends where it began
    // adds no undo step.
    if (object.property(name) == value)
        return false;
    // The object is set first because writeProperty() is given only the object and the property
    // name, and takes the value from there.
    object.setProperty(name, value);
    return writeProperty(&text, object, QLatin1String(name));
}

std::optional<double> parseNumber(QString text)
{
    text = text.trimmed();
    // 12,5 and 12.5 both give 12.5, but 1.234,5 turns into 1.234.5 and is refused: thousands
    // separators are not understood.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> parseBool(const QString &text)
{
    // Case and outer spaces do not matter. An unknown word gives nullopt and not false, so that
    // checkValue() can refuse it.
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("sim") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("não") || word == QLatin1String("nao")
        || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

QString plainNumber(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'g', 6);
}

const QRegularExpression &identifierPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern;
}

// The value of "Name = value" among an object's lines (the first level only).
std::optional<double> numberIn(const QStringList &lines, const QString &name)
{
    // Exactly two spaces must come before the name, so "  Left = 12.5" counts, while the same line
    // inside a nested object, indented by four, does not. The lines must therefore start with
    // their object header at column zero.
    const QRegularExpression pattern(QStringLiteral("^  %1\\s*=\\s*(\\S+)\\s*$").arg(name));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            return parseNumber(match.captured(1));
    }
    return std::nullopt;
}

} // namespace

QString definitionErrorText(const QString &readerMessage)
{
    return readerMessage;
}

DesignDocument::DesignDocument(ReportLocation location, QObject *parent)
    : QObject(parent)
    , m_location(std::move(location))
    , m_undo(new QUndoStack(this))
{
    // Being modified is nothing but the stack's clean flag, so undoing back to the saved step also
    // makes the document unmodified.
    connect(m_undo, &QUndoStack::cleanChanged, this, &DesignDocument::modifiedChanged);
}

DesignDocument::~DesignDocument() = default;

// Returns an empty string or the message to show. A definition that was read but does not parse is
// still loaded: its text can be corrected in the code tab, and the parse error is what comes back.
QString DesignDocument::load()
{
    m_file = m_location.activeFile();
    m_userCopy = m_location.hasUserCopy();
    if (m_file.isEmpty())
        return QStringLiteral("O relatório %1 não foi encontrado.").arg(m_location.code);
    try {
        m_loaded = DefinitionText::read(m_file);
    } catch (const EDefinitionError &e) {
        return e.Message();
    }
    // The old steps hold texts from before this load, so they are dropped.
    m_undo->clear();
    // adopt() keeps the former report when the text has an error, so without this a broken
    // definition would appear with the report loaded before it.
    m_report.reset();
    // The page's line edits keep the file's own line ends in the text, so that an unchanged
    // definition saves byte for byte.
    QString text = m_loaded.text();
    if (m_loaded.hasCrLf())
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    adopt(text);
    emit changed();
    emit modifiedChanged();
    return m_error;
}

bool DesignDocument::isModified() const
{
    return !m_undo->isClean();
}

// Takes the text whatever it holds, but replaces m_report only when it parses, since fromText()
// throws before the assignment. After an error m_report is therefore older than m_text, and a
// non-empty m_error is the sign of it.
bool DesignDocument::adopt(const QString &text)
{
    m_text = text;
    try {
        m_report = TReport::fromText(text, m_file);
        m_error.clear();
        return true;
    } catch (const EDefinitionError &e) {
        m_error = definitionErrorText(e.Message());
        return false;
    }
}

void DesignDocument::restoreText(const QString &text)
{
    // The same text is parsed again only when there was an error or there is no report yet;
    // otherwise the listeners are spared a signal.
    if (text == m_text && m_error.isEmpty() && m_report)
        return;
    adopt(text);
    emit changed();
}

// Runs one visual change. An empty result means that it was made or that there was nothing to
// change; a message means that the text and the undo steps were left as they were.
QString DesignDocument::edit(const QString &description, const std::function<bool(ObjectText &, TReport &)> &changeText)
{
    // While the text has an error, the report on show belongs to an earlier text, so names and
    // positions taken from it may not fit the current one.
    if (!m_error.isEmpty())
        return QStringLiteral("Corrija antes o erro da definição:\n%1").arg(m_error);
    ObjectText text(m_text);
    if (!text.isIndexed())
        return definitionErrorText(text.indexError());
    std::unique_ptr<TReport> scratch;
    try {
        // The lambda gets its own report, parsed from the same text. It can change the objects
        // freely, and m_report is untouched if the change is given up halfway.
        scratch = TReport::fromText(m_text, m_file);
    } catch (const EDefinitionError &e) {
        return definitionErrorText(e.Message());
    }
    if (!changeText(text, *scratch) || text.text() == m_text)
        return QString();
    const QString after = text.text();
    try {
        // Only the exception matters here, the parsed report is dropped. A change that would make
        // the definition unreadable is refused before it reaches the undo stack.
        TReport::fromText(after, m_file);
    } catch (const EDefinitionError &e) {
        return definitionErrorText(e.Message());
    }
    // m_text is still the old text when the step is built. The push then calls redo() at once,
    // which parses the new text into m_report and emits changed().
    m_undo->push(new TextStep(this, description, m_text, after, false));
    return QString();
}

void DesignDocument::setTypedText(const QString &text)
{
    // Pushing a step discards the steps that could be redone, so setting the text that is already
    // there must not count as typing.
    if (text == m_text)
        return;
    // The text is not checked first, since half-typed code rarely parses. It is accepted and the
    // error is kept in m_error, which blocks edit() and save() until it is corrected.
    m_undo->push(new TextStep(this, QStringLiteral("Edição do código"), m_text, text, true));
}

QSizeF DesignDocument::printableSize() const
{
    // The default QSizeF is -1 by -1, not zero, so a caller without a report gets a negative
    // width.
    if (!m_report)
        return {};
    const QSizeF page = m_report->pageSizeMm();
    // An upright A4 page, 210 by 297 mm, with margins of 10 mm all round leaves 190 by 277.
    return {page.width() - m_report->leftMargin() - m_report->rightMargin(),
            page.height() - m_report->topMargin() - m_report->bottomMargin()};
}

QString DesignDocument::moveElements(const QStringList &names, QPointF delta)
{
    const double width = printableSize().width();
    return edit(QStringLiteral("Mover"), [&](ObjectText &text, TReport &report) {
        bool any = false;
        for (const QString &name : names) {
            TReportElement *element = elementOf(report, name);
            if (!element)
                continue;
            const QRectF rect = element->rect();
            // On 190 mm of printable width, an element 30 wide at 150 moved by 20 stops at 160.
            // The inner qMax keeps the upper bound from falling below zero when the element is
            // wider than the page. Each element is held on its own, and downwards there is no
            // limit.
            const double left = rounded(qBound(0.0, rect.left() + delta.x(), qMax(0.0, width - rect.width())));
            const double top = rounded(qMax(0.0, rect.top() + delta.y()));
            // |= runs change() every time; with || a changed Left would keep Top from being
            // written.
            any |= change(text, *element, "Left", left);
            any |= change(text, *element, "Top", top);
        }
        return any;
    });
}

QString DesignDocument::moveElementToBand(const QString &name, const QString &bandName, double left, double top)
{
    const double width = printableSize().width();
    return edit(QStringLiteral("Mover"), [&](ObjectText &text, TReport &report) {
        TReportElement *element = elementOf(report, name);
        // The object's lines move to the other band first, then the position is written at the new
        // place. The scratch element is still in its old band, which does not matter because only
        // its own properties are used from here on.
        if (!element || !bandOf(report, bandName) || !text.moveObject(name, bandName))
            return false;
        change(text, *element, "Left", rounded(qBound(0.0, left, qMax(0.0, width - element->rect().width()))));
        change(text, *element, "Top", rounded(qMax(0.0, top)));
        return true;
    });
}

QString DesignDocument::setElementRect(const QString &name, const QRectF &rect)
{
    return edit(QStringLiteral("Redimensionar"), [&](ObjectText &text, TReport &report) {
        TReportElement *element = elementOf(report, name);
        if (!element)
            return false;
        // Each number is limited by itself: a rect with left -3 and width 20 gives left 0 and
        // width 20, so the right edge shifts by 3 mm. No side gets smaller than 1 mm.
        bool any = change(text, *element, "Left", rounded(qMax(0.0, rect.left())));
        any |= change(text, *element, "Top", rounded(qMax(0.0, rect.top())));
        any |= change(text, *element, "Width", rounded(qMax(1.0, rect.width())));
        any |= change(text, *element, "Height", rounded(qMax(1.0, rect.height())));
        return any;
    });
}

QString DesignDocument::resizeElements(const QStringList &names, QSizeF delta)
{
    const double width = printableSize().width();
    return edit(QStringLiteral("Redimensionar"), [&](ObjectText &text, TReport &report) {
        bool any = false;
        for (const QString &name : names) {
            TReportElement *element = elementOf(report, name);
            if (!element)
                continue;
            const QRectF rect = element->rect();
            // The width stops at the right margin: at left 150 on 190 mm, an element 30 wide
            // growing by 20 becomes 40, not 50. The qMax keeps the upper bound at 1 or more, as
            // qBound() needs, for an element that starts at the margin or beyond it.
            any |= change(text, *element, "Width",
                          rounded(qBound(1.0, rect.width() + delta.width(), qMax(1.0, width - rect.left()))));
            any |= change(text, *element, "Height", rounded(qMax(1.0, rect.height() + delta.height())));
        }
        return any;
    });
}

QString DesignDocument::alignElements(const QStringList &names, Alignment alignment)
{
    return edit(QStringLiteral("Alinhar"), [&](ObjectText &text, TReport &report) {
        // The first name is the one the others follow; it never changes itself. If it is not an
        // element, nothing is aligned.
        const TReportElement *lead = names.isEmpty() ? nullptr : elementOf(report, names.first());
        if (!lead)
            return false;
        const QRectF to = lead->rect();
        bool any = false;
        for (const QString &name : names.mid(1)) {
            TReportElement *element = elementOf(report, name);
            if (!element)
                continue;
            const QRectF rect = element->rect();
            switch (alignment) {
            case Alignment::Lefts: any |= change(text, *element, "Left", to.left()); break;
            case Alignment::Rights:
                // With the lead's right edge at 100, an element 30 wide goes to 70. One 120 wide
                // would start at -20 and is held at 0, so its right edge does not meet the lead's.
                any |= change(text, *element, "Left", rounded(qMax(0.0, to.right() - rect.width())));
                break;
            case Alignment::Tops: any |= change(text, *element, "Top", to.top()); break;
            case Alignment::Bottoms:
                any |= change(text, *element, "Top", rounded(qMax(0.0, to.bottom() - rect.height())));
                break;
            case Alignment::SameWidth: any |= change(text, *element, "Width", to.width()); break;
            case Alignment::SameHeight: any |= change(text, *element, "Height", to.height()); break;
            }
        }
        return any;
    });
}

QString DesignDocument::setBandHeight(const QString &bandName, double height)
{
    return edit(QStringLiteral("Altura da banda"), [&](ObjectText &text, TReport &report) {
        TReportBand *band = bandOf(report, bandName);
        return band && change(text, *band, "Height", rounded(qMax(1.0, height)));
    });
}

QString DesignDocument::removeObjects(const QStringList &names)
{
    // Only the text is changed. Whether what remains still makes a valid definition is decided by
    // the parse in edit(), which refuses the whole removal if it does not.
    return edit(QStringLiteral("Excluir"), [&](ObjectText &text, TReport &) {
        bool any = false;
        for (const QString &name : names)
            any |= text.removeObject(name);
        return any;
    });
}

QStringList DesignDocument::pasteElements(const QList<QStringList> &objects, const QString &bandName, QPointF offset,
                                          QString *error)
{
    QStringList added;
    const QString why = edit(QStringLiteral("Colar"), [&](ObjectText &text, TReport &report) {
        if (!bandOf(report, bandName))
            return false;
        for (QStringList lines : objects) {
            // Splits the header so that the digits at the end of the name fall off: "object
            // lblTotal12: TReportLabel" gives lblTotal, 12 and TReportLabel. The new name is built
            // on lblTotal, so copies of copies do not pile up digits. Lines without such a header
            // are skipped.
            static const QRegularExpression header(QStringLiteral("^object\\s+(\\w+?)(\\d*)\\s*:\\s*(\\w+)"));
            const QRegularExpressionMatch match = header.match(lines.value(0));
            if (!match.hasMatch())
                continue;
            // Asked for each object in turn, after the earlier ones went into the text, so that
            // two objects with the same stem do not get the same name.
            const QString name = text.freeName(match.captured(1));
            lines[0] = QStringLiteral("object %1: %2").arg(name, match.captured(3));
            const double left = numberIn(lines, QStringLiteral("Left")).value_or(0) + offset.x();
            // Whatever band they came from, they land inside this one.
            const double height = numberIn(lines, QStringLiteral("Height")).value_or(0);
            // In a band 10 mm high, an element 4 mm high that would land at 8 goes to 6. One
            // taller than the band gives a negative top here, which becomes 0 when it is written
            // below.
            const double top = qMin(numberIn(lines, QStringLiteral("Top")).value_or(0) + offset.y(),
                                    bandOf(report, bandName)->height() - height);
            if (!text.insertObject(bandName, lines))
                continue;
            const QStringList order = propertyOrder(&TReportElement::staticMetaObject);
            // The position can be written only after the insertion, because the property is set in
            // the text through the object's new name.
            text.setProperty(name, QStringLiteral("Left"), {ObjectText::number(rounded(qMax(0.0, left)))}, order);
            text.setProperty(name, QStringLiteral("Top"), {ObjectText::number(rounded(qMax(0.0, top)))}, order);
            added.append(name);
        }
        return !added.isEmpty();
    });
    if (error)
        *error = why;
    // The names were collected before the last parse in edit(). If that parse refuses the text,
    // none of these objects exist.
    if (!why.isEmpty())
        added.clear();
    return added;
}

QStringList DesignDocument::addField(const QString &column, const QString &bandName, QPointF at, QString *error)
{
    QStringList added;
    const double width = printableSize().width();
    const QString why = edit(QStringLiteral("Incluir campo"), [&](ObjectText &text, TReport &report) {
        TReportBand *band = bandOf(report, bandName);
        // The column becomes part of the object names below, so it has to be an identifier itself.
        // A refusal here gives an empty list without a message.
        if (!band || !identifierPattern().match(column).hasMatch())
            return false;
        const double fieldWidth = qMin(30.0, width);
        // The field stays inside the page and the band: dropped at 180 by 8 in a band 10 mm high
        // on 190 mm of width, a field of 30 by 4 lands at 160 by 6.
        const double left = rounded(qBound(0.0, at.x(), width - fieldWidth));
        const double height = qMin(4.0, band->height());
        const double top = rounded(qBound(0.0, at.y(), qMax(0.0, band->height() - height)));
        // This object serves only to be written out as text. The report gets its own field when
        // the new text is parsed.
        TReportDBText field;
        field.SetName(text.freeName(QStringLiteral("dbt") + column));
        field.setProperty("Left", left);
        field.setProperty("Top", top);
        field.setProperty("Width", fieldWidth);
        field.setProperty("Height", height);
        field.setProperty("DataField", column);
        text.insertObject(bandName, writeObject(field));
        added.append(field.Name());
        // Only a field in a detail band also gets a column heading. Without a page header the
        // field is still added, alone.
        if (band->bandType() != TReportBand::rbDetail)
            return true;
        // The heading goes on the row of the page header's other headings, its lowest labels.
        TReportBand *header = nullptr;
        for (TReportBand *candidate : report.bands()) {
            if (candidate->bandType() == TReportBand::rbPageHeader) {
                header = candidate;
                break;
            }
        }
        if (!header)
            return true;
        // -1 means that no label was found yet. Labels at tops 2, 8 and 8 give row 8, with the
        // height of the first label found there. A header 12 mm high without labels puts a heading
        // of 5 mm at 7, against its bottom edge.
        double row = -1;
        double rowHeight = qMin(5.0, header->height());
        for (const TReportElement *element : header->elements()) {
            if (dynamic_cast<const TReportLabel *>(element) && element->rect().top() > row) {
                row = element->rect().top();
                rowHeight = element->rect().height();
            }
        }
        if (row < 0)
            row = qMax(0.0, header->height() - rowHeight);
        TReportLabel heading;
        heading.SetName(text.freeName(QStringLiteral("lblCol") + column));
        // The heading takes the field's left and width, so that it stands over its column.
        heading.setProperty("Left", left);
        heading.setProperty("Top", row);
        heading.setProperty("Width", fieldWidth);
        heading.setProperty("Height", rowHeight);
        heading.setProperty("Bold", true);
        heading.setProperty("Caption", column);
        text.insertObject(header->Name(), writeObject(heading));
        added.append(heading.Name());
        return true;
    });
    if (error)
        *error = why;
    if (!why.isEmpty())
        added.clear();
    return added;
}

QString DesignDocument::addElement(const QString &className, const QString &bandName, QString *error)
{
    // Only these classes can be added; another name gives an empty result without a message. The
    // first text of each pair is the stem that freeName() builds the object's name on.
    static const QHash<QString, QPair<QString, QString>> kinds{
        {QStringLiteral("TReportLabel"), {QStringLiteral("lblTexto"), QStringLiteral("Caption")}},
        {QStringLiteral("TReportDBText"), {QStringLiteral("dbtCampo"), QString()}},
        {QStringLiteral("TReportExpr"), {QStringLiteral("expTotal"), QString()}},
        {QStringLiteral("TReportSysData"), {QStringLiteral("sysPagina"), QStringLiteral("Text")}},
        {QStringLiteral("TReportParamText"), {QStringLiteral("ptxParametros"), QStringLiteral("Text")}},
    };
    QString added;
    const QString why = edit(QStringLiteral("Incluir elemento"), [&](ObjectText &text, TReport &report) {
        TReportBand *band = bandOf(report, bandName);
        if (!band || !kinds.contains(className))
            return false;
        // Created without an owner, so the unique_ptr alone deletes it once its text has been
        // written.
        std::unique_ptr<TComponent> element(ClassRegistry::create(className, nullptr));
        QObject *object = element->object();
        element->SetName(text.freeName(kinds.value(className).first));
        object->setProperty("Left", 0.0);
        object->setProperty("Top", 0.0);
        // The new element starts in the band's top left corner and is no larger than the band: in
        // one 3 mm high it gets 3 mm, not 4.
        object->setProperty("Width", qMin(30.0, printableSize().width()));
        object->setProperty("Height", qMin(4.0, band->height()));
        if (className == QLatin1String("TReportLabel"))
            object->setProperty("Caption", QStringLiteral("Texto"));
        else if (className == QLatin1String("TReportSysData"))
            object->setProperty("Text", QStringLiteral("Página {page} de {pages}"));
        else if (className == QLatin1String("TReportParamText"))
            object->setProperty("Text", QStringLiteral("{P_CDEMPRESA}"));
        if (!text.insertObject(bandName, writeObject(*object)))
            return false;
        added = element->Name();
        return true;
    });
    if (error)
        *error = why;
    return why.isEmpty() ? added : QString();
}

QString DesignDocument::addBand(int bandType, const QString &column, QString *error)
{
    QString added;
    const QString why = edit(QStringLiteral("Incluir banda"), [&](ObjectText &text, TReport &report) {
        TReportBand band;
        // Indexed by the band type, so the order must follow the values of the band type enum. The
        // size of the list is also the limit for the types accepted below.
        static const char *const names[] = {"bndTitulo",      "bndCabecalho", "bndGrupo",  "bndDetalhe",
                                            "bndRodapeGrupo", "bndResumo",    "bndRodape", "bndSemDados"};
        if (bandType < 0 || bandType >= int(std::size(names)))
            return false;
        band.SetName(text.freeName(QLatin1String(names[bandType])));
        band.setProperty("BandType", bandType);
        band.setProperty("Height", 5.0);
        QString before;
        TReportBand *lastHeader = nullptr;
        for (TReportBand *existing : report.bands()) {
            if (existing->bandType() == TReportBand::rbGroupHeader)
                lastHeader = existing;
            // Finds the first band of a later type, and the new one goes in before it. With bands
            // of types 0, 1, 3 and 6, a new 3 lands between the old 3 and the 6. With no later
            // type the name stays empty.
            if (before.isEmpty() && existing->bandType() > bandType)
                before = existing->Name();
        }
        if (bandType == TReportBand::rbGroupHeader)
            band.setProperty("Expression", column);
        // A new footer is tied to the last group header in the list; without any header it is
        // written with no reference.
        if (bandType == TReportBand::rbGroupFooter && lastHeader)
            band.setProperty("GroupHeader", QVariant::fromValue<QObject *>(lastHeader));
        if (!text.insertObject(report.Name(), writeObject(band), before))
            return false;
        added = band.Name();
        return true;
    });
    if (error)
        *error = why;
    return why.isEmpty() ? added : QString();
}

// Checks a value as typed for the selected objects and converts it to what setProperty() applies.
// Returns the message to show, or an empty string, and *converted is set only in the second case.
// The property and its type come from the first object alone, while the right margin is checked
// for each element.
QString DesignDocument::checkValue(const QStringList &objects, const QString &name, const QString &value,
                                   QVariant *converted) const
{
    if (!m_report)
        return QStringLiteral("A definição não foi carregada.");
    const QObject *first
        = m_report->FindComponent(objects.value(0)) ? m_report->FindComponent(objects.value(0))->object() : nullptr;
    if (!first && objects.value(0) == m_report->Name())
        first = m_report.get();
    if (!first)
        return QStringLiteral("Selecione um elemento.");
    const QString label = propertyLabel(name);
    if (name == QLatin1String("Name")) {
        const QString newName = value.trimmed();
        if (!identifierPattern().match(newName).hasMatch())
            return QStringLiteral("'%1' não serve de nome: use letras, algarismos e '_', começando por uma letra.")
                .arg(newName);
        // A name that differs from the object's own only in case is let through, so lblTotal can
        // become LblTotal.
        if (m_report->FindComponent(newName) && newName.compare(objects.value(0), Qt::CaseInsensitive) != 0)
            return QStringLiteral("Já existe um elemento chamado '%1'.").arg(newName);
        *converted = newName;
        return QString();
    }
    const int index = first->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return QStringLiteral("'%1' não tem a propriedade %2.").arg(objects.value(0), name);
    const QMetaProperty property = first->metaObject()->property(index);
    if (property.isEnumType()) {
        for (const auto &[key, text] : enumChoices(property)) {
            // Both the key in the definition and the text on show are accepted, and either way the
            // result is the enum's number.
            if (value.trimmed().compare(key, Qt::CaseInsensitive) == 0
                || value.trimmed().compare(text, Qt::CaseInsensitive) == 0) {
                *converted = property.enumerator().keyToValue(key.toLatin1().constData());
                return QString();
            }
        }
        QStringList texts;
        for (const auto &choice : enumChoices(property))
            texts.append(choice.second);
        return QStringLiteral("%1: '%2' não é uma opção; escolha %3.")
            .arg(label, value, texts.join(QStringLiteral(", ")));
    }
    switch (property.metaType().id()) {
    case QMetaType::Bool: {
        const std::optional<bool> flag = parseBool(value);
        if (!flag)
            return QStringLiteral("%1: informe Sim ou Não.").arg(label);
        *converted = *flag;
        return QString();
    }
    case QMetaType::Double: {
        const std::optional<double> number = parseNumber(value);
        if (!number)
            return QStringLiteral("%1: '%2' não é um número; informe, por exemplo, 12,5.").arg(label, value.trimmed());
        const double mm = *number;
        const QSizeF printable = printableSize();
        const bool isReport = first == m_report.get();
        const bool isBand = qobject_cast<const TReportBand *>(first) != nullptr;
        if (name == QLatin1String("FontSize")) {
            // For a band or an element 0 stands for the report's own size, so 0 passes but 2 does
            // not. The report has nothing to fall back on and needs at least 4.
            if (mm < (isReport ? 4 : 0) || mm > 72 || (!isReport && mm > 0 && mm < 4))
                return QStringLiteral("%1: use de 4 a 72 pontos%2.")
                    .arg(label, isReport ? QString() : QStringLiteral(" (0: o tamanho do relatório)"));
        } else if (isReport) {
            if (mm < 0)
                return QStringLiteral("%1: a margem não pode ser negativa.").arg(label);
            QSizeF page = m_report->pageSizeMm();
            // The old margin is given back before the new one is taken off. On 210 mm with margins
            // of 10 and 10, a left margin of 175 leaves 190 + 10 - 175 = 25 and passes, while 185
            // leaves 15 and is refused. Only the direction of the margin being changed counts.
            const double horizontal = page.width() - m_report->leftMargin() - m_report->rightMargin()
                + first->property(name.toLatin1().constData()).toDouble() - mm;
            const double vertical = page.height() - m_report->topMargin() - m_report->bottomMargin()
                + first->property(name.toLatin1().constData()).toDouble() - mm;
            const bool across = name == QLatin1String("LeftMargin") || name == QLatin1String("RightMargin");
            if ((across ? horizontal : vertical) < 20)
                return QStringLiteral("%1: as margens deixariam menos de 20 mm de papel para o relatório.").arg(label);
        } else if (isBand) {
            if (mm <= 0 || mm > printable.height())
                return QStringLiteral("%1: a altura da banda vai de 1 a %2 mm.")
                    .arg(label, plainNumber(printable.height()));
        } else {
            const bool size = name == QLatin1String("Width") || name == QLatin1String("Height");
            if (size && mm <= 0)
                return QStringLiteral("%1: o tamanho deve ser maior que zero.").arg(label);
            if (!size && mm < 0)
                return QStringLiteral("%1: a posição não pode ser negativa.").arg(label);
            for (const QString &object : objects) {
                const auto *element = dynamic_cast<const TReportElement *>(m_report->FindComponent(object));
                if (!element)
                    continue;
                // The new value is tried with the other measure each element already has: Left 170
                // with a width of 30 ends at 200 and is refused on 190 mm. The slack of 0.0001 is
                // the rounding step of rounded(), so an element that ends exactly at the margin is
                // not refused for a binary fraction.
                const double left = name == QLatin1String("Left") ? mm : element->rect().left();
                const double width = name == QLatin1String("Width") ? mm : element->rect().width();
                if (left + width > printable.width() + 0.0001)
                    return QStringLiteral(
                               "%1: o elemento %2 passaria da margem direita (a página tem %3 mm de largura útil).")
                        .arg(label, object, plainNumber(printable.width()));
            }
        }
        *converted = rounded(mm);
        return QString();
    }
    case QMetaType::QString:
        // These two must be identifiers, or empty to clear them. They are stored trimmed and in
        // capitals, so " total " becomes TOTAL; other texts are kept exactly as typed, spaces
        // included.
        if ((name == QLatin1String("DataField") || name == QLatin1String("Expression")) && !value.trimmed().isEmpty()
            && !identifierPattern().match(value.trimmed()).hasMatch())
            return QStringLiteral("%1: '%2' não é um nome de coluna.").arg(label, value.trimmed());
        *converted = name == QLatin1String("DataField") || name == QLatin1String("Expression")
            ? value.trimmed().toUpper()
            : value;
        return QString();
    default: break;
    }
    // The result is the name, not a pointer: the objects in m_report are not those of the scratch
    // report that the edit works on, so setProperty() looks the name up again there. An empty name
    // clears the reference.
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        const TComponent *target = m_report->FindComponent(value.trimmed());
        if (!value.trimmed().isEmpty() && !target)
            return QStringLiteral("%1: não há elemento chamado '%2'.").arg(label, value.trimmed());
        *converted = value.trimmed();
        return QString();
    }
    return QStringLiteral("%1 não se altera por aqui.").arg(label);
}

QString DesignDocument::setProperty(const QStringList &objects, const QString &name, const QString &value)
{
    QVariant converted;
    const QString refused = checkValue(objects, name, value, &converted);
    if (!refused.isEmpty())
        return refused;
    return edit(propertyLabel(name), [&](ObjectText &text, TReport &report) {
        bool any = false;
        for (const QString &objectName : objects) {
            TComponent *component = objectName == report.Name() ? &report : report.FindComponent(objectName);
            if (!component)
                continue;
            QObject *object = component->object();
            if (name == QLatin1String("Name")) {
                const QString newName = converted.toString();
                if (newName == component->Name() || !text.renameObject(component->Name(), newName))
                    continue;
                // The old name has to be kept before SetName() replaces it, since LookupQuery
                // fields are found by it below.
                const QString oldName = component->Name();
                component->SetName(newName);
                // References follow the new name: the report's DataSet, a footer's GroupHeader,
                // a field's LookupQuery.
                for (int i = 0; i < report.ComponentCount(); ++i) {
                    QObject *other = report.Components(i)->object();
                    if (other->property("LookupQuery").toString() == oldName)
                        change(text, *other, "LookupQuery", newName);
                    // This property holds a pointer, which still points to the renamed object.
                    // change() would see no difference and skip it, so the line is written
                    // directly; LookupQuery holds the name as text and needs a new value.
                    if (other->property("GroupHeader").value<QObject *>() == object)
                        writeProperty(&text, *other, QStringLiteral("GroupHeader"));
                }
                if (report.property("DataSet").value<QObject *>() == object)
                    writeProperty(&text, report, QStringLiteral("DataSet"));
                any = true;
                continue;
            }
            const QByteArray property = name.toLatin1();
            // checkValue() looked only at the first object's properties, so others in a mixed
            // selection may lack this one. They are passed over.
            if (object->metaObject()->indexOfProperty(property.constData()) < 0)
                continue;
            if (object->metaObject()
                    ->property(object->metaObject()->indexOfProperty(property.constData()))
                    .metaType()
                    .flags()
                & QMetaType::PointerToQObject) {
                // Looked up in the scratch report, whose objects are the ones being changed. An
                // empty name finds nothing to refer to, and the null reference clears the
                // property.
                TComponent *target = report.FindComponent(converted.toString());
                const QVariant reference = QVariant::fromValue<QObject *>(target ? target->object() : nullptr);
                if (object->property(property.constData()) == reference)
                    continue;
                object->setProperty(property.constData(), reference);
                any |= writeProperty(&text, *object, name);
                continue;
            }
            any |= change(text, *object, property.constData(), converted);
        }
        return any;
    });
}

QString DesignDocument::setQueryText(const QString &queryName, const QString &dialect, const QString &text)
{
    return edit(QStringLiteral("Consulta"), [&](ObjectText &objectText, TReport &report) {
        TComponent *query = report.FindComponent(queryName);
        if (!query || query->object()->metaObject()->indexOfProperty(dialect.toLatin1().constData()) < 0)
            return false;
        QStringList lines = text.split(QLatin1Char('\n'));
        // A newline at the end of the edited text is no change: "SELECT 1" followed by a line
        // break splits into two lines, and the empty one is dropped before the comparison.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (lines == query->object()->property(dialect.toLatin1().constData()).toStringList())
            return false;
        // An emptied dialect disappears from the definition, while an emptied SQL stays there as
        // an empty list. dialect is the name of the query's property.
        if (lines.isEmpty() && dialect != QLatin1String("SQL"))
            return objectText.removeProperty(queryName, dialect);
        query->object()->setProperty(dialect.toLatin1().constData(), lines);
        return writeProperty(&objectText, *query->object(), dialect);
    });
}

QString DesignDocument::save()
{
    if (!m_error.isEmpty())
        return QStringLiteral("A definição não foi salva porque tem erro:\n%1").arg(m_error);
    QByteArray bytes;
    try {
        QString text = m_text;
        // load() put the file's CRLF line ends into the text; encode() gets plain line feeds in
        // both cases.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Written back in the encoding and line ends the file was read with.
        bytes = m_loaded.encode(text, m_file);
    } catch (const EDefinitionError &e) {
        return QStringLiteral("A definição não foi salva: %1").arg(e.Message());
    }
    const QString why = m_location.writeUserCopy(bytes);
    if (!why.isEmpty())
        return why;
    // Only a successful write moves the document to the user's copy. After a failure the file
    // name, the undo steps and the modified flag are as before.
    m_file = m_location.userFile;
    m_userCopy = true;
    // Messages name the file the text now lives in.
    adopt(m_text);
    // The steps are kept, so a change can be undone after saving, and the document then counts as
    // modified again.
    m_undo->setClean();
    emit saved(m_file);
    emit changed();
    // setClean() signals only when the flag changes, so saving an unmodified document would
    // otherwise go unannounced.
    emit modifiedChanged();
    return QString();
}

QString DesignDocument::restoreOriginal()
{
    // Checked before anything is removed: without a shipped definition, deleting the user's copy
    // would leave the report with none.
    if (!m_location.hasShipped())
        return QStringLiteral("O relatório %1 não tem uma definição original a restaurar.").arg(m_location.code);
    const QString why = m_location.removeUserCopy();
    if (!why.isEmpty())
        return why;
    // Loading again picks the active file anew and clears the undo steps, so the edits of the
    // removed copy cannot be brought back by undo.
    return load();
}

} // namespace report
