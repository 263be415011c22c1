#include "component.h"

#include <QHash>
#include <QList>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>

TComponent::TComponent(TComponent *owner)
{
    // The object is not built yet and has no name: it is indexed when it gets one.
    m_owner = owner;
    if (m_owner)
        m_owner->m_components.append(this);
}

TComponent::~TComponent()
{
    for (TComponent *owned : std::as_const(m_components))
        owned->m_owner = nullptr;
    // A derived class's object is gone by now: the name cannot be read, the key was kept.
    if (m_owner) {
        m_owner->m_components.removeOne(this);
        if (!m_indexedAs.isEmpty())
            m_owner->m_byName.remove(m_indexedAs);
    }
}

void TComponent::SetOwner(TComponent *owner)
{
    if (m_owner == owner)
        return;
    if (m_owner)
        m_owner->removeOwned(this);
    m_owner = owner;
    if (m_owner)
        m_owner->addOwned(this);
}

void TComponent::addOwned(TComponent *owned)
{
    m_components.append(owned);
    indexName(owned);
}

void TComponent::removeOwned(TComponent *owned)
{
    unindexName(owned);
    m_components.removeOne(owned);
}

void TComponent::indexName(TComponent *owned)
{
    const QString name = owned->Name();
    if (name.isEmpty())
        return;
    const QString key = name.toCaseFolded();
    TComponent *&slot = m_byName[key]; // one look-up: a new name gets an empty slot
    if (slot) {
        m_namesClash = true;
        return;
    }
    slot = owned;
    owned->m_indexedAs = key;
}

void TComponent::unindexName(TComponent *owned)
{
    if (owned->m_indexedAs.isEmpty())
        return;
    m_byName.remove(owned->m_indexedAs);
    owned->m_indexedAs.clear();
}

void TComponent::SetParentComponent(TComponent *) {}

std::optional<ValueProblem> TComponent::valueProblem() const
{
    return std::nullopt;
}

void TComponent::Loaded()
{
    m_loading = false;
}

QString TComponent::Name() const
{
    return object()->objectName();
}

void TComponent::SetName(const QString &name)
{
    if (m_owner)
        m_owner->unindexName(this);
    object()->setObjectName(name);
    if (m_owner)
        m_owner->indexName(this);
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    const auto sameName = [&name](const TComponent *owned) {
        const QString ownedName = owned->Name();
        return ownedName.size() == name.size() && ownedName.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (!m_namesClash && !name.isEmpty()) {
        TComponent *found = m_byName.value(name.toCaseFolded());
        return found && sameName(found) ? found : nullptr;
    }
    for (TComponent *owned : m_components) {
        if (sameName(owned))
            return owned;
    }
    return nullptr;
}

namespace {

struct EventInfo
{
    QString name;
    QString signature;
};

// The "event:Name" class infos of a class and its bases; a class's own entry comes before its
// base's, as QMetaObject::indexOfClassInfo() finds it. A class has a handful of events: they are
// looked through in turn, the length first.
QList<EventInfo> eventTable(const QMetaObject *meta)
{
    QList<EventInfo> events;
    for (int i = meta->classInfoCount() - 1; i >= 0; --i) {
        const QMetaClassInfo info = meta->classInfo(i);
        const QLatin1StringView name(info.name());
        if (name.startsWith(QLatin1StringView("event:")))
            events.append({QString(name.sliced(6)), QString::fromLatin1(info.value())});
    }
    return events;
}

} // namespace

QString TComponent::eventSignature(const QString &event) const
{
    // Asked for every property a definition sets: each class's table is made once.
    static QHash<const QMetaObject *, QList<EventInfo>> tables;
    const QMetaObject *meta = object()->metaObject();
    auto it = tables.constFind(meta);
    if (it == tables.cend())
        it = tables.insert(meta, eventTable(meta));
    for (const EventInfo &info : *it) {
        if (info.name.size() == event.size() && info.name == event)
            return info.signature;
    }
    return QString();
}

void TComponent::bindEvent(const QString &event, QObject *target, int methodIndex)
{
    m_events.insert(event, Binding{target, methodIndex});
}

void TComponent::unbindEvent(const QString &event)
{
    m_events.remove(event);
}

bool TComponent::isEventAssigned(const QString &event) const
{
    const auto it = m_events.constFind(event);
    return it != m_events.cend() && it->target;
}

void TComponent::callEvent(const QString &event, void **argv)
{
    const auto it = m_events.constFind(event);
    if (it == m_events.cend() || !it->target)
        return;
    QPointer<QObject> target = it->target;
    QMetaObject::metacall(target.data(), QMetaObject::InvokeMetaMethod, it->methodIndex, argv);
}

void TComponent::callNotifyEvent(const QString &event, QObject *sender)
{
    void *argv[] = {nullptr, &sender};
    callEvent(event, argv);
}

void TComponent::callFlagEvent(const QString &event, QObject *sender, bool &flag)
{
    void *argv[] = {nullptr, &sender, &flag};
    callEvent(event, argv);
}

TComponent *asComponent(QObject *object)
{
    return dynamic_cast<TComponent *>(object);
}
