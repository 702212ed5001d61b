#pragma once

#include <QColor>
#include <QMetaType>
#include <QPalette>
#include <QtGlobal>

// A colour as forms and settings keep it: 0x00BBGGRR for a plain colour, 0x80000000 + index for a colour of
// the desktop scheme, and 0x02000000 on a plain colour asking for the nearest colour of the palette (a plain
// colour on every screen we draw on). Converts to and from a plain number, so a property can be stored as
// one.
class TColor
{
public:
    static constexpr quint32 SystemFlag = 0x80000000u;
    static constexpr quint32 PaletteRelativeFlag = 0x02000000u;

    constexpr TColor() = default;
    constexpr TColor(quint32 value) : FValue(value) {}
    constexpr operator quint32() const { return FValue; }

    static constexpr TColor FromRgb(int red, int green, int blue)
    {
        return TColor(quint32(red & 0xFF) | quint32(green & 0xFF) << 8 | quint32(blue & 0xFF) << 16);
    }
    static TColor FromQColor(const QColor &color)
    {
        return FromRgb(color.red(), color.green(), color.blue());
    }

    constexpr quint32 Value() const { return FValue; }
    constexpr bool IsSystem() const { return (FValue & 0xFF000000u) == SystemFlag; }
    constexpr int SystemIndex() const { return int(FValue & 0xFFu); }

    // The colour now: a system colour as the given palette (or the application's) shows it.
    QColor ToQColor() const;
    QColor ToQColor(const QPalette &palette) const;

private:
    quint32 FValue = 0;
};

// 0x00BBGGRR of a colour, a system colour resolved against the application's palette at the time of the call.
quint32 ColorToRGB(TColor color);
// The palette role (and group) that shows a system colour on our screens.
QPalette::ColorRole SystemColorRole(int index, QPalette::ColorGroup *group = nullptr);

constexpr TColor clBlack = 0x000000u;
constexpr TColor clMaroon = 0x000080u;
constexpr TColor clGreen = 0x008000u;
constexpr TColor clOlive = 0x008080u;
constexpr TColor clNavy = 0x800000u;
constexpr TColor clPurple = 0x800080u;
constexpr TColor clTeal = 0x808000u;
constexpr TColor clGray = 0x808080u;
constexpr TColor clSilver = 0xC0C0C0u;
constexpr TColor clRed = 0x0000FFu;
constexpr TColor clLime = 0x00FF00u;
constexpr TColor clYellow = 0x00FFFFu;
constexpr TColor clBlue = 0xFF0000u;
constexpr TColor clFuchsia = 0xFF00FFu;
constexpr TColor clAqua = 0xFFFF00u;
constexpr TColor clWhite = 0xFFFFFFu;

constexpr TColor clScrollBar = 0x80000000u;
constexpr TColor clBackground = 0x80000001u;
constexpr TColor clActiveCaption = 0x80000002u;
constexpr TColor clInactiveCaption = 0x80000003u;
constexpr TColor clMenu = 0x80000004u;
constexpr TColor clWindow = 0x80000005u;
constexpr TColor clWindowFrame = 0x80000006u;
constexpr TColor clMenuText = 0x80000007u;
constexpr TColor clWindowText = 0x80000008u;
constexpr TColor clCaptionText = 0x80000009u;
constexpr TColor clActiveBorder = 0x8000000Au;
constexpr TColor clInactiveBorder = 0x8000000Bu;
constexpr TColor clAppWorkSpace = 0x8000000Cu;
constexpr TColor clHighlight = 0x8000000Du;
constexpr TColor clHighlightText = 0x8000000Eu;
constexpr TColor clBtnFace = 0x8000000Fu;
constexpr TColor clBtnShadow = 0x80000010u;
constexpr TColor clGrayText = 0x80000011u;
constexpr TColor clBtnText = 0x80000012u;
constexpr TColor clInactiveCaptionText = 0x80000013u;
constexpr TColor clBtnHighlight = 0x80000014u;
constexpr TColor cl3DDkShadow = 0x80000015u;
constexpr TColor cl3DLight = 0x80000016u;
constexpr TColor clInfoText = 0x80000017u;
constexpr TColor clInfoBk = 0x80000018u;

// Not a colour: a hot-track colour of this value is derived from the font's colour when it is needed.
constexpr TColor clAutoHotTrack = 0x7FFFFFFEu;
constexpr TColor clNone = 0x1FFFFFFFu;

Q_DECLARE_METATYPE(TColor)
