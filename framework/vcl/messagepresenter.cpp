/*
 * Shows messages and questions as modal Qt dialogs and returns the user's answer. Each dialog
 * method creates its ModalGuard first, so the guard outlives the dialog and acts after it is gone.
 * A null Application gives the message boxes an empty title.
 */
#include "messagepresenter.h"

#include "application.h"
#include "modalguard.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

bool MessagePresenter::askYesNo(const QString &)
{
    return false;
}

void DialogMessagePresenter::showMessage(const QString &text, bool abort)
{
    vcl::ModalGuard guard;
    QMessageBox box(abort ? QMessageBox::Warning : QMessageBox::Information,
                    Application ? Application->Title() : QString(), text, QMessageBox::Ok, guard.parentWindow());
    box.exec();
}

void DialogMessagePresenter::showError(const QString &text)
{
    vcl::ModalGuard guard;
    QMessageBox box(QMessageBox::Critical, Application ? Application->Title() : QString(), text, QMessageBox::Ok,
                    guard.parentWindow());
    box.exec();
}

bool DialogMessagePresenter::askText(const QString &caption, const QString &prompt, QString *value)
{
    vcl::ModalGuard guard;
    bool ok = false;
    const QString answer = QInputDialog::getText(guard.parentWindow(), caption, prompt, QLineEdit::Normal, *value, &ok);
    // A cancelled dialog returns an empty text, so the caller's value is replaced only on OK.
    // value must not be null, as it also supplies the initial text.
    if (ok)
        *value = answer;
    return ok;
}

bool DialogMessagePresenter::askYesNo(const QString &text)
{
    vcl::ModalGuard guard;
    QMessageBox box(QMessageBox::Question, Application ? Application->Title() : QString(), text, QMessageBox::NoButton,
                    guard.parentWindow());
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Escape or closing the window counts as this button, so the method returns false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
