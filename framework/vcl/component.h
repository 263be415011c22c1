#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QObject;

// A value a definition gave a component that the component cannot work with: the property
// (as the definition spells it) and why, in Portuguese, for the user.
struct ValueProblem
{
    QString property;
    QString message;
};

// Event types of the class library, as the parameter lists their handlers must have.
namespace vcl::events {
inline constexpr const char *NotifyEvent = "QObject*";
inline constexpr const char *CloseEvent = "QObject*,TCloseAction&";
inline constexpr const char *FlagEvent = "QObject*,bool&";
inline constexpr const char *QueryParamsEvent = "TParams*,bool&";
} // namespace vcl::events

// What every component has: an owner that keeps it in its list of components, a name, and
// events bound by name to handler methods of the form that defines them. Components are Qt
// objects (widgets or plain objects); this part is shared by both kinds. Events a class offers
// are declared with Q_CLASSINFO("event:OnName", "<parameter list>").
class TComponent
{
public:
    explicit TComponent(TComponent *owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    virtual QObject *object() = 0;
    const QObject *object() const { return const_cast<TComponent *>(this)->object(); }

    TComponent *Owner() const { return m_owner; }
    void SetOwner(TComponent *owner);
    QString Name() const;
    void SetName(const QString &name);

    int ComponentCount() const { return int(m_components.size()); }
    TComponent *Components(int index) const { return m_components.at(index); }
    // Ignores case; a hash keeps it constant-time however many components a definition holds.
    TComponent *FindComponent(const QString &name) const;

    // Called by the definition reader for a component nested in another one (a control inside
    // a group box, a field inside its query).
    virtual void SetParentComponent(TComponent *parent);
    // Called once the whole definition has been read and every reference resolved; overrides
    // call the base first. Until then the component is loading (the class library's csLoading).
    virtual void Loaded();
    // Asked by the definition reader once the whole definition is read and every reference
    // resolved, before Loaded(): the first value out of range, if any.
    virtual std::optional<ValueProblem> valueProblem() const;
    bool isLoading() const { return m_loading; }
    void setLoading() { m_loading = true; }

    // Events: the signature an event expects ("" when the class has no such event), binding a
    // handler (a method of target found by name), and calling it with raw meta-call arguments.
    QString eventSignature(const QString &event) const;
    void bindEvent(const QString &event, QObject *target, int methodIndex);
    void unbindEvent(const QString &event);
    bool isEventAssigned(const QString &event) const;
    // Calls the handler bound to event with argv[1..] as its arguments; no handler, no call.
    // Exceptions pass through to the caller: callers from Qt go through vcl::dispatch.
    void callEvent(const QString &event, void **argv);
    void callNotifyEvent(const QString &event, QObject *sender);
    void callFlagEvent(const QString &event, QObject *sender, bool &flag);

private:
    struct Binding
    {
        QPointer<QObject> target;
        int methodIndex = -1;
    };

    void addOwned(TComponent *owned);
    void removeOwned(TComponent *owned);
    void indexName(TComponent *owned);
    void unindexName(TComponent *owned);

    TComponent *m_owner = nullptr;
    bool m_loading = false;
    // Two owned components share a name (in any case): lookups then walk the list, as the
    // first of them wins.
    bool m_namesClash = false;
    QList<TComponent *> m_components;
    QHash<QString, TComponent *> m_byName; // case-folded name -> component
    QString m_indexedAs;                   // this component's key in its owner's m_byName, empty when not there
    QHash<QString, Binding> m_events;
};

// The component behind a Qt object, when it is one.
TComponent *asComponent(QObject *object);
