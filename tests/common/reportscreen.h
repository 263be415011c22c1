#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <kit/dateeditplus.h>
#include <screen/cli_ctb44300.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>

// The screen filled as a user fills it: a click into each box, its text replaced by key presses,
// Tab to leave it (so that its exit check runs).
namespace reportscreen {

// The box's text replaced by key presses, the focus left in it: its exit check has not run.
inline void typeIn(QWidget *box, const QString &keys)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // typing replaces all of it
    QTest::keyClicks(box, keys);
}

inline void typeInto(QWidget *box, const QString &keys)
{
    typeIn(box, keys);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Whether the control, or an inner part of it, holds the input focus.
inline bool holdsFocus(TControl *control)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control->widget() || control->widget()->isAncestorOf(focus));
}

// Dates as typed digits ("01012026"); account codes as typed digits ("41" for 4.1).
inline void fill(TfrmLancSemCodGer *form, const QString &company, const QString &first, const QString &last,
                 const QString &from, const QString &to)
{
    typeInto(form->edtCdEmpresa, company);
    typeInto(form->medContIni, first);
    typeInto(form->medContFim, last);
    typeInto(form->depInicial, from);
    typeInto(form->depFinal, to);
}

} // namespace reportscreen
