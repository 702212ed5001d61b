#include "input/Inputfilters.h"

namespace {

constexpr char16_t Backspace = 8;

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString LengthWord(int lengthWord)
{
    switch (lengthWord) {
    case 9:
        return QStringLiteral("девяти");
    case 20:
        return QStringLiteral("двадцати");
    default:
        return QString();
    }
}

} // namespace

QChar FilterDigitKey(QChar key)
{
    return IsAsciiDigit(key) || key == QChar(Backspace) ? key : QChar(0);
}

QChar FilterAmountKey(QChar key)
{
    static const QString separators = QStringLiteral("-=.,:*");
    return IsAsciiDigit(key) || key == QChar(Backspace) || separators.contains(key) ? key : QChar(0);
}

std::optional<QString> CheckDigitText(const QString &text, int requiredLength, int lengthWord)
{
    const qsizetype length = text.size();
    if (length == 0)
        return std::nullopt;
    const qsizetype required = requiredLength == 0 ? length : requiredLength;
    bool wrong = length != required;
    for (qsizetype i = 0; !wrong && i < length; ++i)
        wrong = !IsAsciiDigit(text.at(i));
    if (!wrong)
        return std::nullopt;
    return QStringLiteral("Поле должно состоять из ") + LengthWord(lengthWord) + QStringLiteral(" цифр.");
}

QString WarningCaption(const QString &message)
{
    return QStringLiteral("Vexilo - ") + message;
}
