#pragma once

#include "component.h"

#include <QObject>
#include <QPointer>
#include <memory>

class MessagePresenter;
class QMdiArea;

// The application object: owns the forms it creates, knows the main window's MDI area where
// child forms live, the shared data modules, and shows what escapes a handler.
class TApplication
    : public QObject
    , public TComponent
{
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    QObject *object() override { return this; }

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // Creates a form owned by the application, built from its definition, and stores it into
    // reference once the creation (the creation handler included) has succeeded.
    template<class T>
    void CreateForm(T *&reference)
    {
        std::unique_ptr<T> form(new T(this));
        form->initializeForm();
        reference = form.release();
    }

    void HandleException(const std::exception &error);

    MessagePresenter *messagePresenter() const { return m_presenter.get(); }
    // Installs a presenter (the application owns it); nullptr restores the real dialogs.
    void setMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

    QMdiArea *mdiArea() const;
    void setMdiArea(QMdiArea *area);

    // Data modules are found by name from any definition ("dtmDBGeral.adcGeral").
    void registerDataModule(TComponent *module);
    void unregisterDataModule(TComponent *module);
    TComponent *FindDataModule(const QString &name) const;

private:
    QString m_title = QStringLiteral("Contábil");
    std::unique_ptr<MessagePresenter> m_presenter;
    QPointer<QMdiArea> m_mdiArea;
    QList<TComponent *> m_dataModules;
};

extern TApplication *Application;
