#pragma once

#include <QString>

// The characters accepted between rubles and kopecks, in the order they are looked for.
extern const QString AmountSeparators;

// The amount in words for the text of the amount in figures: "" for "", otherwise the first
// occurrence of the first separator found becomes the decimal separator, the text is read strictly
// as a number and written in words. Throws Exception for a text that is not an amount.
QString AmountTextToWords(const QString &amountText);
