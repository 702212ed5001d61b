/*
 * Routes FreeType glyph loads: LoadGlyph adds FT_LOAD_NO_HINTING when AtDesignSize finds a
 * scalable face sized at one pixel per font unit. It then calls FreeType's own FT_Load_Glyph,
 * which it looks up once through TFreeTypeOriginal.
 */
#include "platform/Tunscaledoutlines.h"

#include "platform/Tfreetypeoriginal.h"

bool TUnscaledOutlines::AtDesignSize(FT_Face face, FT_Int32 flags)
{
    // A load without scaling is never hinted by FreeType anyway.
    if (!face || !face->size || !FT_IS_SCALABLE(face) || (flags & (FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)))
        return false;
    const FT_Size_Metrics &metrics = face->size->metrics;
    // For example, a face with units_per_EM 2048 needs both x_ppem and y_ppem at 2048.
    return face->units_per_EM != 0 && metrics.x_ppem == face->units_per_EM &&
           metrics.y_ppem == face->units_per_EM;
}

FT_Error TUnscaledOutlines::LoadGlyph(FT_Face face, FT_UInt glyph, FT_Int32 flags)
{
    using TLoadGlyphFunction = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);
    static const auto load = TFreeTypeOriginal::Function<TLoadGlyphFunction>("FT_Load_Glyph");
    if (AtDesignSize(face, flags))
        flags |= FT_LOAD_NO_HINTING;
    return load(face, glyph, flags);
}
