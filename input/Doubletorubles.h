#pragma once

#include <QString>

// The amount of a payment order in Russian words, for the field "Сумма прописью": rubles by groups of
// trillions, billions, millions, thousands and units, the currency word, then the kopecks as two figures
// with their word. The first letter is a capital. Throws Exception for an amount it cannot write: negative,
// not finite, 10^15 rubles or more, or one whose written form yields kopecks that are not a number.
QString DoubleToRubles(double Value);

// Two decimal digits followed by the kopeck word in the form they ask for ("01 копейка", "12 копеек").
// Throws Exception when the text is not two decimal digits.
QString KopecksToText(const QString &Kopecks);
