#pragma once

#include "platform/Tcolor.h"

// A brighter variant of a colour for hot tracking: the largest component (each one tied with it as well)
// gains step × 10, up to 255. The result is a palette-relative plain colour.
TColor MakeHotTrackColor(TColor color, int step);
