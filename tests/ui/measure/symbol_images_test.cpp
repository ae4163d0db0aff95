// Symbol list icons: framed pictures of stored symbols and colour swatches,
// cached by checksum and colour.
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_saved.h"
#include "ui/measure/symbol_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <wx/image.h>

namespace {

// The vector points into this object's own stores array, so a copied fixture would still refer to
// the array of the one it was copied from.
struct store_fixture {
    vector vec;
    vector_saved* stores[1];
    store_fixture()
    {
        // Whatever is not set below must read as zero or null, such as the library pointer that
        // one test sets and later clears.
        memset(&vec, 0, sizeof vec);
        stores[0] = vector_saved__new(1);
        vec.phase_stores = stores;
        vec.current_phase = 0;
        // Two copies of one drawing under different ids, and another drawing.
        symbol_def cross, check;
        meas_modify__symbol_cross_solid(&cross);
        meas_modify__symbol_check(&check);
        stores[0]->symbols = (symbol_def*)calloc(3, sizeof(symbol_def));
        stores[0]->symbols[0] = cross;
        stores[0]->symbols[0].symbol_id = 1;
        // Entries 0 and 1 differ in symbol_id alone (1 and 7), which lets a test tell an icon
        // shared by drawing from one kept per id.
        stores[0]->symbols[1] = cross;
        stores[0]->symbols[1].symbol_id = 7;
        stores[0]->symbols[2] = check;
        stores[0]->symbols[2].symbol_id = 2;
        stores[0]->symbol_count = stores[0]->symbol_capacity = 3;
    }
    ~store_fixture()
    {
        // The icon cache outlives a test. Emptying it here, even after an ASSERT has returned
        // early, lets the next test count its icons from zero.
        symbol_list_icons_free();
        vector_saved__free(stores[0]);
    }
};

// Reads red and blue along the top and bottom rows and green down the left and right columns; any
// value but zero there means the border is not black. The bounds are fixed for a 15 x 15 icon, so
// the image must be at least that large.
bool framed(const wxImage* image)
{
    for (int i = 0; i < 15; i++)
        for (int edge : {0, 14})
            if (image->GetRed(i, edge) || image->GetGreen(edge, i) || image->GetBlue(i, edge))
                return false;
    return true;
}

} // namespace

TEST(SymbolListIcons, SwatchesAndSymbolsAreFramedAndCachedByDrawingAndColour)
{
    store_fixture f;
    const rgb_color red{255, 0, 0}, blue{0, 0, 255};

    // Index -1 asks for a plain swatch; from 0 up the index is a position in the store's array,
    // not a symbol id. The caller does not delete the icon, which lasts until
    // symbol_list_icons_free.
    const wxImage* swatch = symbol_list_icon(true, &f.vec, -1, red);
    ASSERT_NE(nullptr, swatch);
    EXPECT_EQ(15, swatch->GetWidth());
    EXPECT_TRUE(framed(swatch));
    // Pixels 1 to 13 are the inside of the one pixel frame. ASSERT stops at the first wrong one
    // instead of reporting up to 169.
    for (int y = 1; y < 14; y++)
        for (int x = 1; x < 14; x++)
            ASSERT_TRUE(swatch->GetRed(x, y) == 255 && swatch->GetGreen(x, y) == 0 &&
                        swatch->GetBlue(x, y) == 0) << x << "," << y;

    const wxImage* cross_red = symbol_list_icon(true, &f.vec, 0, red);
    ASSERT_NE(nullptr, cross_red);
    EXPECT_NE(swatch, cross_red) << "a swatch and a symbol of one colour are separate";
    EXPECT_TRUE(framed(cross_red));
    // Only pure red and pure white are counted. Blended pixels at the edges of the strokes would
    // fall in neither count, so the test asks for some of each and not for exact numbers.
    int red_pixels = 0, white_pixels = 0;
    for (int y = 1; y < 14; y++)
        for (int x = 1; x < 14; x++) {
            const int r = cross_red->GetRed(x, y), g = cross_red->GetGreen(x, y);
            red_pixels += r == 255 && g == 0;
            white_pixels += r == 255 && g == 255;
        }
    EXPECT_GT(red_pixels, 0) << "the symbol in its colour";
    EXPECT_GT(white_pixels, 0) << "on white";
    // Comparing pointers is the cache test: the same address means that no second icon was made.
    EXPECT_EQ(cross_red, symbol_list_icon(true, &f.vec, 1, red))
        << "the same drawing under another id shares the icon";
    EXPECT_NE(cross_red, symbol_list_icon(true, &f.vec, 0, blue));
    EXPECT_NE(cross_red, symbol_list_icon(true, &f.vec, 2, red));
    // The red swatch, the red cross, the blue cross and the red check; index 1 added nothing.
    EXPECT_EQ(4, symbol_list_icon_count());

    EXPECT_EQ(nullptr, symbol_list_icon(true, &f.vec, 3, red)) << "no such symbol";
    // The red swatch is still cached here, so a null result shows that the phase is checked before
    // a cached icon is handed out.
    f.vec.current_phase = -1;
    EXPECT_EQ(nullptr, symbol_list_icon(true, &f.vec, -1, red)) << "no current phase";

    symbol_list_icons_free();
    EXPECT_EQ(0, symbol_list_icon_count());
}

TEST(SymbolListIcons, TranslucentOutlinesUseTheLightenedColour)
{
    symbol_def square;
    memset(&square, 0, sizeof square);
    strcpy(square.name, "box");
    square.area_count = 1;
    square.areas[0].t_flag = 1;
    square.areas[0].point_count = 4;
    // The square is centred on the origin, so the pixel read below, (15, 15) of a 30 pixel image,
    // lies well inside its outline.
    const geom_point corners[4] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    memcpy(square.areas[0].points, corners, sizeof corners);
    // This image belongs to the caller, unlike the cached list icons, hence the delete at the end.
    wxImage* image = symbol_image_make(30, rgb_color{0, 0, 0}, rgb_color{255, 255, 255}, &square,
                                       false);
    ASSERT_NE(nullptr, image);
    // Black lightened a third of the way from white, multiplied over white.
    EXPECT_EQ(170, image->GetRed(15, 15));
    EXPECT_EQ(170, image->GetBlue(15, 15));
    delete image;
}

TEST(SymbolPictures, DefaultBlankStoreAndLibraryPictures)
{
    store_fixture f;
    const rgb_color green{0, 160, 0};
    std::unique_ptr<wxImage> blank(image_blank_white(12));
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->GetWidth() == 12 && blank->GetRed(0, 0) == 255 && blank->GetGreen(11, 11) == 255);
    EXPECT_EQ(nullptr, image_blank_white(0));

    // The cross in its colour in the middle, white at the margin.
    std::unique_ptr<wxImage> cross(symbol_default_image(green, 40));
    ASSERT_TRUE(cross);
    EXPECT_EQ(40, cross->GetHeight());
    EXPECT_EQ(160, cross->GetGreen(20, 20));
    EXPECT_EQ(0, cross->GetRed(20, 20));
    EXPECT_EQ(255, cross->GetRed(1, 1));

    // Past the last stored symbol: the cross and its name.
    wxString name;
    // An index past the end falls back to the default picture, where symbol_list_icon gives null.
    std::unique_ptr<wxImage> past(symbol_image_from_store(&f.vec, 9, green, 40, &name));
    ASSERT_TRUE(past);
    EXPECT_EQ("Cross, Solid", name.utf8_string());
    EXPECT_TRUE(memcmp(past->GetData(), cross->GetData(), 40 * 40 * 3) == 0);
    std::unique_ptr<wxImage> check(symbol_image_from_store(&f.vec, 2, green, 40, &name));
    ASSERT_TRUE(check);
    EXPECT_EQ("Check", name.utf8_string());

    // The library's symbol by id and source; none for another source.
    library_saved lib{};
    f.vec.library = &lib;
    symbol_def stamp;
    meas_modify__symbol_paid(&stamp);
    stamp.symbol_id = 4;
    stamp.source = 7;
    lib.symbols = &stamp;
    lib.symbol_count = lib.symbol_capacity = 1;
    std::unique_ptr<wxImage> paid(symbol_image_from_library(&f.vec, green, 40, &name, 4, 7));
    ASSERT_TRUE(paid);
    EXPECT_EQ("Paid", name.utf8_string());
    // The id 4 matches but the source does not, and both must.
    EXPECT_EQ(nullptr, symbol_image_from_library(&f.vec, green, 40, &name, 4, 0));
    // The library is a local declared after the fixture and is destroyed before it, so the vector
    // must not keep its address.
    f.vec.library = nullptr;

    f.vec.current_phase = -1;
    EXPECT_EQ(nullptr, symbol_image_from_store(&f.vec, 0, green, 40, &name));
}
