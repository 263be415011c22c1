/*
 * Writes live objects out as object text, either whole or one property at a time. writeObject()
 * builds the lines of a single object, without its children, and leaves out most properties that
 * equal those of a newly created object of the class; writeProperty() updates one property in an
 * existing ObjectText. Both take names and values from writtenName() and writtenValue(), and
 * propertyOrder() tells where a property not yet in the text belongs.
 */
#include "objectwriter.h"

#include "objecttext.h"

#include <QMetaProperty>
#include <memory>
#include <vcl/classregistry.h>
#include <vcl/component.h>

namespace report {

namespace {

bool isWritten(const QMetaProperty &property)
{
    // objectName is left out because writeObject() puts the name in the header line.
    return property.isWritable() && property.isStored() && qstrcmp(property.name(), "objectName") != 0;
}

// Place and size are written on every element, and its type on every band, as the shipped
// definitions do: a reader of the text sees what each one is without knowing the defaults.
bool isAlwaysWritten(const QMetaProperty &property)
{
    static const char *const geometry[] = {"Left", "Top", "Width", "Height", "BandType"};
    for (const char *name : geometry) {
        if (qstrcmp(property.name(), name) == 0)
            return true;
    }
    return false;
}

QString referenceName(const QVariant &value)
{
    auto *object = value.value<QObject *>();
    if (!object)
        return QString();
    if (TComponent *component = asComponent(object))
        return component->Name();
    return object->objectName();
}

} // namespace

QStringList propertyOrder(const QMetaObject *meta)
{
    QStringList names;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Names go in without ".Strings", the form setProperty() compares with when it looks for
        // the place of a new property.
        if (isWritten(property))
            names.append(QLatin1String(property.name()));
    }
    return names;
}

QString writtenName(const QMetaProperty &property)
{
    const QString name = QLatin1String(property.name());
    return property.metaType().id() == QMetaType::QStringList ? name + QStringLiteral(".Strings") : name;
}

QStringList writtenValue(const QObject &object, const QMetaProperty &property)
{
    const QVariant value = property.read(&object);
    if (property.isEnumType()) {
        const QMetaEnum enumeration = property.enumerator();
        return {QLatin1String(enumeration.valueToKey(value.toInt()))};
    }
    switch (property.metaType().id()) {
    case QMetaType::Bool: return {value.toBool() ? QStringLiteral("True") : QStringLiteral("False")};
    case QMetaType::Double:
    case QMetaType::Float: return {ObjectText::number(value.toDouble())};
    case QMetaType::Int:
    case QMetaType::LongLong: return {QString::number(value.toLongLong())};
    case QMetaType::QString: return {ObjectText::quoted(value.toString())};
    case QMetaType::QStringList: return ObjectText::stringList(value.toStringList());
    default: break;
    }
    if (property.metaType().flags() & QMetaType::PointerToQObject)
        return {referenceName(value)};
    return {ObjectText::quoted(value.toString())};
}

QStringList writeObject(const QObject &object)
{
    const QMetaObject *meta = object.metaObject();
    const QString className = QLatin1String(meta->className());
    // Source of the default values. When the class cannot be created this is null, the comparison
    // below is skipped and no property is left out as a default.
    std::unique_ptr<TComponent> fresh(ClassRegistry::create(className, nullptr));
    const TComponent *component = asComponent(const_cast<QObject *>(&object));
    QStringList lines{
        QStringLiteral("object %1: %2").arg(component ? component->Name() : object.objectName(), className)};
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!isWritten(property))
            continue;
        if (fresh && !isAlwaysWritten(property) && property.read(fresh->object()) == property.read(&object))
            continue;
        const QStringList value = writtenValue(object, property);
        // A null reference or an enumeration value without a key has no text to write. An empty
        // string is not dropped here, because quoted() turns it into ''.
        if (value.isEmpty() || value.first().isEmpty())
            continue;
        // A list property SQL holding a and b gives "SQL.Strings = (" at two blanks, then 'a' and
        // 'b') at four.
        lines.append(QStringLiteral("  ") + writtenName(property) + QStringLiteral(" = ") + value.first());
        for (int v = 1; v < value.size(); ++v)
            lines.append(QStringLiteral("    ") + value.at(v));
    }
    lines.append(QStringLiteral("end"));
    return lines;
}

bool writeProperty(ObjectText *text, const QObject &object, const QString &name)
{
    const QMetaObject *meta = object.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    const TComponent *component = asComponent(const_cast<QObject *>(&object));
    // indexOfProperty() matches case exactly and gives -1 for an unknown name.
    if (index < 0 || !component)
        return false;
    const QMetaProperty property = meta->property(index);
    // The object is looked up in the text by its current Name(), so a rename has to reach the text
    // through renameObject() before this call, or the lookup misses it.
    return text->setProperty(component->Name(), writtenName(property), writtenValue(object, property),
                             propertyOrder(meta));
}

} // namespace report
