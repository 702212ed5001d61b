#pragma once

#include <QString>

// A value from outside (a file, a field) put into a message between « and »: every control character shows
// as an escape ("\0", "\r", "\n", "\t", "\x1b"), so a NUL or a line break in the value neither cuts the
// message nor breaks the line of the error log, and a value longer than maxLength characters is cut with
// "…" and its whole length said. What comes out holds only characters code page 1251 has when the value did.
QString Quoted(const QString &value, qsizetype maxLength = 80);
