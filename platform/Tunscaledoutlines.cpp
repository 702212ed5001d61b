#include "platform/Tunscaledoutlines.h"

#include <dlfcn.h>

namespace {

using TLoadGlyphFunction = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);

// FreeType's own function: the next definition after the executable's, which may be ours.
TLoadGlyphFunction FreeTypeLoadGlyph()
{
    void *symbol = dlsym(RTLD_NEXT, "FT_Load_Glyph");
    if (!symbol)
        symbol = dlsym(RTLD_DEFAULT, "FT_Load_Glyph");
    return reinterpret_cast<TLoadGlyphFunction>(symbol);
}

} // namespace

bool TUnscaledOutlines::AtDesignSize(FT_Face face, FT_Int32 flags)
{
    // A load without scaling is never hinted by FreeType anyway.
    if (!face || !face->size || !FT_IS_SCALABLE(face) || (flags & (FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)))
        return false;
    const FT_Size_Metrics &metrics = face->size->metrics;
    return face->units_per_EM != 0 && metrics.x_ppem == face->units_per_EM &&
           metrics.y_ppem == face->units_per_EM;
}

FT_Error TUnscaledOutlines::LoadGlyph(FT_Face face, FT_UInt glyph, FT_Int32 flags)
{
    static const TLoadGlyphFunction load = FreeTypeLoadGlyph();
    if (AtDesignSize(face, flags))
        flags |= FT_LOAD_NO_HINTING;
    return load(face, glyph, flags);
}
