#include "controls/Hottrackcolor.h"

#include <algorithm>

TColor MakeHotTrackColor(TColor color, int step)
{
    const quint32 rgb = ColorToRGB(color);
    int components[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
    const int largest = std::max({components[0], components[1], components[2]});
    for (int &component : components)
        if (component == largest)
            component = std::clamp(component + step * 10, 0, 255);
    return TColor(quint32(components[0]) | quint32(components[1]) << 8 | quint32(components[2]) << 16 |
                  TColor::PaletteRelativeFlag);
}
