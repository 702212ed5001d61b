#include "platform/Tcolor.h"

#include <QGuiApplication>

#include <array>

namespace {

struct TSystemColor
{
    QPalette::ColorRole Role;
    QPalette::ColorGroup Group;
};

// Each colour of the desktop scheme by its index, as the nearest role of a Qt palette.
constexpr std::array<TSystemColor, 31> SystemColors = {{
    {QPalette::Button, QPalette::Active},          // scroll bar
    {QPalette::Window, QPalette::Active},          // desktop
    {QPalette::Highlight, QPalette::Active},       // active caption
    {QPalette::Highlight, QPalette::Inactive},     // inactive caption
    {QPalette::Window, QPalette::Active},          // menu
    {QPalette::Base, QPalette::Active},            // window
    {QPalette::Shadow, QPalette::Active},          // window frame
    {QPalette::WindowText, QPalette::Active},      // menu text
    {QPalette::Text, QPalette::Active},            // window text
    {QPalette::HighlightedText, QPalette::Active}, // caption text
    {QPalette::Window, QPalette::Active},          // active border
    {QPalette::Window, QPalette::Inactive},        // inactive border
    {QPalette::Dark, QPalette::Active},            // application work space
    {QPalette::Highlight, QPalette::Active},       // highlight
    {QPalette::HighlightedText, QPalette::Active}, // highlighted text
    {QPalette::Button, QPalette::Active},          // button face
    {QPalette::Dark, QPalette::Active},            // button shadow
    {QPalette::Text, QPalette::Disabled},          // grey text
    {QPalette::ButtonText, QPalette::Active},      // button text
    {QPalette::Text, QPalette::Disabled},          // inactive caption text: the desktop's is a light grey
    {QPalette::Light, QPalette::Active},           // button highlight
    {QPalette::Shadow, QPalette::Active},          // dark 3-D shadow
    {QPalette::Midlight, QPalette::Active},        // 3-D light
    {QPalette::ToolTipText, QPalette::Active},     // tool tip text
    {QPalette::ToolTipBase, QPalette::Active},     // tool tip background
    {QPalette::Window, QPalette::Active},          // (unused index)
    {QPalette::Link, QPalette::Active},            // hot light
    {QPalette::Highlight, QPalette::Active},       // gradient of the active caption
    {QPalette::Highlight, QPalette::Inactive},     // gradient of the inactive caption
    {QPalette::Highlight, QPalette::Active},       // menu highlight
    {QPalette::Window, QPalette::Active},          // menu bar
}};

} // namespace

QPalette::ColorRole SystemColorRole(int index, QPalette::ColorGroup *group)
{
    const TSystemColor &entry = SystemColors[size_t(index) < SystemColors.size() ? size_t(index) : 0];
    if (group)
        *group = entry.Group;
    return entry.Role;
}

QColor TColor::ToQColor(const QPalette &palette) const
{
    if (IsSystem()) {
        QPalette::ColorGroup group = QPalette::Active;
        const QPalette::ColorRole role = SystemColorRole(SystemIndex(), &group);
        return palette.color(group, role);
    }
    return QColor(int(FValue & 0xFF), int((FValue >> 8) & 0xFF), int((FValue >> 16) & 0xFF));
}

QColor TColor::ToQColor() const
{
    return ToQColor(QGuiApplication::palette());
}

quint32 ColorToRGB(TColor color)
{
    return TColor::FromQColor(color.ToQColor()).Value();
}
