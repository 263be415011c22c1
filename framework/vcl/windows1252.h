#pragma once

#include <QChar>
#include <QStringView>

// Windows-1252, the code page of the class library's texts and of the codes the databases hold
// (Firebird's WIN1252, the bytes behind an account code). Bytes 0x80 to 0x9F carry letters
// and signs that Latin-1 leaves to control codes (Š 0x8A, Œ 0x8C, € 0x80); five of them
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) are undefined.
namespace vcl {

// The byte of c; -1 when the code page has none.
int windows1252Byte(QChar c);
// The character of byte; a null QChar for the five undefined bytes.
QChar fromWindows1252Byte(uchar byte);
// Orders a and b as their bytes do, unsigned, byte by byte, a prefix first: -1, 0 or 1. A
// character the code page lacks comes after every byte, by its own code.
int compareWindows1252(QStringView a, QStringView b);

} // namespace vcl
