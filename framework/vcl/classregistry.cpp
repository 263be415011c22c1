#include "classregistry.h"

#include <QHash>

namespace {
QHash<QString, ClassRegistry::Factory> &factories()
{
    static QHash<QString, ClassRegistry::Factory> map;
    return map;
}
} // namespace

void ClassRegistry::registerClass(const QString &className, Factory factory)
{
    factories().insert(className.toLower(), std::move(factory));
}

bool ClassRegistry::isRegistered(const QString &className)
{
    return factories().contains(className.toLower());
}

TComponent *ClassRegistry::create(const QString &className, TComponent *owner)
{
    const auto it = factories().constFind(className.toLower());
    return it == factories().cend() ? nullptr : (*it)(owner);
}
