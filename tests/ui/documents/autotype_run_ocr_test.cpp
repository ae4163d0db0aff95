// Auto-Type's OCR run over a page: the files it leaves in the cache
// folder, the real engine reading title-block texts, and every numbered
// failure, none of which reads an earlier run's files.
#include "tests/ui/documents/autotype_fixture.h"

#include "ui/documents/autotype_run_ocr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/image.h>

namespace {

// Each entry only points at its image, so the vector passed in must outlive the entries. The tests
// keep it in a named local; a temporary would bind here too and leave dangling pointers.
std::vector<autotype_ocr_entry> entries_of(const std::vector<wxImage>& images)
{
    std::vector<autotype_ocr_entry> entries(images.size());
    for (size_t i = 0; i < images.size(); i++) {
        entries[i] = autotype_ocr_entry{};
        entries[i].image = &images[i];
        entries[i].dpi = 200;
        entries[i].bilevel = 1;
    }
    return entries;
}

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

} // namespace

struct AutotypeRunOcr : autotype_fixture {
    // A negative count means all the entries. The recorder is reset first so that last_message()
    // tells of this run alone. The window is a made-up non-null address that nothing may
    // dereference.
    bool run(std::vector<autotype_ocr_entry>& entries, const char* name = "num",
             int orientation = 0, int count = -1)
    {
        bridge_recorder_reset();
        return autotype_run_ocr(session.get(), orientation, 2, false, name,
                                count < 0 ? (int)entries.size() : count, entries.data(),
                                reinterpret_cast<wxWindow*>(0x1000));
    }
};

// Uses the engine path set by SetUp, not a script. The readings are searched for part of the text
// rather than compared whole, so extra characters around it do no harm.
TEST_F(AutotypeRunOcr, TheEngineReadsEachTitleBlockTextInListOrder)
{
    const std::vector<wxImage> images = {label("A-101"), label("FLOOR PLAN")};
    std::vector<autotype_ocr_entry> entries = entries_of(images);
    ASSERT_TRUE(run(entries, "desc")) << last_message();
    EXPECT_NE(std::string::npos, std::string(entries[0].reading.text).find("A-101"))
        << entries[0].reading.text;
    EXPECT_NE(std::string::npos, std::string(entries[1].reading.text).find("FLOOR"))
        << entries[1].reading.text;
    EXPECT_GT(entries[0].reading.confidence, 0);
    // One full path per line, numbered from 1 in the order of the entries.
    EXPECT_EQ(cache + "tess_desc_1.tif\n" + cache + "tess_desc_2.tif\n",
              kd_test_read_file(cache + "tess_desc_list.txt"));
    EXPECT_TRUE(exists(cache + "tess_desc.tsv"));
    EXPECT_NE(std::string::npos, kd_test_read_file(cache + "tess_command.txt").find("tess_desc"));
    // The saved image is framed by 40 white pixels and 1-bit.
    wxImage saved(wxString::FromUTF8((cache + "tess_desc_1.tif").c_str()), wxBITMAP_TYPE_TIFF);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(images[0].GetWidth() + 80, saved.GetWidth());
}

TEST_F(AutotypeRunOcr, QuarterTurnsWidenTheSavedImages)
{
    // The script answers line i of the list with the word W and i, at confidence 90 - i, so a
    // reading shows which image it belongs to: entry 7 gets W8 and 82.
    fake_engine(write_tsv());
    const std::vector<wxImage> images(8, blank(30, 10));
    std::vector<autotype_ocr_entry> entries = entries_of(images);
    ASSERT_TRUE(run(entries, "num", 3)) << last_message();
    for (int n = 1; n <= 8; n++) {
        wxImage saved(wxString::FromUTF8((cache + "tess_num_" + std::to_string(n) + ".tif").c_str()),
                      wxBITMAP_TYPE_TIFF);
        ASSERT_TRUE(saved.IsOk()) << n;
        // A turn by 3 swaps the sides of the 30 x 10 image, and the frame adds 40 on each side: 90
        // wide, 110 high.
        EXPECT_EQ(10 + 80, saved.GetWidth());
        EXPECT_EQ(30 + 80, saved.GetHeight());
    }
    EXPECT_STREQ("W8", entries[7].reading.text);
    EXPECT_EQ(82, entries[7].reading.confidence);
}

TEST_F(AutotypeRunOcr, FailuresAreNumberedAndNeverReadOldFiles)
{
    const wxImage image = blank(20, 20);
    const wxImage none;
    const std::string tsv_header = "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft"
                                   "\ttop\twidth\theight\tconf\ttext\n";
    const struct {
        const char* name;
        // Called once the row's cache folder and a working script are in place, so that it can
        // spoil either of them.
        std::function<void(AutotypeRunOcr*)> arrange;
        std::vector<const wxImage*> images;
        int orientation;
        const char* message;
    } cases[] = {
        {"no cache folder", [](AutotypeRunOcr* t) { t->session->cache_path[0] = 0; },
         {&image}, 0, "Unexpected Auto-Type error (11)"},
        {"third image missing", [](AutotypeRunOcr*) {}, {&image, &image, &none, &image, &image}, 0,
         "Unexpected Auto-Type error (12)"},
        {"turn outside 0..3", [](AutotypeRunOcr*) {}, {&image}, 4,
         "Unexpected Auto-Type error (13)"},
        {"image file cannot be written",
         [](AutotypeRunOcr* t) {
             // Creating a folder inside makes tess_num_1.tif itself a folder, which cannot be
             // opened for writing as a file.
             std::filesystem::create_directories(t->cache + "tess_num_1.tif/inside");
         },
         {&image}, 0, "Unexpected Auto-Type error (14)"},
        {"engine writes nothing, old output left",
         [&](AutotypeRunOcr* t) {
             // The engine reports success but writes no TSV. The old one put there next has a
             // proper header and a row for page 1, so it could pass for this run's output.
             t->fake_engine("exit 0\n");
             kd_test_write_file(t->cache + "tess_num.tsv",
                                tsv_header + "1\t1\t0\t0\t0\t0\t0\t0\t9\t9\t-1\t\n");
         },
         {&image}, 0, "Unexpected Auto-Type error (16)"},
        {"one reading short",
         [](AutotypeRunOcr* t) {
             // The twelfth argument is the output name without .tsv. Two images are sent, but the
             // file gets a single page row, numbered 3, and no word row.
             t->fake_engine("printf 'level\\tpage_num\\tblock_num\\tpar_num\\tline_num\\tword_num"
                            "\\tleft\\ttop\\twidth\\theight\\tconf\\ttext\\n1\\t3\\t0\\t0\\t0\\t0"
                            "\\t0\\t0\\t9\\t9\\t-1\\t\\n' > \"${12}.tsv\"\n");
         },
         {&image, &image}, 0, "Unexpected Auto-Type error (17)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance of c from the start of the array is its row number. The folder must be set
        // before fake_engine, which puts the language data into the current cache.
        set_cache(folder + "/cache_" + std::to_string(&c - cases) + "/");
        fake_engine(write_tsv());
        c.arrange(this);
        std::vector<autotype_ocr_entry> entries(c.images.size());
        for (size_t i = 0; i < c.images.size(); i++) {
            entries[i] = autotype_ocr_entry{};
            entries[i].image = c.images[i];
            entries[i].dpi = 150;
            entries[i].bilevel = 1;
            // A marker that must still be there after the run: a failure leaves the readings as
            // they were.
            entries[i].reading.confidence = -7;
        }
        EXPECT_FALSE(run(entries, "num", c.orientation));
        EXPECT_EQ(c.message, last_message());
        for (const autotype_ocr_entry& e : entries)
            EXPECT_EQ(-7, e.reading.confidence);
    }
    // The missing third image: the first two files are written, no list.
    EXPECT_TRUE(exists(folder + "/cache_1/tess_num_2.tif"));
    EXPECT_FALSE(exists(folder + "/cache_1/tess_num_3.tif"));
    EXPECT_FALSE(exists(folder + "/cache_1/tess_num_list.txt"));
}
