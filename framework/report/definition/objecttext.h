#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// Object text ("object Name: TClass" ... "end") kept as its lines, with an index of where each
// object and each of its properties stands, so that a change rewrites only the lines of what
// changed: the rest of the file, its comments, its layout and its line endings stay byte for byte.
class ObjectText
{
public:
    struct Property
    {
        QString name;  // as written: "Left", "SQL.Strings"
        int first = 0; // 0-based lines, the value's last line included
        int last = 0;
    };
    struct Object
    {
        QString name;
        QString className;
        QString parent; // the enclosing object; empty for the root
        int first = 0;  // the "object" line
        int last = 0;   // the "end" line
        int depth = 0;
        QList<Property> properties;
        QStringList children;
    };

    ObjectText() = default;
    explicit ObjectText(const QString &text);

    QString text() const;
    // Whether the text could be indexed; when not, why (the line), and no edit applies.
    bool isIndexed() const { return m_error.isEmpty(); }
    QString indexError() const { return m_error; }

    // The objects in the order of the text, the root first.
    const QList<Object> &objects() const { return m_objects; }
    const Object *object(const QString &name) const;
    const Property *property(const QString &object, const QString &name) const;
    bool contains(const QString &object) const { return this->object(object) != nullptr; }
    // A name no object has: base followed by the first free number (base itself when free).
    QString freeName(const QString &base) const;

    // Sets the property to value (the lines after "Name = ", the first on the property's own
    // line). A property not written yet goes after the last of the object's properties that
    // comes before it in order (the class's own order of properties). False when there is no
    // such object.
    bool setProperty(const QString &object, const QString &name, const QStringList &value,
                     const QStringList &order = QStringList());
    bool removeProperty(const QString &object, const QString &name);
    // The object's lines, from "object" to "end", without the indentation of its level.
    QStringList objectLines(const QString &name) const;
    // Inserts an object (lines as objectLines gives them) as the last child of parent, or
    // before the child before when given.
    bool insertObject(const QString &parent, const QStringList &lines, const QString &before = QString());
    bool removeObject(const QString &name);
    bool renameObject(const QString &name, const QString &newName);
    // Moves an object to the end of another parent's children.
    bool moveObject(const QString &name, const QString &parent);

    // The text of a value as object text writes it.
    static QString quoted(const QString &text);
    static QString number(double value);
    static QStringList stringList(const QStringList &lines);

private:
    void reindex();
    QString indentOf(int line) const;
    QString lineEnd(int line) const;
    void replaceLines(int first, int last, const QStringList &lines);

    QStringList m_lines; // each with its own "\r" when the file has one there
    bool m_crlf = false;
    QList<Object> m_objects;
    QString m_error;
};

} // namespace report
