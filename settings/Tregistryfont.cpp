#include "settings/Tregistryfont.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

TRegistryFont::TRegistryFont(const QString &key)
{
    Font.Font = QFont(QStringLiteral("Arial"));
    Font.Font.setPointSize(11);
    Font.Font.setStyleStrategy(QFont::PreferDefault);
    if (!key.isEmpty()) {
        Key = key;
        Load();
    }
}

void TRegistryFont::SetDefaults()
{
    Font.Font.setPointSize(11);
    Font.Font.setFamily(QStringLiteral("Arial"));
}

bool TRegistryFont::Load()
{
    const bool result = TRegistryRecord::Read(Key, [this](TRegistry &registry) {
        Font.Color = quint32(registry.ReadInteger(QStringLiteral("Color")));
        Font.Font.setBold(false);
        Font.Font.setItalic(false);
        Font.Font.setUnderline(false);
        Font.Font.setStrikeOut(false);
        Font.Font.setBold(registry.ReadInteger(QStringLiteral("Bold")) != 0);
        Font.Font.setItalic(registry.ReadInteger(QStringLiteral("Italic")) != 0);
        Font.Font.setUnderline(registry.ReadInteger(QStringLiteral("Underline")) != 0);
        Font.Font.setStrikeOut(registry.ReadInteger(QStringLiteral("StrikeOut")) != 0);
        const qint32 size = registry.ReadInteger(QStringLiteral("Size"));
        // A size the font cannot take is as unreadable as a missing one.
        if (size <= 0 || size > 1638)
            return false;
        Font.Font.setPointSize(size);
        Font.Font.setFamily(registry.ReadString(QStringLiteral("Name")));
        return true;
    });
    Font.Charset = TPrintFont::CyrillicCharset;
    if (!result) {
        SetDefaults();
        Save();
    }
    return result;
}

bool TRegistryFont::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        registry.WriteInteger(QStringLiteral("Color"), qint32(Font.Color));
        registry.WriteInteger(QStringLiteral("Bold"), Font.Font.bold() ? 1 : 0);
        registry.WriteInteger(QStringLiteral("Italic"), Font.Font.italic() ? 1 : 0);
        registry.WriteInteger(QStringLiteral("Underline"), Font.Font.underline() ? 1 : 0);
        registry.WriteInteger(QStringLiteral("StrikeOut"), Font.Font.strikeOut() ? 1 : 0);
        registry.WriteInteger(QStringLiteral("Size"), Font.Font.pointSize());
        registry.WriteString(QStringLiteral("Name"), Font.Font.family());
        return true;
    });
}
