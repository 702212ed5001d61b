/*
 * Any digit, even among separators and blanks, makes the date non-empty.
 */
#include "input/Datetext.h"

bool IsEmptyDate(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return false;
    }
    return true;
}
