// Lending a view's images to an offscreen view and taking them back, and
// rebuilding the colour image of a sheet comparison.
#include "core/records/view.h"
#include "imaging/rle_convert.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/view_change.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A one-row mono run image of runs alternating white and black.
rle_mono_image* one_row(std::vector<uint16_t> runs)
{
    rle_mono_image* image = (rle_mono_image*)calloc(1, sizeof(rle_mono_image));
    int width = 0;
    for (uint16_t run : runs) width += run;
    EXPECT_EQ(1, rle_mono_image_init(image, width, 1, 150));
    EXPECT_EQ(1, rle_mono_image_append_row(image, (int)runs.size(), runs.data(), nullptr));
    return image;
}

void free_mono(rle_mono_image* image)
{
    rle_mono_image_free(image);
    free(image);
}

// Stand-ins for the run images: the lending rules never look inside them.
rle_rgb_image* fake_color(int n) { return reinterpret_cast<rle_rgb_image*>((uintptr_t)(0x1000 * n)); }
rle_mono_image* fake_mono(int n) { return reinterpret_cast<rle_mono_image*>((uintptr_t)(0x1000 * n)); }

} // namespace

TEST(ViewBorrow, TheBorrowerGetsEveryImageAndTheSheetsSizeButKeepsItsOwnView)
{
    auto source = std::make_unique<view>();
    auto borrower = std::make_unique<view>();
    wxImage half(4, 4), quarter(2, 2);
    source->images.color_image = fake_color(1);
    source->images.half_image = &half;
    source->images.quarter_image = &quarter;
    source->images.mono_image = fake_mono(2);
    source->images.mono_half = 1;
    strcpy(source->images.full_path, "/sheets/a101.tif");
    strcpy(source->images.half_path, "/sheets/a101.tif.50");
    source->xform.image_w = 2400;
    source->xform.image_h = 1600;
    source->xform.dpi = 200;
    source->xform.zoom = 0.3;
    source->sheet_index = 4;
    source->sheet_id = 41;
    borrower->xform.zoom = 1;
    borrower->offscreen = 1;

    image_copy_state(source.get(), borrower.get());
    const sheet_images& lent = borrower->images;
    EXPECT_EQ(fake_color(1), lent.color_image);
    EXPECT_EQ(&half, lent.half_image);
    EXPECT_EQ(&quarter, lent.quarter_image);
    EXPECT_EQ(fake_mono(2), lent.mono_image);
    EXPECT_EQ(1, lent.mono_half);
    EXPECT_STREQ("/sheets/a101.tif", lent.full_path);
    EXPECT_EQ(2400, borrower->xform.image_w);
    EXPECT_EQ(1600, borrower->xform.image_h);
    EXPECT_EQ(200u, borrower->xform.dpi);
    EXPECT_EQ(4, borrower->sheet_index);
    EXPECT_EQ(41, borrower->sheet_id);
    // What the borrower shows stays its own.
    EXPECT_EQ(1.0, borrower->xform.zoom);
    EXPECT_EQ(1, borrower->offscreen);
    EXPECT_STREQ("", lent.half_path);
}

// Each image goes back by one rule: the view drops what the borrower no
// longer holds, takes what it lacks (a toolkit image only when valid), and
// keeps its own otherwise.
TEST(ViewBorrow, TakingTheImagesBackFollowsTheRules)
{
    wxImage own_half(4, 4), lent_half(4, 4), broken;
    struct borrow_case {
        const char* name;
        rle_rgb_image* own_color;
        rle_rgb_image* lent_color;
        wxImage* own_half;
        wxImage* lent_half;
        rle_rgb_image* color_after;
        wxImage* half_after;
    } cases[] = {
        {"the borrower dropped them", fake_color(1), nullptr, &own_half, nullptr, nullptr, nullptr},
        {"the view lacked them", nullptr, fake_color(2), nullptr, &lent_half, fake_color(2), &lent_half},
        {"both hold one", fake_color(1), fake_color(2), &own_half, &lent_half, fake_color(1), &own_half},
        {"the borrower's toolkit image is not valid", nullptr, fake_color(2), nullptr, &broken,
         fake_color(2), nullptr},
    };
    for (const borrow_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = std::make_unique<view>();
        auto borrower = std::make_unique<view>();
        v->images.color_image = c.own_color;
        v->images.half_image = c.own_half;
        v->images.quarter_image = c.own_half;
        borrower->images.color_image = c.lent_color;
        borrower->images.half_image = c.lent_half;
        borrower->images.quarter_image = c.lent_half;
        image_adopt_state(v.get(), borrower.get());
        EXPECT_EQ(c.color_after, v->images.color_image);
        EXPECT_EQ(c.half_after, v->images.half_image);
        EXPECT_EQ(c.half_after, v->images.quarter_image);
    }

    // The mono image comes back with the borrower's size (it may have loaded
    // the full resolution in place of the half), or is dropped.
    auto v = std::make_unique<view>();
    auto borrower = std::make_unique<view>();
    v->images.mono_image = fake_mono(1);
    v->images.mono_half = 1;
    v->xform.image_w = 1200;
    v->xform.image_h = 800;
    v->xform.dpi = 100;
    borrower->images.mono_image = fake_mono(2);
    borrower->images.mono_half = 0;
    borrower->xform.image_w = 2400;
    borrower->xform.image_h = 1600;
    borrower->xform.dpi = 200;
    strcpy(borrower->images.full_path, "/sheets/full.tif");
    image_adopt_state(v.get(), borrower.get());
    EXPECT_EQ(fake_mono(2), v->images.mono_image);
    EXPECT_EQ(0, v->images.mono_half);
    EXPECT_EQ(2400, v->xform.image_w);
    EXPECT_EQ(1600, v->xform.image_h);
    EXPECT_EQ(200u, v->xform.dpi);
    EXPECT_STREQ("/sheets/full.tif", v->images.full_path); // the view had none
    strcpy(borrower->images.full_path, "/sheets/other.tif");
    borrower->images.mono_image = nullptr;
    borrower->images.mono_half = 1;
    borrower->xform.image_w = 5;
    image_adopt_state(v.get(), borrower.get());
    EXPECT_EQ(nullptr, v->images.mono_image);
    EXPECT_EQ(1, v->images.mono_half);
    EXPECT_EQ(2400, v->xform.image_w);                      // no mono image, no size
    EXPECT_STREQ("/sheets/full.tif", v->images.full_path); // its own path stays
}

TEST(ViewBorrow, AComparisonIsRebuiltOnlyFromBothSheets)
{
    auto v = std::make_unique<view>();
    // Six pixels: black in the first at 0..1, in the second at 2..3.
    v->compare_a = one_row({0, 2, 4});
    v->compare_b = one_row({2, 2, 2});
    rle_rgb_image* before = (rle_rgb_image*)calloc(1, sizeof(rle_rgb_image));
    ASSERT_EQ(1, rle_rgb_image_init(before, 6, 1, 150));
    v->images.color_image = before; // freed by the rebuild
    ASSERT_TRUE(image_rebuild_color(v.get()));
    rle_rgb_image* both = v->images.color_image;
    ASSERT_NE(nullptr, both);
    ASSERT_NE(before, both);
    std::vector<unsigned char> row(6 * 3);
    ASSERT_TRUE(rle_rgb_image_row(both, 0, row.data()));
    EXPECT_EQ((std::vector<unsigned char>{255, 50, 50}), std::vector<unsigned char>(row.begin(), row.begin() + 3));
    EXPECT_EQ((std::vector<unsigned char>{40, 255, 40}), std::vector<unsigned char>(row.begin() + 6, row.begin() + 9));
    EXPECT_EQ(255, row[15]);

    // Without the second sheet nothing changes.
    free_mono(v->compare_b);
    v->compare_b = nullptr;
    EXPECT_FALSE(image_rebuild_color(v.get()));
    EXPECT_EQ(both, v->images.color_image);
    // Sheets of different sizes cannot be compared: the image stays too.
    v->compare_b = one_row({0, 3});
    EXPECT_FALSE(image_rebuild_color(v.get()));
    EXPECT_EQ(both, v->images.color_image);

    rle_rgb_image_free(both);
    free(both);
    free_mono(v->compare_a);
    free_mono(v->compare_b);
}
