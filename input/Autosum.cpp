/*
 * Turns an amount typed in figures into the amount in words, using the regional decimal separator.
 */
#include "input/Autosum.h"

#include "input/Doubletorubles.h"
#include "platform/Tregionalsettings.h"

const QString AmountSeparators = QStringLiteral("-.=,:*");

QString AmountTextToWords(const QString &amountText)
{
    if (amountText.isEmpty())
        return QString();
    QString text = amountText;
    // Only one character is replaced. In "10-5.0" the '-' becomes the decimal separator and the
    // '.' stays as it is.
    for (const QChar separator : AmountSeparators) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0) {
            text[at] = TRegionalSettings::Instance().DecimalSeparator();
            break;
        }
    }
    return DoubleToRubles(StrToFloat(text));
}
