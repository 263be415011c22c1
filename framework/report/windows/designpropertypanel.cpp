/*
 * Shows the properties of the selected report objects in editors and passes what the user enters
 * to the document. A new selection leads to rebuild, which makes new editors when the first
 * target's class differs from the one they were made for and otherwise just refreshes their
 * values. An edit runs through commit to DesignDocument::setProperty, and the document's changed
 * signal brings the panel back to rebuild. Values are read from the object through Qt's property
 * system, so a property is known here by its name alone.
 */
#include "designpropertypanel_p.h"

#include "designdocument_p.h"
#include "designnames_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportelement.h>
#include <report/engine/reportformat.h>

namespace report {

namespace {

// The order properties come in, by what they are; a class shows those it has.
const QStringList &elementProperties()
{
    // A name listed here that the class does not declare is dropped silently by shownProperties,
    // so the spelling has to match the declared property exactly.
    static const QStringList names{
        QStringLiteral("Name"),          QStringLiteral("Caption"),       QStringLiteral("Text"),
        QStringLiteral("DataField"),     QStringLiteral("DisplayFormat"), QStringLiteral("LookupQuery"),
        QStringLiteral("ExportHeading"), QStringLiteral("Function"),      QStringLiteral("Scope"),
        QStringLiteral("TrimTrailing"),  QStringLiteral("Left"),          QStringLiteral("Top"),
        QStringLiteral("Width"),         QStringLiteral("Height"),        QStringLiteral("FontSize"),
        QStringLiteral("Bold"),          QStringLiteral("Italic"),        QStringLiteral("Alignment"),
        QStringLiteral("WordWrap")};
    return names;
}

const QStringList &bandProperties()
{
    static const QStringList names{
        QStringLiteral("Name"),       QStringLiteral("BandType"),    QStringLiteral("Height"),
        QStringLiteral("Expression"), QStringLiteral("GroupHeader"), QStringLiteral("KeepTogether"),
        QStringLiteral("FrameTop"),   QStringLiteral("FrameBottom"), QStringLiteral("Shaded")};
    return names;
}

const QStringList &reportProperties()
{
    static const QStringList names{
        QStringLiteral("Title"),        QStringLiteral("PaperSize"), QStringLiteral("Orientation"),
        QStringLiteral("LeftMargin"),   QStringLiteral("TopMargin"), QStringLiteral("RightMargin"),
        QStringLiteral("BottomMargin"), QStringLiteral("FontName"),  QStringLiteral("FontSize")};
    return names;
}

// Gives an invalid property when the class has none of that name (index -1), which is why
// displayed and makeEditor test for "Name" before they rely on the result.
QMetaProperty metaProperty(const QObject &object, const QString &name)
{
    return object.metaObject()->property(object.metaObject()->indexOfProperty(name.toLatin1().constData()));
}

// A sample of what a display format makes: a date for date formats, else amounts.
QString formatSample(const QString &format)
{
    // Two of these letters in a row mark a date, as in dd/mm/yyyy or hh:nn. A # or 0 overrules
    // that: "0.00 mm" matches on mm but is still sampled as an amount.
    static const QRegularExpression dateParts(QStringLiteral("[dmyhn]{2}"), QRegularExpression::CaseInsensitiveOption);
    if (format.contains(dateParts) && !format.contains(QLatin1Char('#')) && !format.contains(QLatin1Char('0')))
        return formatValue(QDateTime(QDate(2026, 1, 31), QTime(13, 45, 10)), format);
    // One amount of each sign and a zero, so a format that treats them apart shows it. The three
    // go through a single arg call, which does not search inserted text for place markers, so a %
    // in a result stays as it is.
    const QString positive = formatValue(1234567.891, format);
    const QString negative = formatValue(-1234.5, format);
    const QString zero = formatValue(0.0, format);
    return QStringLiteral("%1  |  %2  |  %3")
        .arg(positive, negative, zero.isEmpty() ? QStringLiteral("(vazio)") : zero);
}

} // namespace

DesignPropertyPanel::DesignPropertyPanel(DesignDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_heading(new QLabel(this))
    , m_form(nullptr)
    , m_fields(nullptr)
{
    setObjectName(QStringLiteral("panProperties"));
    m_heading->setObjectName(QStringLiteral("lblSelection"));
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_heading);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    m_fields = new QWidget(scroll);
    m_form = new QFormLayout(m_fields);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    scroll->setWidget(m_fields);
    // target() looks up just the first name, so the whole selection is dropped when that one is
    // gone. This has to come before rebuild, which would otherwise find no object to show.
    connect(document, &DesignDocument::changed, this, [this] {
        // A name the change took away leaves the panel on the page.
        if (target() == nullptr && !m_targets.isEmpty())
            m_targets.clear();
        rebuild();
    });
    rebuild();
}

DesignPropertyPanel::~DesignPropertyPanel() = default;

void DesignPropertyPanel::setTargets(const QStringList &names)
{
    // Setting the same selection again must not reach refreshValues, which would overwrite a text
    // still being typed.
    if (names == m_targets)
        return;
    m_targets = names;
    rebuild();
}

// The first target stands for the whole selection: its class picks the editors and its values fill
// them, while commit writes to all targets. Null means there is no report or it has no component
// of that name. The const_cast serves the return type; the panel reads through this pointer and
// makes its changes through setProperty.
QObject *DesignPropertyPanel::target() const
{
    const std::shared_ptr<const TReport> report = m_document->report();
    if (!report)
        return nullptr;
    if (m_targets.isEmpty())
        return const_cast<TReport *>(report.get());
    TComponent *component = report->FindComponent(m_targets.first());
    return component ? component->object() : nullptr;
}

QStringList DesignPropertyPanel::shownProperties(const QObject &object) const
{
    const QStringList &order = qobject_cast<const TReport *>(&object) ? reportProperties()
        : qobject_cast<const TReportBand *>(&object)                  ? bandProperties()
                                                                      : elementProperties();
    QStringList shown;
    for (const QString &name : order) {
        // "Name" needs no declared property, because displayed takes it from objectName.
        if (name == QLatin1String("Name") || object.metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0)
            shown.append(name);
    }
    return shown;
}

QString DesignPropertyPanel::displayed(const QObject &object, const QString &property) const
{
    if (property == QLatin1String("Name"))
        return object.objectName();
    const QMetaProperty meta = metaProperty(object, property);
    const QVariant value = meta.read(&object);
    // Ten significant digits keep binary rounding out of sight: a stored 0.1 + 0.2 shows as 0,3.
    if (meta.metaType().id() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value.toDouble(), 'g', 10);
    // A reference to another object, such as a band's group header, is shown by that object's
    // name, and a null one as an empty text.
    if (meta.metaType().flags() & QMetaType::PointerToQObject) {
        const QObject *reference = value.value<QObject *>();
        return reference ? reference->objectName() : QString();
    }
    return value.toString();
}

void DesignPropertyPanel::rebuild()
{
    QObject *object = target();
    if (!object) {
        m_heading->setText(QStringLiteral("Nada selecionado"));
        return;
    }
    if (m_targets.size() > 1)
        m_heading->setText(
            QStringLiteral("%1 elementos selecionados (as alterações valem para todos)").arg(m_targets.size()));
    else if (qobject_cast<TReport *>(object))
        m_heading->setText(QStringLiteral("Página e relatório %1").arg(object->objectName()));
    else if (qobject_cast<TReportBand *>(object))
        m_heading->setText(QStringLiteral("Banda %1").arg(object->objectName()));
    else
        m_heading->setText(
            QStringLiteral("%1 (%2)").arg(object->objectName(), QLatin1String(object->metaObject()->className())));
    const QString builtFor = QLatin1String(object->metaObject()->className());
    // Same class, same properties: the editors are kept, and with them the focus and the tab
    // position, and just their values change.
    if (builtFor == m_builtFor) {
        refreshValues();
        return;
    }
    m_builtFor = builtFor;
    // The editors go later: one of them may be the one whose Enter got us here.
    while (m_form->rowCount() > 0) {
        // takeRow hands over the layout items without deleting the widgets. The widgets remain
        // children of m_fields until the event loop deletes them, so they are hidden now to keep
        // them from showing among the new rows.
        const QFormLayout::TakeRowResult row = m_form->takeRow(0);
        for (QLayoutItem *item : {row.labelItem, row.fieldItem}) {
            if (item && item->widget()) {
                item->widget()->hide();
                item->widget()->deleteLater();
            }
            delete item;
        }
    }
    // Both still point at widgets waiting for deletion. m_sample stays null for a class without
    // DisplayFormat, and updateSample relies on that.
    m_editors.clear();
    m_sample = nullptr;
    for (const QString &property : shownProperties(*object)) {
        QWidget *editor = makeEditor(*object, property);
        m_editors.insert(property, editor);
        auto *label = new QLabel(propertyLabel(property), m_fields);
        label->setBuddy(editor);
        m_form->addRow(label, editor);
        if (property == QLatin1String("DisplayFormat")) {
            m_sample = new QLabel(m_fields);
            m_sample->setObjectName(QStringLiteral("lblFormatSample"));
            m_sample->setToolTip(QStringLiteral("Como o formato mostra um valor"));
            m_form->addRow(QString(), m_sample);
        }
    }
    refreshValues();
}

QWidget *DesignPropertyPanel::makeEditor(const QObject &object, const QString &property)
{
    const QString name = QStringLiteral("prop") + property;
    const QMetaProperty meta = metaProperty(object, property);
    if (property != QLatin1String("Name") && meta.isEnumType()) {
        auto *combo = new QComboBox(m_fields);
        combo->setObjectName(name);
        for (const auto &[key, text] : enumChoices(meta))
            combo->addItem(text, key);
        // activated, like clicked on the check box below, comes from the user and not from
        // setCurrentIndex or setChecked, so refreshing values does not commit them again.
        connect(combo, &QComboBox::activated, this,
                [this, combo, property](int index) { commit(property, combo->itemData(index).toString()); });
        return combo;
    }
    if (property != QLatin1String("Name") && meta.metaType().id() == QMetaType::Bool) {
        auto *box = new QCheckBox(m_fields);
        box->setObjectName(name);
        connect(box, &QCheckBox::clicked, this, [this, property](bool checked) {
            commit(property, checked ? QStringLiteral("True") : QStringLiteral("False"));
        });
        return box;
    }
    auto *edit = new QLineEdit(m_fields);
    edit->setObjectName(name);
    // Enter emits both returnPressed and editingFinished, and leaving the field emits the latter
    // again. The modified flag lets the first one through, and it is cleared before commit because
    // commit can cause further signals while it runs.
    const auto take = [this, edit, property] {
        if (edit->isModified()) {
            edit->setModified(false);
            commit(property, edit->text());
        }
    };
    connect(edit, &QLineEdit::returnPressed, this, take);
    connect(edit, &QLineEdit::editingFinished, this, take);
    if (property == QLatin1String("DisplayFormat"))
        connect(edit, &QLineEdit::textEdited, this, &DesignPropertyPanel::updateSample);
    return edit;
}

void DesignPropertyPanel::refreshValues()
{
    QObject *object = target();
    if (!object)
        return;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        const QString value = displayed(*object, it.key());
        if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
            // setText moves the cursor to the end and clears the undo history, so an unchanged
            // text is left alone.
            if (edit->text() != value)
                edit->setText(value);
            edit->setModified(false);
        } else if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            const QSignalBlocker blocker(combo);
            // The value is matched with the key stored as item data, not with the text shown; a
            // value without a match gives -1 and leaves the list with no choice.
            combo->setCurrentIndex(combo->findData(value));
        } else if (auto *box = qobject_cast<QCheckBox *>(it.value())) {
            const QSignalBlocker blocker(box);
            box->setChecked(value == QLatin1String("true"));
        }
    }
    // setText does not emit textEdited, so the sample has to be updated here as well.
    if (m_sample)
        updateSample(displayed(*object, QStringLiteral("DisplayFormat")));
}

void DesignPropertyPanel::updateSample(const QString &format)
{
    if (m_sample)
        m_sample->setText(QStringLiteral("Exemplo: %1").arg(formatSample(format)));
}

void DesignPropertyPanel::commit(const QString &property, const QString &value)
{
    QObject *object = target();
    if (!object)
        return;
    if (value == displayed(*object, property))
        return;
    // This copy and ofElement are taken before setProperty because a rename can empty m_targets
    // meanwhile: if changed arrives during the call, the old name is no longer found and the
    // handler clears the list.
    const QStringList targets = m_targets.isEmpty() ? QStringList{object->objectName()} : m_targets;
    const QString before = object->objectName();
    const bool ofElement = !m_targets.isEmpty();
    const QString why = m_document->setProperty(targets, property, value);
    if (property == QLatin1String("Name") && why.isEmpty() && targets.size() == 1 && ofElement) {
        // The new name is in place before the signal goes out, so a receiver that answers with
        // setTargets for that name finds nothing to change.
        m_targets = {value.trimmed()};
        emit renamed(before, value.trimmed());
    }
    // What stays is shown again: the refused value goes, the taken one in its own form.
    rebuild();
    refreshValues();
    // Comes last, so the editors already show the value that stays when a receiver reports the
    // refusal.
    if (!why.isEmpty())
        emit refused(why);
}

} // namespace report
