/*
 * Turns parsed object text into live components in two phases. read() runs once per definition,
 * base first: it sets the root's properties, then walks the children depth first, creating new
 * components and looking up inherited ones. References and event handlers met on the way are only
 * queued, because they may name something that a later definition creates. finish() must follow
 * the last read(); it resolves the references, checks the values and binds the events, in that
 * order. A mismatch throws EDefinitionError, and nothing here undoes what was already applied.
 */
#include "formreader.h"

#include "application.h"
#include "classregistry.h"
#include "control.h"
#include "dfmparser_p.h"
#include "vclexception.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <optional>

namespace {

// Being noreturn lets handlerIndex() end in a call to it without returning a value.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw EDefinitionError(where + QStringLiteral(": ") + what);
}

// Such a property is given by component name in a definition, so it cannot be converted on the
// spot like a number or a string.
bool isReferenceType(const QMetaProperty &property)
{
    return property.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// Accepts only the bare identifiers True and False, in any letter case. For anything else, such as
// the integer 1 or a quoted 'True', *ok is false and the returned value means nothing.
QVariant boolVariant(const DfmValue &value, bool *ok)
{
    *ok = value.kind == DfmValue::Kind::Ident
        && (value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
    return value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QStringList stringList(const DfmValue &value, bool *ok)
{
    QStringList list;
    *ok = true;
    // A set is taken as the list of its names, so both notations can fill a string list.
    if (value.kind == DfmValue::Kind::Set)
        return value.idents;
    if (value.kind != DfmValue::Kind::List) {
        *ok = false;
        return list;
    }
    for (const DfmValue &item : value.items) {
        // One item that is not a string refuses the whole list: the part gathered so far is
        // returned, but convert() drops it because *ok is false. An empty list is valid.
        if (item.kind != DfmValue::Kind::String) {
            *ok = false;
            break;
        }
        list.append(item.text);
    }
    return list;
}

// Converts a definition value to what the property holds; invalid QVariant on a mismatch.
QVariant convert(const QMetaProperty &property, const DfmValue &value)
{
    bool ok = false;
    if (property.isEnumType()) {
        const QMetaEnum meta = property.enumerator();
        // Enum names must match in exact letter case, unlike True and False.
        if (value.kind == DfmValue::Kind::Ident) {
            const int v = meta.keyToValue(value.text.toLatin1().constData(), &ok);
            return ok ? QVariant(v) : QVariant();
        }
        // The set [a, b] becomes "a|b", the form keysToValue() reads. An empty set is 0 without a
        // lookup; ok stays false then, which is why emptiness is tested again below.
        if (value.kind == DfmValue::Kind::Set && meta.isFlag()) {
            const int v = value.idents.isEmpty()
                ? 0
                : meta.keysToValue(value.idents.join(QLatin1Char('|')).toLatin1().constData(), &ok);
            return (ok || value.idents.isEmpty()) ? QVariant(v) : QVariant();
        }
        return {};
    }
    switch (property.metaType().id()) {
    case QMetaType::Bool: {
        const QVariant v = boolVariant(value, &ok);
        return ok ? v : QVariant();
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        if (value.kind == DfmValue::Kind::Integer)
            return QVariant::fromValue(value.integer).value<int>();
        // An integer property also takes a colour name known to colorFromIdent(); any other
        // identifier is a mismatch.
        if (value.kind == DfmValue::Kind::Ident) {
            TColor color;
            if (vcl::colorFromIdent(value.text, &color))
                return color;
        }
        return {};
    case QMetaType::Double:
        if (value.kind == DfmValue::Kind::Float)
            return value.number;
        // A whole number written for a floating-point property is widened, so 3 is stored as 3.0.
        if (value.kind == DfmValue::Kind::Integer)
            return double(value.integer);
        return {};
    case QMetaType::QString:
        if (value.kind == DfmValue::Kind::String)
            return value.text;
        return {};
    case QMetaType::QStringList: {
        const QStringList list = stringList(value, &ok);
        return ok ? QVariant(list) : QVariant();
    }
    case QMetaType::QByteArray:
        if (value.kind == DfmValue::Kind::Binary)
            return value.binary;
        return {};
    default: return {};
    }
}

// "QObject*,bool&": the parameter types as moc spells them.
QString parameterList(const QMetaMethod &method)
{
    QStringList types;
    for (const QByteArray &type : method.parameterTypes())
        types.append(QString::fromLatin1(type));
    // A method without parameters gives an empty string.
    return types.join(QLatin1Char(','));
}

// A control's own font is set as soon as its properties are read. The form sets every font
// once more when all is read (TForm::initializeForm); what has not changed since costs
// nothing then.
void applyOwnFont(TComponent *component)
{
    if (TControl *control = dynamic_cast<TControl *>(component))
        control->applyOwnFont();
}

} // namespace

// The root is pointed to, not owned, and must outlive the reader's work.
FormReader::FormReader(TComponent *root)
    : m_root(root)
{
}

// Defined here, where DfmObject is a complete type: the header only declares it, and m_ownParse
// needs the full type to delete it.
FormReader::~FormReader() = default;

FormReader::Location FormReader::where(int line, const QString &component) const
{
    return {m_definition, line, component};
}

QString FormReader::describe(const Location &location)
{
    return QStringLiteral("%1, linha %2: %3").arg(location.definition).arg(location.line).arg(location.component);
}

// Every opening of a screen reads the same definitions: each is parsed once per process. Only
// texts of a form's size are kept; a large one (a report of thousands of elements) is parsed
// for this reading alone, so that no definition holds its memory after it is read.
const DfmObject &FormReader::parsed(const QString &text, const QString &definitionName)
{
    // Counted in UTF-16 units, not bytes: 256 * 1024 is 262144 characters, about 512 KB of text. A
    // text of exactly that length is still kept.
    constexpr qsizetype kKeptUpTo = 256 * 1024;
    struct Parsed
    {
        QString text;
        DfmObject root;
    };
    // Shared by every reader in the process and used without a lock, so definitions are to be read
    // on one thread.
    static QHash<QString, Parsed> cache;
    if (text.size() > kKeptUpTo) {
        // A smaller text kept earlier under this name is dropped as outdated. Assigning m_ownParse
        // frees the tree of the previous large text, so a reference returned for that one ends
        // here; read() no longer uses it by then.
        cache.remove(definitionName);
        m_ownParse = std::make_unique<DfmObject>(DfmParser::parse(text, definitionName));
        return *m_ownParse;
    }
    auto it = cache.find(definitionName);
    // The name alone does not prove a match: a different text under a known name is parsed again
    // and replaces the old tree.
    if (it == cache.end() || it->text != text) {
        DfmObject root = DfmParser::parse(text, definitionName);
        it = cache.insert(definitionName, {text, std::move(root)});
    }
    return it->root;
}

void FormReader::read(const QString &text, const QString &definitionName)
{
    m_definition = definitionName;
    // Recorded before parsing and kept until checkValues() succeeds, since a bad value is only
    // discovered after all levels are read.
    m_texts.append({text, definitionName});
    const DfmObject &root = parsed(text, definitionName);
    const Location at = where(root.line, root.name);
    // The whole class chain is searched because a base level's definition names the base class.
    // With a root of class TChild derived from TBase, definitions of either class are accepted.
    bool classMatches = false;
    for (const QMetaObject *meta = m_root->object()->metaObject(); meta; meta = meta->superClass()) {
        if (root.className.compare(QLatin1String(meta->className()), Qt::CaseInsensitive) == 0)
            classMatches = true;
    }
    if (!classMatches)
        fail(describe(at),
             QStringLiteral("a definição é da classe %1, não de %2")
                 .arg(root.className, QLatin1String(m_root->object()->metaObject()->className())));
    m_root->SetName(root.name);
    // Each later definition writes over what its base has set, so the most derived value holds.
    for (const DfmProperty &property : root.properties)
        applyProperty(m_root, property);
    applyOwnFont(m_root);
    for (const DfmObject &child : root.children)
        readObject(child, m_root);
}

void FormReader::readObject(const DfmObject &object, TComponent *parent)
{
    const Location at = where(object.line, object.name);
    // The lookup goes through the root whatever the nesting, so a component name is unique in the
    // whole form, not just within its parent.
    TComponent *component = m_root->FindComponent(object.name);
    // An inherited entry changes a component that an earlier read() created. Its class must be the
    // same one; a derived class is refused too.
    if (object.inherited) {
        if (!component)
            fail(describe(at),
                 QStringLiteral("componente desconhecido '%1': não há membro herdado com esse nome").arg(object.name));
        if (object.className.compare(QLatin1String(component->object()->metaObject()->className()), Qt::CaseInsensitive)
            != 0)
            fail(
                describe(at),
                QStringLiteral("o componente herdado '%1' é um %2, não um %3")
                    .arg(object.name, QLatin1String(component->object()->metaObject()->className()), object.className));
    } else {
        if (component)
            fail(describe(at), QStringLiteral("já existe um componente chamado '%1'").arg(object.name));
        if (!ClassRegistry::isRegistered(object.className))
            fail(describe(at), QStringLiteral("classe desconhecida '%1'").arg(object.className));
        component = ClassRegistry::create(object.className, m_root);
        // Set before any property, so that setters can put off work that depends on several of
        // them: TLabel::SetCaption, for one, does not measure while loading. The reader does not
        // end this state itself.
        component->setLoading();
        component->SetName(object.name);
        // A component that is not a control gets no parent widget, so it becomes a Qt child of the
        // root and is deleted with it.
        if (!dynamic_cast<TControl *>(component))
            component->object()->setParent(m_root->object());
        // Controls, and components nested in another component, are told what holds them before
        // their properties are set. A non-visual component directly under the root needs no more
        // than the ownership above.
        if (parent != m_root || dynamic_cast<TControl *>(component))
            component->SetParentComponent(parent);
    }
    for (const DfmProperty &property : object.properties)
        applyProperty(component, property);
    applyOwnFont(component);
    // Children come after the component's own properties, so they are added to a parent that is
    // already set up.
    for (const DfmObject &child : object.children)
        readObject(child, component);
}

void FormReader::applyProperty(TComponent *component, const DfmProperty &property)
{
    const Location at = where(property.line, component->Name());
    const QString &name = property.name;
    const bool dotted = name.contains(QLatin1Char('.'));
    // Events are recognised before properties, and a dotted name is never one. Because an unknown
    // name starting with "On" is reported as an unknown event, a component's property must not
    // start that way.
    const bool isEvent = !dotted && !component->eventSignature(name).isEmpty();
    if (isEvent || (!dotted && name.startsWith(QLatin1String("On")))) {
        if (!isEvent)
            fail(describe(at),
                 QStringLiteral("evento desconhecido '%1' de %2")
                     .arg(name, QLatin1String(component->object()->metaObject()->className())));
        // A handler is a method of the root, so only a plain name is valid; a path such as
        // Form1.Click is refused.
        if (property.value.kind != DfmValue::Kind::Ident || property.value.text.contains(QLatin1Char('.')))
            fail(describe(at),
                 QStringLiteral("o evento '%1' precisa do nome de um tratador, não %2")
                     .arg(name, property.value.describe()));
        // Queued in reading order, so a derived definition's handler is bound after the one its
        // base named for the same event.
        m_events.append({component, component->object(), name, property.value.text, at});
        return;
    }
    // A control sees the property first. When setControlProperty() returns false, the name is
    // looked up among the Qt properties instead.
    if (TControl *control = dynamic_cast<TControl *>(component)) {
        try {
            if (control->setControlProperty(name, property.value))
                return;
        } catch (const EDefinitionError &e) {
            // The control knows what is wrong but not where, so its message is thrown again with
            // definition, line and component in front.
            fail(describe(at), e.Message());
        }
    }
    applyObjectProperty(component->object(), name, property.value, at);
}

// Works on any QObject, not only components, because collection items pass through here as well.
void FormReader::applyObjectProperty(QObject *target, const QString &name, const DfmValue &value, const Location &at)
{
    // Only these two endings are cut, so "SQL.Strings" sets the property SQL. Any other dotted
    // name is looked up as it stands.
    QString propertyName = name;
    // Lists and binary data are written as "SQL.Strings = (...)" and "Glyph.Data = {...}".
    if (name.endsWith(QLatin1String(".Strings")) || name.endsWith(QLatin1String(".Data")))
        propertyName = name.left(name.lastIndexOf(QLatin1Char('.')));
    const QMetaObject *meta = target->metaObject();
    const int index = meta->indexOfProperty(propertyName.toLatin1().constData());
    if (index < 0)
        fail(describe(at),
             QStringLiteral("propriedade desconhecida '%1' de %2").arg(name, QLatin1String(meta->className())));
    const QMetaProperty property = meta->property(index);
    // Tested before the property's type: the property must exist, but its items are made by the
    // target's newItem() and not written through the property.
    if (value.kind == DfmValue::Kind::Collection) {
        applyCollection(target, propertyName, value, at);
        return;
    }
    if (isReferenceType(property)) {
        if (value.kind != DfmValue::Kind::Ident)
            fail(describe(at),
                 QStringLiteral("a propriedade '%1' precisa do nome de um componente, não %2")
                     .arg(name, value.describe()));
        // The named component may not exist yet, so the name waits for resolveReferences().
        m_references.append({target, propertyName, value.text, at});
        return;
    }
    // Two failures share one message: the value has the wrong kind for the type, or the property
    // refuses the write, for instance because it is read-only.
    const QVariant converted = convert(property, value);
    if (!converted.isValid() || !property.write(target, converted))
        fail(describe(at), QStringLiteral("valor inválido %1 para a propriedade '%2'").arg(value.describe(), name));
}

// The target must offer an invokable newItem(QString) that returns a QObject*. It is called once
// per item, in order; an empty collection calls nothing. Items may hold collections of their own,
// since their properties go back through applyObjectProperty().
void FormReader::applyCollection(QObject *target, const QString &name, const DfmValue &value, const Location &at)
{
    for (const DfmCollectionItem &item : value.collection) {
        QObject *created = nullptr;
        if (!QMetaObject::invokeMethod(target, "newItem", Qt::DirectConnection, Q_RETURN_ARG(QObject *, created),
                                       Q_ARG(QString, name))
            || !created)
            fail(describe(at), QStringLiteral("a propriedade '%1' não é uma coleção").arg(name));
        for (const DfmProperty &property : item.properties)
            applyObjectProperty(created, property.name, property.value, where(property.line, target->objectName()));
    }
}

QObject *FormReader::resolvePath(const QString &path) const
{
    // split() yields at least one part even for an empty path, so first() is valid.
    const QStringList parts = path.split(QLatin1Char('.'));
    QObject *current = nullptr;
    // The first part is sought as the root's own name, then among its components, then among the
    // data modules. A component of the form therefore hides a data module of the same name.
    if (parts.first().compare(m_root->Name(), Qt::CaseInsensitive) == 0)
        current = m_root->object();
    else if (TComponent *own = m_root->FindComponent(parts.first()))
        current = own->object();
    else if (Application)
        if (TComponent *module = Application->FindDataModule(parts.first()))
            current = module->object();
    // For "DM.Query1.Source", DM is found above, then Query1 and Source are stepped through here.
    // Each part is tried as an owned component first and as an object-valued property second. A
    // part that is not found makes current null, which ends the loop and the whole path.
    for (int i = 1; current && i < parts.size(); ++i) {
        QObject *next = nullptr;
        if (TComponent *component = asComponent(current))
            if (TComponent *owned = component->FindComponent(parts.at(i)))
                next = owned->object();
        if (!next) {
            const int index = current->metaObject()->indexOfProperty(parts.at(i).toLatin1().constData());
            if (index >= 0
                && current->metaObject()->property(index).metaType().flags().testFlag(QMetaType::PointerToQObject))
                next = current->metaObject()->property(index).read(current).value<QObject *>();
        }
        current = next;
    }
    return current;
}

void FormReader::finish()
{
    // Values are checked with the references in place, and events are bound last so that setting
    // references does not run handlers bound here.
    resolveReferences();
    checkValues();
    bindEvents();
}

namespace {

// Depth first, the object itself included. The result points into the given tree and is valid only
// as long as that tree.
const DfmObject *findObject(const DfmObject &object, const QString &name)
{
    if (object.name.compare(name, Qt::CaseInsensitive) == 0)
        return &object;
    for (const DfmObject &child : object.children)
        if (const DfmObject *found = findObject(child, name))
            return found;
    return nullptr;
}

} // namespace

// The line that set property of component, in the last definition that names the component
// (a derived form's after its base's); the component's own line when none sets it.
int FormReader::lineOf(const QString &component, const QString &property, QString *definition) const
{
    for (auto it = m_texts.crbegin(); it != m_texts.crend(); ++it) {
        // Parsed anew instead of through parsed(), which is affordable because this runs only when
        // an error is about to be thrown. The local tree must live until the line has been taken
        // from it.
        const DfmObject root = DfmParser::parse(it->text, it->name);
        const DfmObject *object
            = root.name.compare(component, Qt::CaseInsensitive) == 0 ? &root : findObject(root, component);
        if (!object)
            continue;
        *definition = it->name;
        int line = object->line;
        for (const DfmProperty &set : object->properties)
            if (set.name.compare(property, Qt::CaseInsensitive) == 0)
                line = set.line; // the last setting is the one that holds
        return line;
    }
    *definition = m_definition;
    return 0;
}

// Runs after all levels are read, so a base value that a derived definition replaced is not
// judged. The first problem found throws; later ones are not reported with it.
void FormReader::checkValues()
{
    // The root, then its components in the order the definitions created them.
    for (int i = -1; i < m_root->ComponentCount(); ++i) {
        // Index -1 stands for the root, which is not in its own component list.
        const TComponent *component = i < 0 ? m_root : m_root->Components(i);
        const std::optional<ValueProblem> problem = component->valueProblem();
        if (!problem)
            continue;
        QString definition;
        const int line = lineOf(component->Name(), problem->property, &definition);
        throw EDefinitionError(
            QStringLiteral("%1 linha %2: %3: %4").arg(definition).arg(line).arg(component->Name(), problem->message));
    }
    m_texts.clear();
}

void FormReader::resolveReferences()
{
    for (const PendingReference &ref : std::as_const(m_references)) {
        // The target may have been deleted since the reference was queued; the QPointer is null
        // then.
        if (!ref.target)
            continue;
        QObject *resolved = resolvePath(ref.path);
        if (!resolved)
            fail(describe(ref.where),
                 QStringLiteral("componente desconhecido '%1' para a propriedade '%2'").arg(ref.path, ref.property));
        ref.target->setProperty(ref.property.toLatin1().constData(), QVariant::fromValue(resolved));
        // Reading the property back shows whether the object was really taken: a pointer of the
        // wrong class does not come back as the same object. Such a property must therefore be
        // readable and return what was set.
        const QObject *stored = ref.target->property(ref.property.toLatin1().constData()).value<QObject *>();
        if (stored != resolved)
            fail(describe(ref.where),
                 QStringLiteral("o componente '%1' (%2) não serve para a propriedade '%3'")
                     .arg(ref.path, QLatin1String(resolved->metaObject()->className()), ref.property));
    }
    m_references.clear();
}

void FormReader::bindEvents()
{
    for (const PendingEvent &event : std::as_const(m_events)) {
        // The component is a raw pointer, so its QPointer companion is tested before it is used.
        if (event.object)
            event.component->bindEvent(event.event, m_root->object(), handlerIndex(event));
    }
    m_events.clear();
}

int FormReader::handlerIndex(const PendingEvent &event) const
{
    const QMetaObject *meta = m_root->object()->metaObject();
    const QString expected = event.component->eventSignature(event.event);
    std::optional<QString> takes; // the parameters of the handler of that name seen last
    // The most derived class comes last in the method table: its handler replaces the base's.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (QString::fromLatin1(method.name()).compare(event.handler, Qt::CaseInsensitive) != 0)
            continue;
        takes = parameterList(method);
        // Names match in any letter case, but parameter types are compared as text. For an event
        // declared "QObject*", a handler taking "QObject*,bool&" is passed over, and the search
        // goes on to a base class's method of that name.
        if (*takes == expected)
            return i;
    }
    // No method of that name at all is a different error from one whose parameters do not fit.
    if (!takes)
        fail(describe(event.where),
             QStringLiteral("tratador desconhecido '%1' para o evento %2").arg(event.handler, event.event));
    fail(describe(event.where),
         QStringLiteral("o tratador '%1' recebe (%2), mas o evento %3 passa (%4)")
             .arg(event.handler, *takes, event.event, expected));
}
