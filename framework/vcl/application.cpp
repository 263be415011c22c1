/*
 * Holds the process-wide application object, through which other code reaches the MDI area, the
 * data modules and the error display. The constructor publishes it in the global pointer and the
 * destructor withdraws it after deleting the components it still owns.
 */
#include "application.h"

#include "messagepresenter.h"
#include "vclexception.h"

#include <QDebug>
#include <QFont>
#include <QMdiArea>

TApplication *Application = nullptr;

TApplication::TApplication()
    : m_presenter(std::make_unique<DialogMessagePresenter>())
{
    setObjectName(QStringLiteral("Application"));
    Application = this;
    // The screens were drawn for this face; the nearest ones on this desktop take its place.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
}

TApplication::~TApplication()
{
    // Forms still open go with the application.
    while (ComponentCount() > 0) {
        // Last owned goes first. The global and the module list are still valid here, so a form's
        // destructor can use them.
        TComponent *owned = Components(ComponentCount() - 1);
        owned->SetOwner(nullptr);
        delete owned->object();
    }
    // A later instance may have taken over the global; that one is left alone.
    if (Application == this)
        Application = nullptr;
}

void TApplication::HandleException(const std::exception &error)
{
    const auto *vclError = dynamic_cast<const Exception *>(&error);
    const QString text = vclError ? vclError->Message() : QString::fromUtf8(error.what());
    qWarning().noquote() << "Unhandled error:" << text;
    m_presenter->showError(text);
}

void TApplication::setMessagePresenter(std::unique_ptr<MessagePresenter> presenter)
{
    // Keeps m_presenter non-null, which HandleException relies on.
    m_presenter = presenter ? std::move(presenter) : std::make_unique<DialogMessagePresenter>();
}

QMdiArea *TApplication::mdiArea() const
{
    // Null once the area is destroyed, since the member is a QPointer.
    return m_mdiArea;
}

void TApplication::setMdiArea(QMdiArea *area)
{
    m_mdiArea = area;
}

void TApplication::registerDataModule(TComponent *module)
{
    if (!m_dataModules.contains(module))
        m_dataModules.append(module);
}

void TApplication::unregisterDataModule(TComponent *module)
{
    // The list holds raw pointers, so a module must leave it before it is destroyed.
    m_dataModules.removeOne(module);
}

TComponent *TApplication::FindDataModule(const QString &name) const
{
    for (TComponent *module : m_dataModules) {
        if (module->Name().compare(name, Qt::CaseInsensitive) == 0)
            return module;
    }
    return nullptr;
}
