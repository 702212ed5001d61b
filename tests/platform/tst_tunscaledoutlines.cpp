#include "platform/Tunscaledoutlines.h"

#include "Freetypefaces.h"

#include <QtTest>

#include <vector>

// At the design size of a face (a pixel per font unit) the loader must give every glyph as drawn, unhinted,
// with the metrics FreeType gives; at any other size, and for a load FreeType never hints, exactly what
// FreeType gives. Outside the executable FT_Load_Glyph is FreeType's own, so the tests compare against it.

namespace {

struct TLoaded
{
    std::vector<FT_Vector> Points;
    std::vector<short> Contours;
    FT_Glyph_Metrics Metrics{};
    FT_Vector Advance{};

    bool operator==(const TLoaded &other) const
    {
        const auto samePoint = [](const FT_Vector &a, const FT_Vector &b) {
            return a.x == b.x && a.y == b.y;
        };
        return std::equal(Points.begin(), Points.end(), other.Points.begin(), other.Points.end(),
                          samePoint) &&
               Contours == other.Contours && samePoint(Advance, other.Advance) &&
               Metrics.width == other.Metrics.width && Metrics.height == other.Metrics.height &&
               Metrics.horiBearingX == other.Metrics.horiBearingX &&
               Metrics.horiBearingY == other.Metrics.horiBearingY &&
               Metrics.horiAdvance == other.Metrics.horiAdvance;
    }
};

TLoaded Copy(FT_Face face)
{
    const FT_Outline &outline = face->glyph->outline;
    TLoaded loaded;
    loaded.Points.assign(outline.points, outline.points + outline.n_points);
    loaded.Contours.assign(outline.contours, outline.contours + outline.n_contours);
    loaded.Metrics = face->glyph->metrics;
    loaded.Advance = face->glyph->advance;
    return loaded;
}

} // namespace

class TestTUnscaledOutlines : public QObject
{
    Q_OBJECT

    FT_Library FLibrary = nullptr;

    FT_Face Open(const QString &path) { return OpenFace(FLibrary, path); }

private slots:
    void initTestCase() { QCOMPARE(FT_Init_FreeType(&FLibrary), 0); }
    void cleanupTestCase() { QCOMPARE(FT_Done_FreeType(FLibrary), 0); }

    // Every glyph of the face, loaded through the loader and by FreeType with the flags the loader should
    // pass on. The rows at the design size also count the glyphs that FreeType's hinter moves there, so that
    // a loader passing the load on unchanged is seen to fail (DejaVu Sans has such glyphs).
    void everyGlyph_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pixels"); // 0: the design size
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("expectedFlags");
        QTest::addColumn<bool>("hinterMoves");

        // FreeType's flags are long; the rows keep them as int.
        const int plain = int(FT_LOAD_NO_BITMAP);
        const int unhinted = int(FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
        const int noScale = int(FT_LOAD_NO_BITMAP | FT_LOAD_NO_SCALE);
        const int light = int(FT_LOAD_TARGET_LIGHT);
        QTest::newRow("Liberation Sans, design size") << Liberation << 0 << plain << unhinted << false;
        QTest::newRow("DejaVu Sans, design size") << DejaVu << 0 << plain << unhinted << true;
        QTest::newRow("DejaVu Sans, design size, no scale") << DejaVu << 0 << noScale << noScale << false;
        QTest::newRow("DejaVu Sans, 13 pixels")
            << DejaVu << 13 << int(FT_LOAD_DEFAULT) << int(FT_LOAD_DEFAULT) << false;
        QTest::newRow("DejaVu Sans, 2047 pixels") << DejaVu << 2047 << plain << plain << false;
        QTest::newRow("Liberation Sans, 16 pixels, light") << Liberation << 16 << light << light << false;
    }
    void everyGlyph()
    {
        QFETCH(QString, path);
        QFETCH(int, pixels);
        QFETCH(int, flags);
        QFETCH(int, expectedFlags);
        QFETCH(bool, hinterMoves);
        FT_Face face = Open(path);
        if (!face)
            QSKIP(qPrintable(path + QStringLiteral(" is not installed")));
        const FT_UInt size = pixels ? FT_UInt(pixels) : face->units_per_EM;
        QCOMPARE(FT_Set_Pixel_Sizes(face, size, size), 0);
        QCOMPARE(TUnscaledOutlines::AtDesignSize(face, flags), flags != expectedFlags);

        int moved = 0;
        for (FT_UInt glyph = 0; glyph < FT_UInt(face->num_glyphs); ++glyph) {
            QCOMPARE(TUnscaledOutlines::LoadGlyph(face, glyph, flags), 0);
            const TLoaded loaded = Copy(face);
            QCOMPARE(FT_Load_Glyph(face, glyph, expectedFlags), 0);
            if (!(loaded == Copy(face)))
                QFAIL(qPrintable(QStringLiteral("glyph %1 differs from FreeType's").arg(glyph)));
            if (hinterMoves) {
                QCOMPARE(FT_Load_Glyph(face, glyph, flags), 0);
                moved += !(loaded == Copy(face));
            }
        }
        if (hinterMoves)
            QVERIFY(moved > 0);
        QCOMPARE(FT_Done_Face(face), 0);
    }
};

QTEST_GUILESS_MAIN(TestTUnscaledOutlines)
#include "tst_tunscaledoutlines.moc"
