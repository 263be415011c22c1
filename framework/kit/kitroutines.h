#pragma once

#include <QString>

// The kit's free routines for reporting and for texts.

// Shows text as the application's message; with abort, ends the running action silently
// (throws EAbort) once the user has dismissed it.
void MensErro(const QString &text, bool abort);

// True for a text left blank: nothing but blanks, or only a mask's blank characters and
// literals ("_._.__" or "  /  /    ").
bool EmptyString(const QString &text);

// Fits a code to width: a numeric code shorter than the width gets leading zeros ("1" -> "01");
// any other code is only trimmed.
QString Ajusta(const QString &text, int width);

// text repeated count times; empty for a count of 0 or less.
QString Replicate(const QString &text, int count);
