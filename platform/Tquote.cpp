#include "platform/Tquote.h"

QString Quoted(const QString &value, qsizetype maxLength)
{
    QString shown;
    const qsizetype length = std::min(value.size(), maxLength);
    shown.reserve(length + 8);
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case 0:
            shown += QLatin1String("\\0");
            break;
        case '\r':
            shown += QLatin1String("\\r");
            break;
        case '\n':
            shown += QLatin1String("\\n");
            break;
        case '\t':
            shown += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    if (value.size() > maxLength)
        return QStringLiteral("«%1…» (%2 символов)").arg(shown).arg(value.size());
    return QStringLiteral("«%1»").arg(shown);
}
