#include "component.h"

#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>

TComponent::TComponent(TComponent *owner)
{
    SetOwner(owner);
}

TComponent::~TComponent()
{
    for (TComponent *owned : std::as_const(m_components))
        owned->m_owner = nullptr;
    if (m_owner)
        m_owner->m_components.removeOne(this);
}

void TComponent::SetOwner(TComponent *owner)
{
    if (m_owner == owner)
        return;
    if (m_owner)
        m_owner->m_components.removeOne(this);
    m_owner = owner;
    if (m_owner)
        m_owner->m_components.append(this);
}

void TComponent::SetParentComponent(TComponent *)
{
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
    object()->setObjectName(name);
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    for (TComponent *owned : m_components) {
        if (owned->Name().compare(name, Qt::CaseInsensitive) == 0)
            return owned;
    }
    return nullptr;
}

QString TComponent::eventSignature(const QString &event) const
{
    const QMetaObject *meta = object()->metaObject();
    const int index = meta->indexOfClassInfo(QByteArray("event:" + event.toLatin1()).constData());
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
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
