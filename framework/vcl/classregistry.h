#pragma once

#include <QString>
#include <functional>

class TComponent;

// The component classes a definition may name, each with the factory that builds one for an
// owner. Libraries register their classes when they are loaded.
class ClassRegistry
{
public:
    using Factory = std::function<TComponent *(TComponent *owner)>;

    static void registerClass(const QString &className, Factory factory);
    static bool isRegistered(const QString &className);
    // nullptr when the class is unknown.
    static TComponent *create(const QString &className, TComponent *owner);
};

// Registers T under its class name at load time: VCL_REGISTER_CLASS(TEdit)
#define VCL_REGISTER_CLASS(T) \
    namespace { \
    const bool registered_##T \
        = (ClassRegistry::registerClass(QStringLiteral(#T), \
                                        [](TComponent *owner) -> TComponent * { return new T(owner); }), \
           true); \
    }
