#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The key filters and the digit check of the identifying-number fields.

// Digit filter: the digits 0-9 and Backspace pass; every other key becomes 0 (dropped).
QChar FilterDigitKey(QChar key);
// Amount filter: as the digit filter, plus the six separators between rubles and kopecks.
QChar FilterAmountKey(QChar key);

// The warning for a digit field, or nothing when the text is acceptable. An empty text is always
// acceptable; requiredLength 0 accepts any length; lengthWord picks the word of the message (9, 20).
std::optional<QString> CheckDigitText(const QString &text, int requiredLength, int lengthWord);

// The caption of the input warnings: "Vexilo - " and the message.
QString WarningCaption(const QString &message);
