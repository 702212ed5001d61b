#pragma once

#include <QString>

// A date field's text as the date box, a document or the older program leave it: "05.03.2024", an empty
// box "  .  .    ", ".  ." when the profile rules have stripped the blanks of an unquoted empty box, or "".
// A text without a single digit is an empty date, whatever its separators and blanks.
bool IsEmptyDate(const QString &text);
