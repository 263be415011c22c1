#include "classregistry.h"

#include <QHash>

namespace {
QHash<QString, ClassRegistry::Factory> &factories()
{
    static QHash<QString, ClassRegistry::Factory> map;
    return map;
}

// The factory of each spelling a definition has used (null: none), so that a class name is put
// in lower case once, not for each component of each opening. Emptied when a class is
// registered: a module loaded later adds classes and may move the factories.
QHash<QString, const ClassRegistry::Factory *> &bySpelling()
{
    static QHash<QString, const ClassRegistry::Factory *> map;
    return map;
}

const ClassRegistry::Factory *factory(const QString &className)
{
    auto known = bySpelling().constFind(className);
    if (known == bySpelling().cend()) {
        if (bySpelling().size() > 4096)
            bySpelling().clear();
        const auto it = factories().constFind(className.toLower());
        known = bySpelling().insert(className, it == factories().cend() ? nullptr : &*it);
    }
    return *known;
}
} // namespace

void ClassRegistry::registerClass(const QString &className, Factory factory)
{
    bySpelling().clear();
    factories().insert(className.toLower(), std::move(factory));
}

bool ClassRegistry::isRegistered(const QString &className)
{
    return factory(className) != nullptr;
}

TComponent *ClassRegistry::create(const QString &className, TComponent *owner)
{
    const Factory *found = factory(className);
    return found ? (*found)(owner) : nullptr;
}
