#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// Qt's PDF writer embeds a face by loading each glyph the page uses at a pixel per font unit (the face's
// design size) and writing its outline back as TrueType. At that size FreeType still runs the face's hinting
// program on every load: a tenth of a one-page export. The executable puts LoadGlyph in front of FreeType's
// FT_Load_Glyph (app/main.cpp): a load at the design size gets the outline as drawn, unhinted. The Liberation
// faces the printout uses come out the same point for point; where a face's program does move points at
// that size, the outline as drawn is the one a printer should scale. Loads at every other size, the
// window's text among them, go to FreeType unchanged.
class TUnscaledOutlines
{
public:
    static FT_Error LoadGlyph(FT_Face face, FT_UInt glyph, FT_Int32 flags);
    // Whether a load with these flags, in the face's present size, is one LoadGlyph leaves unhinted.
    static bool AtDesignSize(FT_Face face, FT_Int32 flags);
};
