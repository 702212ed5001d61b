#include "platform/Tglyphindexcache.h"

#include "Freetypefaces.h"

#include <QtTest>

// The table must answer as FreeType does, for every code point of the plane, before and after it is made,
// after its face is freed and another made in its place, and after the face's character map changes. Outside
// the executable FT_Get_Char_Index is FreeType's own, so the tests compare against it.

namespace {

// The first code point (from start) whose glyph the cache gives otherwise than FreeType, or -1.
long FirstDifference(FT_Face face, FT_ULong start = 0, FT_ULong end = 0x10000)
{
    for (FT_ULong code = start; code < end; ++code) {
        if (TGlyphIndexCache::CharIndex(face, code) != FT_Get_Char_Index(face, code))
            return static_cast<long>(code);
    }
    return -1;
}

} // namespace

class TestTGlyphIndexCache : public QObject
{
    Q_OBJECT

    FT_Library FLibrary = nullptr;

    FT_Face Open(const QString &path) { return OpenFace(FLibrary, path); }

private slots:
    void initTestCase() { QCOMPARE(FT_Init_FreeType(&FLibrary), 0); }
    void cleanupTestCase() { QCOMPARE(TGlyphIndexCache::DoneFreeType(FLibrary), 0); }

    void everyCodePoint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Liberation Sans") << Liberation;
        QTest::newRow("DejaVu Sans") << DejaVu;
    }
    void everyCodePoint()
    {
        QFETCH(QString, path);
        FT_Face face = Open(path);
        if (!face)
            QSKIP(qPrintable(path + QStringLiteral(" is not installed")));
        const int tables = TGlyphIndexCache::Tables();
        // The first lookups are FreeType's, the rest the table's; twice over, so that both halves are the
        // table's.
        QCOMPARE(FirstDifference(face), -1L);
        QCOMPARE(TGlyphIndexCache::Tables(), tables + 1);
        QCOMPARE(FirstDifference(face), -1L);
        // Beyond the plane FreeType answers: the face's own glyphs there, none for a code past Unicode.
        QCOMPARE(FirstDifference(face, 0x10000, 0x10400), -1L);
        QCOMPARE(TGlyphIndexCache::CharIndex(face, 0x110000), FT_Get_Char_Index(face, 0x110000));
        QCOMPARE(TGlyphIndexCache::DoneFace(face), 0);
        QCOMPARE(TGlyphIndexCache::Tables(), tables);
    }

    // A face freed and another made, most likely at the same address: the new face's glyphs, not the old
    // table's.
    void faceMadeAgain()
    {
        FT_Face first = Open(Liberation);
        if (!first)
            QSKIP("Liberation Sans is not installed");
        QCOMPARE(FirstDifference(first), -1L);
        QCOMPARE(TGlyphIndexCache::DoneFace(first), 0);
        FT_Face second = Open(DejaVu);
        if (!second)
            QSKIP("DejaVu Sans is not installed");
        QCOMPARE(FirstDifference(second), -1L);
        QCOMPARE(TGlyphIndexCache::DoneFace(second), 0);
    }

    // Another character map selected once the table is made: its own glyphs, from FreeType.
    void characterMapChanged()
    {
        FT_Face face = Open(DejaVu);
        if (!face)
            QSKIP("DejaVu Sans is not installed");
        QCOMPARE(FirstDifference(face), -1L);
        FT_CharMap other = nullptr;
        for (int i = 0; i < face->num_charmaps && !other; ++i) {
            if (face->charmaps[i]->encoding != FT_ENCODING_UNICODE)
                other = face->charmaps[i];
        }
        FT_CharMap unicode = face->charmap;
        if (other) {
            QCOMPARE(FT_Set_Charmap(face, other), 0);
            QCOMPARE(FirstDifference(face, 0, 0x100), -1L);
        }
        // Back to the map the table was made of, and a lookup before the table serves it again.
        QCOMPARE(FT_Set_Charmap(face, unicode), 0);
        QCOMPARE(FirstDifference(face), -1L);
        QCOMPARE(TGlyphIndexCache::DoneFace(face), 0);
        if (!other)
            QSKIP("DejaVu Sans has no character map but Unicode here");
    }

    // More faces than tables: the one used longest ago gives its place up, and every face still answers
    // right.
    void moreFacesThanTables()
    {
        std::vector<FT_Face> faces;
        for (int i = 0; i <= TGlyphIndexCache::MaxTables; ++i) {
            FT_Face face = Open(i % 2 ? DejaVu : Liberation);
            if (!face)
                QSKIP("Liberation Sans or DejaVu Sans is not installed");
            faces.push_back(face);
            QCOMPARE(FirstDifference(face), -1L);
        }
        QCOMPARE(TGlyphIndexCache::Tables(), TGlyphIndexCache::MaxTables);
        for (FT_Face face : faces)
            QCOMPARE(FirstDifference(face), -1L);
        for (FT_Face face : faces)
            QCOMPARE(TGlyphIndexCache::DoneFace(face), 0);
        QCOMPARE(TGlyphIndexCache::Tables(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTGlyphIndexCache)
#include "tst_tglyphindexcache.moc"
