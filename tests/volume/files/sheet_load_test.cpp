// Making a sheet current: server sheets from the stand-in server (a Group 4
// TIFF and a colour JPEG, checked against their SHA-1), the phase and its
// read-only state, the DPI question, internet sheets and the copy a zoom
// picks, documents the program does not view, and a single PDF document.
#include "tests/support/sha1_text.h"
#include "tests/volume/files/shown_sheet_fixture.h"

#include "core/bridge_message_box.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/wx/view_regen_wx.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/vector_saved_access.h"
#include "volume/volume_aux.h"
#include "volume/volume_kdv_copy.h"
#include "volume/volume_sheet_set.h"

#include <fstream>
#include <functional>
#include <wx/statusbr.h>

namespace {

int disk_at_98(const char*)
{
    return 98;
}

int disk_at_99(const char*)
{
    return 99;
}

} // namespace

class SheetLoad : public ShownSheet {
protected:
    void SetUp() override
    {
        ShownSheet::SetUp();
        vec->current_phase = -1;
        session->project_kind = 1;
        session->project.kind = 1;
    }

    void TearDown() override
    {
        volume_sheet__set_disk_probe(nullptr);
        vec->phase_stores = nullptr;
        for (vector_saved* store : stores)
            vector_saved__free(store);
        ShownSheet::TearDown();
    }

    // Server volume 3: sheet 1 a 1600 x 1000 Group 4 TIFF at 200 dpi,
    // sheet 2 a 300 x 200 colour JPEG, sheet 3 the TIFF again (file 72)
    // whose record carries no SHA-1; the frame's list read from the server.
    void server_volume()
    {
        tiff = g4_tiff_file(folder + "files/a.tif", 1600, 1000, 200);
        jpeg = color_jpeg_file(folder + "files/b.jpg", 300, 200);
        put_server_file(1, 70, tiff, sha1_of(tiff));
        put_server_file(2, 71, jpeg, sha1_of(jpeg));
        put_server_file(3, 72, tiff, "");
        ASSERT_EQ(1, get_server_sheets(session.get(), 3, &f->sheets, &f->sheet_ct, nullptr));
        ASSERT_EQ(3, f->sheet_ct);
        f->volume_id = 3;
    }

    // Three phase stores, the first shown.
    void phase_stores(int count)
    {
        for (int i = 0; i < count; i++)
            stores[i] = vector_saved__new(3);
        vec->phase_stores = stores;
        vec->current_phase = 0;
        session->project.phase_count = count;
    }

    int set(int index, int phase = -1, int peek = 0, const init_view* initial = nullptr)
    {
        return volume_sheet__set(session.get(), peek, f.get(), v.get(), vec.get(), index, phase,
                                 initial);
    }

    std::string tiff, jpeg;
    vector_saved* stores[3] = {};
};

TEST_F(SheetLoad, ServerSheetsOfBothKindsLoadIntoTheView)
{
    server_volume();
    ASSERT_EQ(1, set(0));
    EXPECT_EQ(0, v->sheet_index);
    EXPECT_EQ(1, v->sheet_id);
    EXPECT_EQ(1600, v->xform.image_w);
    EXPECT_EQ(1000, v->xform.image_h);
    EXPECT_EQ(200u, v->xform.dpi);
    EXPECT_TRUE(image_is_loaded(&v->images));
    EXPECT_EQ("5.0 x 8.0 Inches,  200 dpi",
              frame->GetStatusBar()->GetStatusText(2).utf8_string());
    // Measuring was ended and the main window's tool windows told.
    EXPECT_EQ(1, bridge_recorder_sheet_set().find_cancels);
    EXPECT_EQ(1, bridge_recorder_sheet_set().history_closes);
    EXPECT_EQ(1, bridge_recorder_sheet_set().title_updates);

    ASSERT_EQ(1, set(1));
    EXPECT_EQ(2, v->sheet_id);
    EXPECT_EQ(300, v->xform.image_w);
    EXPECT_EQ(200, v->xform.image_h);
    // A sheet without a SHA-1 is shown without a check.
    ASSERT_EQ(1, set(2));
    EXPECT_EQ(1600, v->xform.image_w);
    EXPECT_TRUE(messages().empty());
}

// A sheet's preview is fetched as the project fetches its sheets and turned
// by the sheet's stored rotation: the 1600 x 1000 sheet turned a quarter is
// 250 x 400 in a 300 x 400 preview, centred on grey. Outside the list:
// black.
TEST_F(SheetLoad, APreviewOfAServerSheetIsTurnedAndCentredOnGrey)
{
    server_volume();
    f->sheets[0].rotation = 1;
    wxImage* preview = image_new_sheet_preview(session.get(), f.get(), v.get(), vec.get(), 0, 3,
                                               f->sheets, f->sheet_ct, 0, 300, 400, true, nullptr);
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(wxSize(300, 400), preview->GetSize());
    EXPECT_EQ(94, preview->GetRed(10, 200));
    EXPECT_EQ(94, preview->GetRed(290, 200));
    EXPECT_NE(94, preview->GetRed(150, 200));
    delete preview;
    wxImage* black = image_new_sheet_preview(session.get(), f.get(), v.get(), vec.get(), 0, 3,
                                             f->sheets, f->sheet_ct, 3, 50, 40, true, nullptr);
    ASSERT_NE(nullptr, black);
    EXPECT_EQ(wxSize(50, 40), black->GetSize());
    EXPECT_EQ(0, black->GetRed(25, 20));
    delete black;
}

TEST_F(SheetLoad, AnIndexOutsideTheListIsRefused)
{
    server_volume();
    for (int index : {-1, 3}) {
        bridge_recorder_reset();
        EXPECT_EQ(0, set(index));
        EXPECT_EQ((std::vector<std::string>{"Error loading sheet"}), messages());
    }
    EXPECT_NE(std::string::npos,
              kd_test_read_file(log_path).find("load_kd_sheet returning, invalid sheet_index"));
}

TEST_F(SheetLoad, ACorruptCachedCopyIsDeletedWithTheMessageForItsDisk)
{
    server_volume();
    ASSERT_EQ(1, set(0)); // the copy is in the cache now
    std::string cached = v->images.full_path;
    ASSERT_FALSE(cached.empty());
    struct {
        volume_sheet_disk_probe probe;
        const char* start;
    } cases[] = {
        {disk_at_98, "Data double-check failed. The image file on your hard drive ("},
        {disk_at_99, "Data double-check failed and it appears that it\nwas caused by your hard drive ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        bridge_recorder_reset();
        volume_sheet__set_disk_probe(c.probe);
        kd_test_write_file(cached, tiff.substr(0, tiff.size() - 7) + "garbage");
        EXPECT_EQ(0, set(0));
        ASSERT_EQ(2u, messages().size());
        EXPECT_EQ(0u, messages()[0].find(c.start));
        // The message names the disk of the cache folder, not a drive letter.
        EXPECT_EQ(std::string::npos, messages()[0].find("c: drive"));
        EXPECT_EQ("Error loading sheet", messages()[1]);
        EXPECT_FALSE(file_exists(cached));
        ASSERT_EQ(1, set(0)); // fetched again, whole
    }
    // An empty cached copy is fetched again, not shown empty.
    bridge_recorder_reset();
    kd_test_write_file(cached, "");
    EXPECT_EQ(1, set(0));
    EXPECT_TRUE(messages().empty());
    // A copy the server cannot give fails the load: the image on screen is
    // the last sheet's and does not pass for this one.
    bridge_recorder_reset();
    util_unlink(cached.c_str());
    set_fault("/files/70", kdserver_fault_kind::not_found, 1);
    EXPECT_EQ(0, set(0));
    EXPECT_EQ((std::vector<std::string>{"Error loading sheet"}), messages());
}

// After a failed load the view names the sheet it shows: the one before
// while its image is still there, none once the failed load closed it.
TEST_F(SheetLoad, AFailedLoadLeavesTheViewNamingTheSheetItShows)
{
    server_volume();
    ASSERT_EQ(1, set(0));
    ASSERT_TRUE(image_is_loaded(&v->images));
    std::string shown_path = v->images.full_path;
    struct {
        const char* name;
        int index;
        std::function<void()> damage;
    } stopped_before_the_image[] = {
        {"an index outside the list", 3, [] {}},
        {"a copy the server cannot give", 1,
         [&] { set_fault("/files/71", kdserver_fault_kind::not_found, 1); }},
    };
    for (const auto& c : stopped_before_the_image) {
        SCOPED_TRACE(c.name);
        c.damage();
        EXPECT_EQ(0, set(c.index));
        EXPECT_TRUE(image_is_loaded(&v->images));
        EXPECT_EQ(0, v->sheet_index);
        EXPECT_EQ(1, v->sheet_id);
        EXPECT_STREQ(f->sheets[0].description, v->sheet_desc);
        EXPECT_EQ(shown_path, v->images.full_path);
        EXPECT_EQ(1600, v->xform.image_w);
    }
    // Sheet 3's cached copy (no SHA-1 to check it by) is no image: the load
    // closed sheet 1's image before it failed, so the view names no sheet.
    ASSERT_EQ(1, set(2));
    std::string third = v->images.full_path;
    ASSERT_EQ(1, set(0));
    ASSERT_TRUE(kd_test_write_file(third, "not an image at all"));
    EXPECT_EQ(0, set(2));
    EXPECT_FALSE(image_is_loaded(&v->images));
    EXPECT_EQ(-1, v->sheet_index);
    EXPECT_EQ(0, v->sheet_id);
    EXPECT_STREQ("", v->sheet_desc);
}

TEST_F(SheetLoad, ThePhaseAndItsReadOnlyState)
{
    server_volume();
    session->working_phase = 1;
    struct {
        int phases, phase, peek, base;
        int shown, vector_ro, session_ro;
    } cases[] = {
        {1, 3, 0, 0, 0, 0, 0},  // one phase: always phase 0, flags kept
        {3, 1, 0, 0, 1, 0, 0},  // the working phase takes the project's state
        {3, 1, 0, 1, 1, 1, 1},
        {3, 2, 0, 0, 2, 1, 1},  // another phase is read-only
        {3, -1, 0, 0, 2, 1, 1}, // -1 keeps the shown phase
        {3, 1, 1, 0, 1, 1, 0},  // the Peek window: its own state read-only only
    };
    phase_stores(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phases << " phases, phase " << c.phase << ", peek "
                                        << c.peek);
        session->project.phase_count = c.phases;
        session->project_read_only = (uint8_t)c.base;
        session->read_only = 0;
        vec->basic_mode = 0;
        ASSERT_EQ(1, set(0, c.phase, c.peek));
        EXPECT_EQ(c.shown, vec->current_phase);
        EXPECT_EQ(c.vector_ro, vec->basic_mode);
        EXPECT_EQ(c.session_ro, session->read_only);
    }
}

TEST_F(SheetLoad, ADifferentDpiIsFixedOnlyWhenTheUserSaysYes)
{
    server_volume();
    phase_stores(1);
    // The sheet was measured on a 100 dpi image; the file is at 200 dpi.
    ASSERT_EQ(1, meas_modify__ensure_scale(vec.get(), 1, 100));
    bridge_recorder_set_answer(MB_NO);
    EXPECT_EQ(0, set(0));
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("Error: DPI found in image is not the same as what was detected before.\n\n"
              "Before: 100, now 200\n\nFix?",
              messages()[0]);
    int dpi = 0;
    vector_saved__scale_dpi(stores[0], 1, &dpi, nullptr, nullptr);
    EXPECT_EQ(100, dpi);

    bridge_recorder_reset();
    bridge_recorder_set_answer(MB_YES);
    EXPECT_EQ(1, set(0));
    EXPECT_EQ((std::vector<std::string>{
                  "Error: DPI found in image is not the same as what was detected before.\n\n"
                  "Before: 100, now 200\n\nFix?",
                  "Success"}),
              messages());
    vector_saved__scale_dpi(stores[0], 1, &dpi, nullptr, nullptr);
    EXPECT_EQ(200, dpi);
}

TEST(KdvCopy, TheZoomPicksTheSmallestCopyItAllows)
{
    struct {
        bool initial;
        double zoom;
        int divisor;
    } cases[] = {
        {false, 0, 4}, {true, 0, 1}, {true, 0.1, 4}, {true, 0.25, 4}, {true, 0.3, 2},
        {true, 0.5, 2}, {true, 0.75, 1}, {true, -1, 4}, {true, -2, 1},
    };
    for (const auto& c : cases) {
        init_view initial = {c.zoom, 0, 0};
        EXPECT_EQ(c.divisor, volume_kdv__target_divisor(c.initial ? &initial : nullptr))
            << c.initial << " " << c.zoom;
    }
    // Fall-backs: a missing quarter copy gives the half copy, a missing
    // half copy the full file, a missing full address the sheet's own.
    struct {
        int divisor;
        const char *full, *half, *quarter;
        std::string url, suffix;
    } picks[] = {
        {4, "F", "H", "Q", "Q", ".25"}, {4, "F", "H", "", "H", ".50"}, {4, "F", "", "", "F", ""},
        {2, "F", "H", "Q", "H", ".50"}, {1, "F", "H", "Q", "F", ""},   {1, "", "H", "Q", "S", ""},
    };
    for (const auto& p : picks) {
        kdv_copy copy = volume_kdv__choose_copy(p.divisor, p.full, p.half, p.quarter, "S");
        EXPECT_EQ(p.url, copy.url);
        EXPECT_EQ(p.suffix, copy.suffix);
    }
}

TEST(KdvCopy, MultiPagePdfSheetsBecomeDocumentVolumes)
{
    sheet_record pdfs[2] = {}, images[1] = {}, mixed[2] = {};
    util_strncpy(pdfs[0].source_url, "https://p.example/Spec.PDF", 100);
    util_strncpy(pdfs[0].description, "Spec", 100);
    util_strncpy(pdfs[1].source_url, "https://p.example/Addendum.pdf", 100);
    util_strncpy(pdfs[1].description, "Addendum", 100);
    util_strncpy(images[0].source_url, "https://p.example/A-101.tif", 100);
    mixed[0] = pdfs[0];
    mixed[1] = images[0];
    volume_record volumes[4] = {};
    util_strncpy(volumes[0].name, "Plans", 100);
    volumes[0].sheets = images;
    volumes[0].sheet_count = 1;
    util_strncpy(volumes[1].name, "Empty", 100);
    util_strncpy(volumes[2].name, "Books", 100);
    util_strncpy(volumes[2].path_name, "Bid/Books", 100);
    volumes[2].sheets = pdfs;
    volumes[2].sheet_count = 2;
    volumes[3].spec = 1;
    util_strncpy(volumes[3].name, "Manual", 100);

    volume_record* table = nullptr;
    int count = 0, index = -1;
    ASSERT_EQ(1, volume_kdv__expanded_table(4, volumes, 2, 1, &table, &count, &index));
    ASSERT_EQ(4, count);
    EXPECT_EQ(2, index); // the Addendum
    EXPECT_STREQ("Plans", table[0].name);
    ASSERT_NE(nullptr, table[0].sheets); // copied, not shared
    EXPECT_NE(images, table[0].sheets);
    EXPECT_STREQ("Books - Spec.pdf", table[1].name);
    EXPECT_STREQ("Bid/Books/Addendum.pdf", table[2].path_name);
    EXPECT_STREQ("https://p.example/Addendum.pdf", table[2].source_url);
    EXPECT_EQ(1, table[2].spec);
    EXPECT_EQ(1, table[2].valid);
    EXPECT_STREQ("Manual", table[3].name);
    for (int i = 0; i < count; i++)
        EXPECT_EQ(i + 1, table[i].volume_id);
    volume_aux__free_volume_list(&count, &table);

    // A volume that mixes PDF and image sheets ends it with nothing built.
    volumes[2].sheets = mixed;
    EXPECT_EQ(0, volume_kdv__expanded_table(4, volumes, 2, 1, &table, &count, &index));
    EXPECT_EQ(nullptr, table);
    EXPECT_EQ(0, count);
}

class InternetSheetLoad : public SheetLoad {
protected:
    void SetUp() override
    {
        SheetLoad::SetUp();
        session->project_kind = 5;
        session->project.kind = 5;
        session->kdv_loaded = 1;
        util_strncpy(session->kdv_speed_script, (origin() + KDSERVER_SPEED_PATH).c_str(),
                     sizeof session->kdv_speed_script);
        util_strncpy(session->kdv_speed_kdvurl, "https://plans.example/job.kdv",
                     sizeof session->kdv_speed_kdvurl);
        for (int i = 0; i < 2; i++)
            snprintf(sheets[i].source_url, sizeof sheets[i].source_url, "%s/plans/S-%d.tif",
                     origin().c_str(), i + 1);
        volume.sheets = sheets;
        volume.sheet_count = 2;
        session->kdv_volumes = &volume;
        session->kdv_volume_count = 1;
        f->volume_index = 0;
        f->sheet_ct = 2;
    }

    void TearDown() override
    {
        session->kdv_volumes = nullptr;
        session->kdv_volume_count = 0;
        SheetLoad::TearDown();
    }

    volume_record volume{};
    sheet_record sheets[2]{};
};

TEST_F(InternetSheetLoad, TheZoomDecidesWhichCopyIsFetched)
{
    // Above 20 megapixels: a smaller sheet is decoded whole at a zoom of
    // 0.5, so its half copy alone could not show it.
    std::string full = g4_tiff_file(folder + "files/full.tif", 6000, 4000, 200);
    std::string half = color_jpeg_file(folder + "files/half.jpg", 3000, 2000);
    std::string quarter = color_jpeg_file(folder + "files/quarter.jpg", 1500, 1000);
    kdserver_put_static(server, "/plans/S-1.tif", full, 1700000000);
    kdserver_put_static(server, "/speed/full.tif", full, 1700000000);
    kdserver_put_static(server, "/speed/half.jpg", half, 1700000000);
    kdserver_put_static(server, "/speed/quarter.jpg", quarter, 1700000000);
    kdserver_set_speed_reply(server, sheets[0].source_url,
                             "<full_res_url>" + origin() + "/speed/full.tif</full_res_url>"
                             "<half_res_url>" + origin() + "/speed/half.jpg</half_res_url>"
                             "<quarter_res_url>" + origin() + "/speed/quarter.jpg</quarter_res_url>");
    struct {
        bool initial;
        double zoom;
        std::string fetched;
    } cases[] = {
        {false, 0, "/speed/quarter.jpg"}, {true, 0, "/speed/full.tif"},
        {true, 0.25, "/speed/quarter.jpg"}, {true, 0.5, "/speed/half.jpg"},
        {true, -1, "/speed/quarter.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fetched + " for zoom " + std::to_string(c.zoom));
        volume_cache__clear_disk(session.get());
        kdserver_clear_requests(server);
        init_view initial = {c.zoom, 0, 0};
        ASSERT_EQ(1, set(0, -1, 0, c.initial ? &initial : nullptr));
        std::vector<std::string> gets;
        for (const std::string& path : file_gets())
            if (path != KDSERVER_SPEED_PATH)
                gets.push_back(path);
        ASSERT_FALSE(gets.empty());
        EXPECT_EQ(c.fetched, gets[0]);
        EXPECT_TRUE(image_is_loaded(&v->images));
        EXPECT_EQ(6000, v->xform.image_w); // the full size, whichever copy is shown
    }
    // A sheet the site no longer has fails the load: sheet 1 stays on
    // screen under its own name and files, not sheet 2's.
    bridge_recorder_reset();
    std::string shown_path = v->images.full_path;
    EXPECT_EQ(0, set(1));
    EXPECT_EQ((std::vector<std::string>{"File not found on server. (Project no longer online.)",
                                        "Error loading sheet"}),
              messages());
    EXPECT_TRUE(image_is_loaded(&v->images));
    EXPECT_EQ(0, v->sheet_index);
    EXPECT_EQ(shown_path, v->images.full_path);
}

// A sheet of under 20 megapixels at a zoom of 0.5 is fetched as its half
// copy only: it is shown from that copy, at its full size.
TEST_F(InternetSheetLoad, ASmallSheetAtHalfZoomIsShownFromItsHalfCopy)
{
    std::string full = g4_tiff_file(folder + "files/small.tif", 2000, 1500, 200);
    std::string half = color_jpeg_file(folder + "files/small_half.jpg", 1000, 750);
    kdserver_put_static(server, "/plans/S-1.tif", full, 1700000000);
    kdserver_put_static(server, "/speed/small_half.jpg", half, 1700000000);
    kdserver_set_speed_reply(server, sheets[0].source_url,
                             std::string("<full_res_url>") + sheets[0].source_url + "</full_res_url>" +
                             "<half_res_url>" + origin() + "/speed/small_half.jpg</half_res_url>");
    init_view initial = {0.5, 0, 0};
    ASSERT_EQ(1, set(0, -1, 0, &initial));
    EXPECT_TRUE(messages().empty());
    std::vector<std::string> gets;
    for (const std::string& path : file_gets())
        if (path != KDSERVER_SPEED_PATH)
            gets.push_back(path);
    EXPECT_EQ((std::vector<std::string>{"/speed/small_half.jpg"}), gets);
    EXPECT_TRUE(image_is_loaded(&v->images));
    EXPECT_NE(nullptr, v->images.half_image);
    EXPECT_EQ(0, v->sheet_index);
    EXPECT_EQ(2000, v->xform.image_w);
    EXPECT_EQ(1500, v->xform.image_h);
}

TEST_F(InternetSheetLoad, ADocumentTheProgramDoesNotViewIsHandedToTheUser)
{
    std::string zip = "PK\x03\x04" + std::string(200, 'z');
    snprintf(sheets[1].source_url, sizeof sheets[1].source_url, "%s/plans/Bid Forms.zip",
             origin().c_str());
    // The blank goes over the wire escaped; the stand-in keeps paths as sent.
    kdserver_put_static(server, "/plans/Bid%20Forms.zip", zip, 1700000000);
    bridge_recorder_sheet_set().unhandled_answer = 1;
    EXPECT_EQ(-1, set(1));
    EXPECT_EQ((std::vector<std::string>{"zip"}), bridge_recorder_sheet_set().unhandled_extensions);
    EXPECT_EQ((std::vector<std::string>{"Bid Forms.zip"}), bridge_recorder_sheet_set().downloads);
    EXPECT_TRUE(messages().empty()); // no "Error loading sheet"
}

TEST_F(SheetLoad, ASingleDocumentShowsItsPdfPages)
{
    std::string pdf = folder + "files/set.pdf";
    pdf_file(pdf, 2);
    session->project_kind = 6;
    session->project.kind = 6;
    f->sheets = (sheet_record*)calloc(2, sizeof(sheet_record));
    f->sheets[0].sheet_id = 1;
    f->sheets[1].sheet_id = 2;
    f->sheet_ct = 2;
    f->volume_pdf = 1;
    util_strncpy(f->volume_file_base, pdf.c_str(), sizeof f->volume_file_base);
    ASSERT_EQ(1, set(1));
    EXPECT_EQ(2, v->sheet_id);
    EXPECT_TRUE(image_is_loaded(&v->images));
    EXPECT_EQ(1, v->images.from_pdf);
    EXPECT_EQ(0, f->sheet_pdf); // a page of the volume's own document
}
