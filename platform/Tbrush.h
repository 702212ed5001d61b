#pragma once

#include "platform/Tcolor.h"

#include <Qt>

// The brush a shape's inside is filled with; Qt::NoBrush leaves the inside clear, so what lies beneath shows.
struct TBrush
{
    TColor Color = clWhite;
    Qt::BrushStyle Style = Qt::SolidPattern;

    bool operator==(const TBrush &) const = default;
};
