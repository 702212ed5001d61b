#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// FreeType's character-to-glyph lookup, answered from a table per face. Qt's PDF writer looks up every code
// point of the basic plane (65,536 of them) in each face it embeds, to write the map that keeps the text
// searchable, and FreeType answers each with a search through the face's character map: a third of the time
// of a one-page export. The executable puts these functions in front of FreeType's own (app/main.cpp); a face
// asked often enough gets its whole basic plane read off the character map once, into a table.
class TGlyphIndexCache
{
public:
    // What FT_Get_Char_Index answers for the face in its selected character map.
    static FT_UInt CharIndex(FT_Face face, FT_ULong code);
    // FT_Done_Face and FT_Done_FreeType, with the tables of the faces they free dropped first: a face made
    // later at the same address starts afresh.
    static FT_Error DoneFace(FT_Face face);
    static FT_Error DoneFreeType(FT_Library library);

    // Lookups of one face answered by FreeType before its table is made: the window's faces, asked a few
    // hundred letters each, never get one.
    static constexpr unsigned TableAfter = 1024;
    // Faces with a table at once; the one used longest ago gives its place up.
    static constexpr int MaxTables = 8;
    // Faces that hold a table now (for the tests).
    static int Tables();
};
