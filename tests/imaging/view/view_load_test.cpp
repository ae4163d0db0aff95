// Loading sheets by kind and wanted zoom from real files made at test time,
// and what the document loader asks of the sheet-image thread after a load.
#include "core/records/view.h"
#include "imaging/file_load_document.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "tests/imaging/view/view_recorders.h"
#include "tests/imaging/view/view_test_sheets.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 5,200 x 4,000 pixels: above the 20,000,000 pixels of the half-size route.
const int BIG_W = 5200;
// The product is 20,800,000, so a slightly smaller side would drop the sheet below the limit. Both
// sides divide by 4 without a rest, giving 1300 x 1000 and 2600 x 2000, so the widths expected of
// reduced images are exact.
const int BIG_H = 4000;

// Shares one large JPEG among the tests of the suite and gives each test its own harness. A test
// that wants reduced copies beside the large sheet links to it from a folder of its own, so the
// shared sheet keeps no ".25" or ".50" next to it and the tests do not depend on their order.
class ViewLoad : public testing::Test {
protected:
    // Runs once before the first test. The folder comes first because the path of the large sheet
    // is built on it.
    static void SetUpTestSuite()
    {
        dir = new std::string(kd_test_make_dir("sheets"));
        big = new std::string(*dir + "/big.jpg");
        ASSERT_TRUE(write_jpeg_sheet(*big, BIG_W, BIG_H, 300));
    }
    // Runs once after the last test and frees the strings made in the set-up.
    static void TearDownTestSuite()
    {
        delete dir;
        delete big;
    }
    // A new folder is needed at every call, even for a hint used before: the document loader tests
    // make a sheet of the same name in a loop, and symlink fails when the name is already taken.
    std::string folder(const char* hint) { return kd_test_make_dir(hint); }
    // Fills h.v.images and leaves the sizes in h.v.xform alone, which is why the tests call show()
    // before they go on to image__load_res_needed. Called again, it replaces the images of the
    // load before.
    void load(const std::string& path, double zoom, bool name_copies = true)
    {
        image__load(&h.s, &h.v.images, name_copies, zoom, path.c_str(), 1, -1, 0, nullptr);
    }
    // Puts the loaded sheet's size into the view and fits it, as the
    // document loader does.
    void show(int client_w = 1000, int client_h = 800)
    {
        h.v.xform.image_w = h.v.images.width;
        h.v.xform.image_h = h.v.images.height;
        h.v.xform.dpi = h.v.images.dpi;
        // The image size has to be in the view by now, since the first canvas size fits the zoom
        // to it. The true keeps the engine's hook from being called.
        image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, true, client_w, client_h);
    }

    static std::string* dir;
    static std::string* big;
    // gtest builds the fixture anew for each test, but rows looped over within one test share this
    // harness, so what one row leaves behind is still there for the next.
    view_harness h;
};

std::string* ViewLoad::dir = nullptr;
std::string* ViewLoad::big = nullptr;

// Gives -1 for a missing image, a width no image has, so a comparison fails with a readable number
// instead of a crash.
int width_of(const wxImage* image)
{
    return image ? image->GetWidth() : -1;
}

// The first half of a PNG sheet: its header is whole, its pixels are not.
std::string cut_png_sheet(const std::string& scratch)
{
    // The whole sheet is written to disk first and stays there under the scratch name; the caller
    // writes the shortened bytes to another file.
    write_png_sheet(scratch, 800, 600);
    std::string bytes = kd_test_read_file(scratch);
    return bytes.substr(0, bytes.size() / 2);
}

} // namespace

TEST_F(ViewLoad, LargeJpegWithoutCopiesByWantedZoom)
{
    // The smallest image that still covers the wanted zoom is chosen: a quarter does for 0.2, 0.3
    // needs the half, and 0.6 needs the full raster. Without a wanted zoom the quarter is taken.
    struct row {
        double zoom;
        bool quarter, half, full;
        int image_width;
    } rows[] = {
        {VIEW_NO_ZOOM, true, false, false, BIG_W / 4},
        {0.2, true, false, false, BIG_W / 4},
        {0.3, false, true, false, BIG_W / 2},
        {0.6, false, false, true, BIG_W},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.zoom);
        load(*big, r.zoom);
        const sheet_images& im = h.v.images;
        EXPECT_EQ(im.quarter_image != nullptr, r.quarter);
        EXPECT_EQ(im.half_image != nullptr, r.half);
        EXPECT_EQ(im.color_image != nullptr, r.full);
        // Size and resolution are those of the full sheet whichever reduced image is held, so the
        // view's arithmetic does not depend on the route taken.
        EXPECT_EQ(im.width, BIG_W);
        EXPECT_EQ(im.height, BIG_H);
        EXPECT_EQ(im.dpi, 300);
        EXPECT_EQ(im.image_kind, 3);
        if (r.quarter) {
            EXPECT_EQ(width_of(im.quarter_image), r.image_width);
        }
        if (r.half) {
            EXPECT_EQ(width_of(im.half_image), r.image_width);
        }
    }
    // The quarter route names the copies still to be made.
    load(*big, VIEW_NO_ZOOM);
    EXPECT_EQ(std::string(h.v.images.quarter_path), *big + ".25");
    EXPECT_EQ(std::string(h.v.images.half_path), *big + ".50");
    // Loading names the copy but does not write it; the file must still be absent.
    EXPECT_NE(access((*big + ".25").c_str(), F_OK), 0);
}

TEST_F(ViewLoad, LargeJpegTakesItsReducedCopiesAndRefusesOnesOfTheWrongSize)
{
    std::string d = folder("copies");
    std::string path = d + "/sheet.jpg";
    // The link gives the large sheet a second name in this folder, so copies can be put beside it
    // without encoding it again.
    ASSERT_EQ(symlink(big->c_str(), path.c_str()), 0);
    // A quarter of the size goes with a quarter of the 300 dpi, so the copy describes the same
    // paper size.
    ASSERT_TRUE(write_jpeg_sheet(path + ".25", BIG_W / 4, BIG_H / 4, 75));
    ASSERT_TRUE(write_jpeg_sheet(path + ".50", BIG_W / 2, BIG_H / 2, 150));
    h.clear_log();
    load(path, VIEW_NO_ZOOM);
    ASSERT_NE(h.v.images.quarter_image, nullptr);
    // A div of 1 together with the copy's own path shows that the copy was read whole and the
    // large file was not reduced.
    EXPECT_EQ(h.count_and_clear("load_jpeg_res, div = 1, image_path = " + path + ".25"), 1);
    load(path, 0.3);
    ASSERT_NE(h.v.images.half_image, nullptr);
    EXPECT_EQ(h.count_and_clear("load_jpeg_res, div = 1, image_path = " + path + ".50"), 1);

    // a ".25" of another sheet: refused, the full file decoded at a quarter
    ASSERT_TRUE(write_jpeg_sheet(path + ".25", 700, 500, 75));
    // The copy is now 700 x 500 where 1300 x 1000 is due. Taking it would put pixels of another
    // sheet under this sheet's coordinates, so the size is checked before use.
    load(path, 0.2);
    ASSERT_NE(h.v.images.quarter_image, nullptr);
    EXPECT_EQ(width_of(h.v.images.quarter_image), BIG_W / 4);
    std::string log = h.log();
    EXPECT_NE(log.find("reduced copy of the wrong size: 700 x 500"), std::string::npos);
    // The copy's path begins with the sheet's path, so the path alone would not tell the two
    // apart; the div of 4 does.
    EXPECT_NE(log.find("load_jpeg_res, div = 4, image_path = " + path), std::string::npos);
}

TEST_F(ViewLoad, ASheetPresentOnlyAsItsQuarterCopyReportsFourTimesItsSize)
{
    std::string d = folder("quarter");
    std::string path = d + "/only.jpg";
    // The sheet itself is not written, so the size has to come from the copy: 1400 * 4 = 5600,
    // 1000 * 4 = 4000, and 75 * 4 = 300 dpi.
    ASSERT_TRUE(write_jpeg_sheet(path + ".25", 1400, 1000, 75));
    load(path, VIEW_NO_ZOOM);
    ASSERT_NE(h.v.images.quarter_image, nullptr);
    EXPECT_EQ(h.v.images.width, 5600);
    EXPECT_EQ(h.v.images.height, 4000);
    EXPECT_EQ(h.v.images.dpi, 300);
}

TEST_F(ViewLoad, SmallJpegWithoutResolutionLoadsWholeAtAnyZoom)
{
    std::string d = folder("nodpi");
    std::string path = d + "/photo.jpg";
    ASSERT_TRUE(write_jpeg_sheet(path, 900, 600, 0));
    // At 540,000 pixels the sheet is far below the limit for reduced decoding, so a small wanted
    // zoom does not bring in a quarter image.
    for (double zoom : {VIEW_NO_ZOOM, 0.2, 0.6}) {
        load(path, zoom);
        EXPECT_NE(h.v.images.color_image, nullptr);
        EXPECT_EQ(h.v.images.quarter_image, nullptr);
        EXPECT_EQ(h.v.images.width, 900);
    }
}

TEST_F(ViewLoad, ResolutionNeededAddsOnlyWhatTheZoomAsks)
{
    load(*big, VIEW_NO_ZOOM);
    show();
    // The quarter image already covers 0.2, so the call has to add nothing.
    image__load_res_needed(&h.s, &h.f, &h.v, 0.2);
    EXPECT_EQ(h.v.images.half_image, nullptr);
    EXPECT_EQ(h.v.images.color_image, nullptr);
    image__load_res_needed(&h.s, &h.f, &h.v, 0.4);
    ASSERT_NE(h.v.images.half_image, nullptr);
    EXPECT_EQ(width_of(h.v.images.half_image), BIG_W / 2);
    // Kept to compare addresses: a second load of the half would give another object even if the
    // pixels were the same.
    wxImage* half = h.v.images.half_image;
    image__load_res_needed(&h.s, &h.f, &h.v, 0.4);
    EXPECT_EQ(h.v.images.half_image, half);  // not loaded twice
    image__load_res_needed(&h.s, &h.f, &h.v, 0.6);
    ASSERT_NE(h.v.images.color_image, nullptr);
    EXPECT_EQ(h.v.images.color_image->width, BIG_W);
    EXPECT_NE(h.v.images.quarter_image, nullptr);  // the smaller images stay
    EXPECT_EQ(h.v.images.half_image, half);
    EXPECT_NE(h.log().find("image__load_res_needed: backup success (1)"), std::string::npos);
}

TEST_F(ViewLoad, MonoSheetFromItsHalfCopyReloadsFullPastHalfZoomAndKeepsTheHalfOnFailure)
{
    std::string d = folder("mono");
    std::string path = d + "/plan.tif";
    ASSERT_TRUE(write_g4_sheet(path + ".50", 600, 400, 150));
    // The full file does not exist yet. The 600 x 400 copy at 150 dpi is held in mono_image with
    // mono_half set, and the sheet is reported at double, 1200 wide and 300 dpi.
    load(path, VIEW_NO_ZOOM);
    ASSERT_NE(h.v.images.mono_image, nullptr);
    EXPECT_TRUE(h.v.images.mono_half);
    EXPECT_TRUE(h.v.images.is_mono);
    EXPECT_EQ(h.v.images.image_kind, 2);
    EXPECT_EQ(h.v.images.width, 1200);
    EXPECT_EQ(h.v.images.dpi, 300);
    show();

    // the full file is named but damaged: the half image stays in use
    strcpy(h.v.images.full_path, path.c_str());
    // The file exists and opens with the usual TIFF mark, so the load has to fail on its content
    // and not because the name is missing.
    ASSERT_TRUE(kd_test_write_file(path, "II*\0 this is no sheet"));
    rle_mono_image* half = h.v.images.mono_image;
    h.clear_log();
    image__load_res_needed(&h.s, &h.f, &h.v, 0.6);
    // The address must be the same one: the half image may be given up once the full one has been
    // read, not before, or a failed read would leave the view empty.
    EXPECT_EQ(h.v.images.mono_image, half);
    EXPECT_TRUE(h.v.images.mono_half);
    EXPECT_EQ(h.count_and_clear("fail still mono_half"), 1);

    ASSERT_TRUE(write_g4_sheet(path, 1200, 800, 300));
    // The same call as before now succeeds, which shows that the earlier failure was not
    // remembered.
    image__load_res_needed(&h.s, &h.f, &h.v, 0.6);
    ASSERT_NE(h.v.images.mono_image, nullptr);
    EXPECT_FALSE(h.v.images.mono_half);
    EXPECT_EQ(h.v.images.mono_image->width, 1200);
    // The half copy already stood for 1200 x 800 at 300 dpi, so the reload has to leave the view's
    // size as it was; otherwise the zoom and the pans would mean something else.
    EXPECT_EQ(h.v.xform.image_w, 1200);
    EXPECT_EQ(h.v.xform.image_h, 800);
    EXPECT_EQ(h.v.xform.dpi, 300u);
}

TEST_F(ViewLoad, MonoSheetFromTheFullFile)
{
    std::string d = folder("monofull");
    std::string path = d + "/plan.tif";
    ASSERT_TRUE(write_g4_sheet(path, 1700, 1100, 200));
    // There is no ".50" beside this sheet, so the full file is read even at a zoom a reduced copy
    // would cover.
    load(path, 0.2);
    ASSERT_NE(h.v.images.mono_image, nullptr);
    EXPECT_FALSE(h.v.images.mono_half);
    EXPECT_EQ(h.v.images.width, 1700);
    EXPECT_EQ(h.v.images.height, 1100);
    EXPECT_EQ(h.v.images.dpi, 200);
}

TEST_F(ViewLoad, KdiSheetShownFromItsHalfCopyThenSharpened)
{
    std::string d = folder("kdi");
    std::string path = d + "/sheet.kdi";
    ASSERT_TRUE(write_kdi_sheet(path, 1000, 700, 300));
    ASSERT_TRUE(write_jpeg_sheet(path + ".50", 500, 350, 150));
    load(path, 0.3);
    ASSERT_NE(h.v.images.half_image, nullptr);
    EXPECT_EQ(h.v.images.color_image, nullptr);
    // The size is that of the KDI file, not the 500 x 350 of the JPEG copy that is shown.
    EXPECT_EQ(h.v.images.width, 1000);
    EXPECT_EQ(h.v.images.height, 700);
    EXPECT_EQ(h.v.images.dpi, 300);
    EXPECT_EQ(h.v.images.image_kind, 1);
    show();
    image__load_res_needed(&h.s, &h.f, &h.v, 0.6);
    ASSERT_NE(h.v.images.color_image, nullptr);
    EXPECT_EQ(h.v.images.color_image->width, 1000);

    // at a large wanted zoom the KDI itself is read
    load(path, 1);
    ASSERT_NE(h.v.images.color_image, nullptr);
    // The new load must also have dropped the half image of the load before.
    EXPECT_EQ(h.v.images.half_image, nullptr);
}

TEST_F(ViewLoad, PngSheetAsAColourRunImage)
{
    std::string d = folder("png");
    std::string path = d + "/sheet.png";
    ASSERT_TRUE(write_png_sheet(path, 640, 480));
    load(path, VIEW_NO_ZOOM);
    ASSERT_NE(h.v.images.color_image, nullptr);
    EXPECT_EQ(h.v.images.width, 640);
    EXPECT_EQ(h.v.images.height, 480);
    EXPECT_EQ(h.v.images.dpi, 300);
    EXPECT_FALSE(h.v.images.is_mono);
}

TEST_F(ViewLoad, BadSheetsLeaveNoImageAndNoPaths)
{
    std::string d = folder("bad");
    // The PDF row needs the real converter from the build folder; the other rows do not use it.
    snprintf(h.s.pdf2image_path, sizeof h.s.pdf2image_path, "%s/bin/pdf2image", KD_BUILD_DIR);
    // A row with empty bytes gets no file, which makes the missing sheet. The header row gives its
    // length, 20, because its bytes contain zeros and a plain C string would end at the first one.
    struct row {
        const char* name;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"missing.tif", "", "Image file not found:\n"},
        {"garbage.tif", std::string("not an image at all, just text"), "File not valid Image:\n"},
        {"header.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x01\x01\x2c\x01\x2c\x00\x00", 20),
         "File not valid Image:\n"},
        {"cut.png", cut_png_sheet(d + "/whole.png"), "Error loading image file:\n"},
        {"broken.pdf", std::string("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer\n"),
         "Error reading pdf file:\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string path = d + "/" + r.name;
        if (!r.bytes.empty()) {
            ASSERT_TRUE(kd_test_write_file(path, r.bytes));
        }
        h.clear_log();
        load(path, 0.6);
        EXPECT_FALSE(image_is_loaded(&h.v.images));
        // A failed load clears the paths, unlike image__free, which leaves them in place.
        EXPECT_EQ(h.v.images.full_path[0], 0);
        EXPECT_EQ(h.v.images.half_path[0], 0);
        // The message ends in a line break, so the path follows on the next log line and both are
        // searched for as one string.
        EXPECT_NE(h.log().find(std::string("image__load_file, message: ") + r.message + path),
                  std::string::npos)
            << h.log();
    }
}

TEST_F(ViewLoad, APrefetchAsksTheThreadForTheHalfImageAndTheFullRasterAndTakesThemBack)
{
    std::string path = folder("prefetch") + "/sheet.jpg";
    ASSERT_EQ(symlink(big->c_str(), path.c_str()), 0);
    h.s.speed_thread = reinterpret_cast<SpeedThread*>(&h);  // any thread: the calls are recorded
    load(path, VIEW_NO_ZOOM);
    image_prefetch_sheet(&h.s, &h.v, nullptr);
    // A reference, so it shows what later calls record and lets the test plant an image for the
    // next take.
    speed_calls& calls = recorded_speed_calls();
    EXPECT_EQ(calls.clears, 1);
    ASSERT_EQ(calls.requests.size(), 2u);
    // The half image is asked for first, with the path its copy would have, and the full raster
    // second, with no copy path.
    EXPECT_EQ(calls.requests[0], path + " 2 2 " + path + ".50");
    EXPECT_EQ(calls.requests[1], path + " 1 1 -");

    // the half image the thread decoded is taken instead of decoding here
    show();
    calls.next_image = new wxImage(BIG_W / 2, BIG_H / 2);
    wxImage* handed = calls.next_image;
    h.clear_log();
    image__load_res_needed(&h.s, &h.f, &h.v, 0.4);
    // The view holds the very object the thread handed over, not a copy, so the test must not
    // delete it.
    EXPECT_EQ(h.v.images.half_image, handed);
    // No decode may be logged since the clearing above, or the image was made here as well.
    EXPECT_EQ(h.count_and_clear("load_jpeg_res"), 0);
    ASSERT_FALSE(calls.takes.empty());
    EXPECT_EQ(calls.takes.back(), "image " + path);

    // a mono sheet asks for nothing
    std::string mono = folder("prefetchmono") + "/plan.tif";
    ASSERT_TRUE(write_g4_sheet(mono, 600, 400, 300));
    load(mono, VIEW_NO_ZOOM);
    // Empties the list so that what is left afterwards can come from the mono sheet alone.
    calls.requests.clear();
    image_prefetch_sheet(&h.s, &h.v, nullptr);
    EXPECT_TRUE(calls.requests.empty());
}

// The document loader keeps the one reduced copy it decoded for the next
// time (the quarter one, else the half one) when a project sheet lacks it,
// and asks the sheet-image thread ahead for a sheet shown from its half
// mono copy, never for one shown whole.
TEST_F(ViewLoad, TheDocumentLoaderSavesOneMissingCopyAndPrefetchesAHalfMonoSheet)
{
    h.s.speed_thread = reinterpret_cast<SpeedThread*>(&h);  // any thread: the calls are recorded
    speed_calls& calls = recorded_speed_calls();
    struct row {
        const char* name;
        double zoom;
        int sheet_id;
        const char* present;  // the copy already beside the sheet, "" none
        const char* saved;    // the copy asked to be written, "" none
    } rows[] = {
        {"quarter", 0.2, 5, "", ".25"},
        {"half", 0.4, 5, "", ".50"},
        {"quarter copy there", 0.2, 5, ".25", ""},
        {"no project sheet", 0.2, -1, "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string path = folder("document") + "/sheet.jpg";
        ASSERT_EQ(symlink(big->c_str(), path.c_str()), 0);
        if (r.present[0]) {
            // The copy is a true quarter of the sheet, so it passes the size check and there is
            // nothing left to save.
            ASSERT_TRUE(write_jpeg_sheet(path + r.present, BIG_W / 4, BIG_H / 4, 75));
        }
        h.v.sheet_id = r.sheet_id;
        // Assigning a fresh record through the reference resets the shared one, so the counts
        // below belong to this row.
        calls = speed_calls();
        init_view initial = {r.zoom, 0.5, 0.5};
        ASSERT_TRUE(file_load_document_file(&h.s, &h.f, &h.v, &h.vec, 0, path.c_str(), 1, -1,
                                            &initial));
        std::vector<std::string> saves;
        // The prefetch requests are in the same list, so the ones that ask for a copy to be
        // written are picked by their prefix.
        for (const std::string& request : calls.requests)
            if (request.rfind("save ", 0) == 0)
                saves.push_back(request);
        std::vector<std::string> expected;
        // An empty saved field leaves the expected list empty, so an unwanted save fails the
        // comparison just as a missing one does.
        if (r.saved[0])
            expected.push_back("save " + path + r.saved);
        EXPECT_EQ(expected, saves);
        EXPECT_EQ(1, calls.clears) << "a sheet shown from a reduced image is prefetched";
    }

    struct mono_row {
        const char* name;
        bool whole;       // the full file is there, else only its ".50"
        int prefetches;   // the thread's requests cleared for new ones
    } mono_rows[] = {
        {"whole mono sheet", true, 0},
        {"half mono sheet", false, 1},
    };
    for (const mono_row& r : mono_rows) {
        SCOPED_TRACE(r.name);
        std::string path = folder("document_mono") + "/plan.tif";
        // Just one of the two files is written, so the loader has no choice between the full sheet
        // and its half copy.
        ASSERT_TRUE(write_g4_sheet(r.whole ? path : path + ".50", 600, 400, 300));
        h.v.sheet_id = 5;
        calls = speed_calls();
        init_view initial = {0.2, 0.5, 0.5};
        ASSERT_TRUE(file_load_document_file(&h.s, &h.f, &h.v, &h.vec, 0, path.c_str(), 1, -1,
                                            &initial));
        ASSERT_NE(nullptr, h.v.images.mono_image);
        EXPECT_EQ(r.whole ? 0 : 1, h.v.images.mono_half);
        // One clearing stands for one prefetch. A sheet already whole has nothing sharper to ask
        // for, so its count stays 0.
        EXPECT_EQ(r.prefetches, calls.clears);
    }
}

// The document loader passes its zoom flag on to the zoom: a view whose
// change the measuring engine must not hear of (the Peek window's) loads
// without the engine's hook, fitted or at an initial view. Its trace names
// the initial view it was given and the end of the load.
TEST_F(ViewLoad, TheDocumentLoaderPassesItsZoomFlagAndTracesTheLoad)
{
    std::string path = folder("zoom_flag") + "/plan.tif";
    ASSERT_TRUE(write_g4_sheet(path, 600, 400, 300));
    init_view initial = {0.5, 0.5, 0.5};
    const struct {
        const char* name;
        int quiet;              // the zoom flag
        const init_view* initial;
        int engine_hooks;       // vector__view_changed calls
    } rows[] = {
        {"fitted", 0, nullptr, 1},
        {"fitted, engine kept quiet", 1, nullptr, 0},
        {"initial view", 0, &initial, 1},
        {"initial view, engine kept quiet", 1, &initial, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Gives the canvas a size before the load, since a zoom does nothing without one.
        show();
        // Comes after show() so that the count holds nothing but the hooks of the load.
        view_calls_reset();
        h.clear_log();
        ASSERT_TRUE(file_load_document_file(&h.s, &h.f, &h.v, &h.vec, r.quiet, path.c_str(), 1, -1,
                                            r.initial));
        EXPECT_EQ(r.engine_hooks, recorded_view_calls().view_changed);
        std::vector<std::string> traced;
        const std::string log = h.log();
        for (size_t at = log.find("file_document_load:"); at != std::string::npos;
             at = log.find("file_document_load:", at + 1)) {
            const size_t comma = log.find(", ", at), end = log.find('\n', at);
            // A trace line without a comma before its end is skipped. On a last line without a
            // line break, end is npos and the rest of the log is taken.
            if (comma < end)
                traced.push_back(log.substr(comma + 2, end - comma - 2));
        }
        char init_line[64];
        snprintf(init_line, sizeof init_line, "init_view = %p", (const void*)r.initial);
        // The address is printed the same way as in the trace, so the line must name this very
        // object; rows without an initial view expect no such line.
        EXPECT_EQ(r.initial ? 1 : 0, std::count(traced.begin(), traced.end(), init_line));
        ASSERT_FALSE(traced.empty());
        EXPECT_EQ("image__load", traced.back());
    }
}
