#pragma once

#include <QString>
#include <QStringList>

class QMetaObject;
class QMetaProperty;
class QObject;

namespace report {

class ObjectText;

// Object text written from the objects a definition holds, in the form the definition reader
// loads: names as the reader sets them ("SQL.Strings" for a list of lines), numbers with a
// decimal point, texts between quotes, enumerations and references by name.

// The properties of a class the reader sets, in the class's order (its base's first).
QStringList propertyOrder(const QMetaObject *meta);
// "Name = value": the lines of the value, the first one to follow "Name = ".
QStringList writtenValue(const QObject &object, const QMetaProperty &property);
// The name the property has in object text.
QString writtenName(const QMetaProperty &property);
// The object: "object Name: TClass", its place and size and every property
// that differs from a new object of its class, "end". Unindented, two blanks a level.
QStringList writeObject(const QObject &object);
// Writes the object's current value of property name into its lines of text: only those lines
// change. False when the text has no such object or the object no such property.
bool writeProperty(ObjectText *text, const QObject &object, const QString &name);

} // namespace report
