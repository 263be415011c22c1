#pragma once

#include <QString>

// Where the application's messages reach a person. The default shows real Qt message boxes;
// tests and the scenario runner install one that records and answers at once.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // A message of the application's own (MensErro); abort tells whether the action ends after it.
    virtual void showMessage(const QString &text, bool abort) = 0;
    // An error that reached the application's exception handler.
    virtual void showError(const QString &text) = 0;
    // Asks for one line of text; false when the user cancelled.
    virtual bool askText(const QString &caption, const QString &prompt, QString *value) = 0;
    // Asks a question answered "Sim" (true) or "Não"; "Não" is the default button, and it is the
    // answer of presenters that answer at once.
    virtual bool askYesNo(const QString &text);
};

// The real dialogs.
class DialogMessagePresenter : public MessagePresenter
{
public:
    void showMessage(const QString &text, bool abort) override;
    void showError(const QString &text) override;
    bool askText(const QString &caption, const QString &prompt, QString *value) override;
    bool askYesNo(const QString &text) override;
};
