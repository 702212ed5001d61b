#pragma once

#include "platform/Tcolor.h"

#include <Qt>

// The pen a shape's outline is drawn with: a form colour (a system colour follows the desktop scheme),
// a width in pixels and a line style.
struct TPen
{
    TColor Color = clBlack;
    int Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;

    bool operator==(const TPen &) const = default;
};
