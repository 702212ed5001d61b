#include "platform/Tglyphindexcache.h"

#include "platform/Tfreetypeoriginal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using TCharIndexFunction = FT_UInt (*)(FT_Face, FT_ULong);
using TDoneFaceFunction = FT_Error (*)(FT_Face);
using TDoneFreeTypeFunction = FT_Error (*)(FT_Library);

constexpr FT_ULong PlaneSize = 0x10000;

struct TFaceTable
{
    FT_Face Face = nullptr;
    FT_CharMap CharMap = nullptr;
    unsigned Lookups = 0;
    unsigned long LastUse = 0;
    // None until made; glyph indexes of faces with more than 65,535 glyphs are never kept.
    std::shared_ptr<const std::vector<std::uint16_t>> Glyphs;
};

// Counts the faces freed: a thread's last table serves only faces made before the count it saw.
std::atomic<unsigned long> Freed{0};

// The face this thread asked last, with its table: a run of lookups in one face takes no lock.
struct TRecent
{
    FT_Face Face;
    FT_CharMap CharMap;
    unsigned long Freed;
    const std::uint16_t *Glyphs;
};
thread_local TRecent Recent{};
// Keeps the recent table alive when the cache lets it go.
thread_local std::shared_ptr<const std::vector<std::uint16_t>> RecentTable;

struct TCache
{
    std::mutex Lock;
    std::vector<TFaceTable> Faces;
    unsigned long Clock = 0;
    TCharIndexFunction CharIndex = TFreeTypeOriginal::Function<TCharIndexFunction>("FT_Get_Char_Index");
};

TCache &Cache()
{
    static TCache cache;
    return cache;
}

// FreeType's walk through a character map looks up a code itself, by its public name: that lookup, made while
// a table is being made, goes to FreeType straight.
thread_local bool MakingTable = false;

void MakeTable(TFaceTable &entry)
{
    MakingTable = true;
    auto glyphs = std::make_shared<std::vector<std::uint16_t>>(PlaneSize, 0);
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(entry.Face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(entry.Face, code, &glyph)) {
        if (code >= PlaneSize)
            break;
        (*glyphs)[code] = static_cast<std::uint16_t>(glyph);
    }
    entry.Glyphs = std::move(glyphs);
    MakingTable = false;
}

// Every lookup that the face asked last cannot answer: kept out of line, so that the lookups it can answer
// (all but a few of the PDF writer's 65,536 a face) cost a few instructions.
[[gnu::noinline]] FT_UInt LookUp(FT_Face face, FT_ULong code)
{
    using TConstants = TGlyphIndexCache;
    TCache &cache = Cache();
    // Only what a table can hold; FreeType itself tells the rest, a face without a map or a bad face
    // included.
    if (MakingTable || !face || !face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE ||
        code >= PlaneSize || face->num_glyphs > 0xFFFF)
        return cache.CharIndex(face, code);

    std::unique_lock lock(cache.Lock);
    auto entry = std::find_if(cache.Faces.begin(), cache.Faces.end(),
                              [face](const TFaceTable &table) { return table.Face == face; });
    if (entry == cache.Faces.end()) {
        if (cache.Faces.size() < TConstants::MaxTables) {
            entry = cache.Faces.emplace(cache.Faces.end());
        } else {
            entry = std::min_element(
                cache.Faces.begin(), cache.Faces.end(),
                [](const TFaceTable &a, const TFaceTable &b) { return a.LastUse < b.LastUse; });
            *entry = TFaceTable();
        }
        entry->Face = face;
        entry->CharMap = face->charmap;
    } else if (entry->CharMap != face->charmap) {
        *entry = TFaceTable();
        entry->Face = face;
        entry->CharMap = face->charmap;
    }
    entry->LastUse = ++cache.Clock;
    if (!entry->Glyphs) {
        if (++entry->Lookups <= TConstants::TableAfter) {
            lock.unlock();
            return cache.CharIndex(face, code);
        }
        MakeTable(*entry);
    }
    RecentTable = entry->Glyphs;
    Recent = {face, face->charmap, Freed.load(std::memory_order_relaxed), RecentTable->data()};
    return (*RecentTable)[code];
}

} // namespace

FT_UInt TGlyphIndexCache::CharIndex(FT_Face face, FT_ULong code)
{
    if (face && face == Recent.Face && code < PlaneSize && face->charmap == Recent.CharMap &&
        Recent.Freed == Freed.load(std::memory_order_acquire))
        return Recent.Glyphs[code];
    return LookUp(face, code);
}

FT_Error TGlyphIndexCache::DoneFace(FT_Face face)
{
    static const auto done = TFreeTypeOriginal::Function<TDoneFaceFunction>("FT_Done_Face");
    TCache &cache = Cache();
    {
        const std::lock_guard lock(cache.Lock);
        std::erase_if(cache.Faces, [face](const TFaceTable &table) { return table.Face == face; });
        Freed.fetch_add(1, std::memory_order_release);
    }
    return done(face);
}

FT_Error TGlyphIndexCache::DoneFreeType(FT_Library library)
{
    static const auto done = TFreeTypeOriginal::Function<TDoneFreeTypeFunction>("FT_Done_FreeType");
    TCache &cache = Cache();
    {
        // The library frees every face it made; which of ours they were is not worth finding out.
        const std::lock_guard lock(cache.Lock);
        cache.Faces.clear();
        Freed.fetch_add(1, std::memory_order_release);
    }
    return done(library);
}

int TGlyphIndexCache::Tables()
{
    TCache &cache = Cache();
    const std::lock_guard lock(cache.Lock);
    return static_cast<int>(std::count_if(cache.Faces.begin(), cache.Faces.end(),
                                          [](const TFaceTable &table) { return table.Glyphs != nullptr; }));
}
