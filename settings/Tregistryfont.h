#pragma once

#include <QFont>
#include <QString>

// The font the payment order is printed in, with the colour and character set the registry keeps.
struct TPrintFont
{
    // A colour number: 0x00BBGGRR, or 0x80000000 plus a system colour index (8: window text).
    static constexpr quint32 WindowTextColor = 0x80000008;
    static constexpr int CyrillicCharset = 204;

    QFont Font;
    quint32 Color = WindowTextColor;
    int Charset = CyrillicCharset;
};

// Loads the print font from a registry key and saves it there. A missing or unreadable value gives
// the defaults (11 points, "Arial") on top of what was read, written back at once.
class TRegistryFont
{
public:
    explicit TRegistryFont(const QString &key = QString());

    // Where the application keeps its print font.
    static QString PrintFontKey() { return QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\PrintFont"); }

    bool Load();
    bool Save();
    void SetDefaults();

    QString Key;
    TPrintFont Font;
};
