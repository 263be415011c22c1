#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The parsed form of an object-text definition: objects with properties and children.
struct DfmProperty;

struct DfmCollectionItem
{
    int line = 0;
    QList<DfmProperty> properties;
};

struct DfmValue
{
    enum class Kind { Integer, Float, String, Ident, Set, List, Collection, Binary };

    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double number = 0.0;
    QString text;                        // String and Ident
    QStringList idents;                  // Set
    QList<DfmValue> items;               // List
    QList<DfmCollectionItem> collection; // Collection
    QByteArray binary;                   // Binary

    QString describe() const; // a short form for error messages
};

struct DfmProperty
{
    int line = 0;
    QString name;
    DfmValue value;
};

struct DfmObject
{
    int line = 0;
    bool inherited = false;
    QString name;
    QString className;
    QList<DfmProperty> properties;
    QList<DfmObject> children;
};
