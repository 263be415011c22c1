#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QObject;
class TComponent;
struct DfmObject;
struct DfmProperty;
struct DfmValue;

// Builds a form, or any other root component read from object text (a report definition), from
// its definitions, base first: creates the components the registry knows, sets properties by
// name, and, once every level is read, resolves references between components and binds events
// to the root's handler methods by name. Every error names the definition, the line and the
// name that failed. A value out of range (a component's valueProblem()) is refused in Portuguese
// with the line of the property.
class FormReader
{
public:
    explicit FormReader(TComponent *root);
    ~FormReader();

    void read(const QString &text, const QString &definitionName);
    void finish();

private:
    // Where a value came from, turned into text only when something fails.
    struct Location
    {
        QString definition;
        int line = 0;
        QString component;
    };
    struct PendingReference
    {
        QPointer<QObject> target;
        QString property;
        QString path;
        Location where;
    };
    struct PendingEvent
    {
        TComponent *component = nullptr;
        QPointer<QObject> object;
        QString event;
        QString handler;
        Location where;
    };

    // A definition read, kept (its text shared, not copied) to find the line of a value out of
    // range, on that rare path only.
    struct ReadText
    {
        QString text;
        QString name;
    };

    const DfmObject &parsed(const QString &text, const QString &definitionName);
    void readObject(const DfmObject &object, TComponent *parent);
    void applyProperty(TComponent *component, const DfmProperty &property);
    void applyObjectProperty(QObject *target, const QString &name, const DfmValue &value, const Location &where);
    void applyCollection(QObject *target, const QString &name, const DfmValue &value, const Location &where);
    QObject *resolvePath(const QString &path) const;
    void resolveReferences();
    void checkValues();
    int lineOf(const QString &component, const QString &property, QString *definition) const;
    void bindEvents();
    // The index of the root's method that handles the event; fails naming what does not fit.
    int handlerIndex(const PendingEvent &event) const;
    Location where(int line, const QString &component) const;
    static QString describe(const Location &location);

    TComponent *m_root;
    QString m_definition;
    QList<PendingReference> m_references;
    QList<PendingEvent> m_events;
    QList<ReadText> m_texts;
    std::unique_ptr<DfmObject> m_ownParse; // a definition too large to keep parsed
};
