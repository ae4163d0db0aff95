// Orientation and fill detection against the real OCR engine, and the
// engine run itself against scripts standing in for it.
#include "tests/ui/documents/autotype_fixture.h"

#include "core/util_file.h"
#include "ui/documents/autotype_correct.h"
#include "ui/documents/autotype_detect.h"
#include "ui/documents/autotype_engine.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The start values differ from what the tests expect, so an output the call did not write shows up
// in the checks.
struct detection {
    bool ok = false;
    int num_orientation = -1, desc_orientation = -1, num_fill = -1, desc_fill = -1;
    double num_confidence = -5, desc_confidence = -5;
    // Both arrays must keep the same length, because detect() passes one size for the two of them.
    char num_text[1001] = "?", desc_text[1001] = "?";
};

// getline adds no empty entry for a final line feed, so the size is the true number of lines.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

struct AutotypeDetect : autotype_fixture {
    // With fixed set, only the turns given here are read; otherwise the call looks for the best
    // turn itself.
    detection detect(const wxImage& num, const wxImage& desc, bool fixed = false,
                     bool tiff = true, int num_orientation = 0, int desc_orientation = 0)
    {
        detection d;
        // The orientations go both ways: the given turns on entry, the chosen ones afterwards.
        d.num_orientation = num_orientation;
        d.desc_orientation = desc_orientation;
        // The window is a made-up address, not a real object, so nothing in the run may
        // dereference it.
        d.ok = autotype_detect_rotation(session.get(), &num, &desc, 200, fixed, tiff, false,
                                        &d.num_orientation, &d.desc_orientation, &d.num_fill,
                                        &d.desc_fill, &d.num_confidence, &d.desc_confidence,
                                        d.num_text, d.desc_text, sizeof d.num_text, nullptr,
                                        reinterpret_cast<wxWindow*>(0x1000));
        return d;
    }
};

TEST_F(AutotypeDetect, FindsTheTurnThatMakesTitlesReadUpright)
{
    // Region images turned clockwise by 0, 90, 180 and 270 degrees need 0,
    // 3, 2 and 1 quarter turns back.
    const struct {
        // The two turns complete a circle: 90 degrees and 3 quarter turns make 360.
        int degrees, orientation;
    } cases[] = {{0, 0}, {90, 3}, {180, 2}, {270, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        detection d = detect(label("A-101", c.degrees), label("FLOOR PLAN", c.degrees));
        ASSERT_TRUE(d.ok) << last_message();
        EXPECT_EQ(c.orientation, d.num_orientation);
        EXPECT_EQ(c.orientation, d.desc_orientation);
        // The fill that reads best is left to the engine, so only its range of 0 to 2 is checked.
        EXPECT_GE(d.num_fill, 0);
        EXPECT_LE(d.num_fill, 2);
        EXPECT_GT(d.num_confidence, 50);
        EXPECT_EQ("A-101 - FLOOR PLAN",
                  autotype_correct_text(true, d.num_text, d.desc_text, false));
    }
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

TEST_F(AutotypeDetect, ABlankDescriptionReadsNothingUpright)
{
    // No turn of a blank region yields a word. That is a valid result of turn 0, empty text and
    // confidence 0, not a failed run.
    detection d = detect(label("A-101"), blank(300, 60));
    ASSERT_TRUE(d.ok) << last_message();
    EXPECT_EQ(0, d.num_orientation);
    EXPECT_STREQ("A-101", d.num_text);
    EXPECT_EQ(0, d.desc_orientation);
    EXPECT_STREQ("", d.desc_text);
    EXPECT_DOUBLE_EQ(0, d.desc_confidence);
}

TEST_F(AutotypeDetect, WritesOneBitGroup4TestImagesWithTheSheetsResolution)
{
    detection d = detect(label("A-101"), label("FLOOR PLAN"));
    ASSERT_TRUE(d.ok) << last_message();
    // The first number in a name is the region, 1 for the number and 2 for the description; the
    // second is the turn, or the fill in the filled images.
    for (const char* name : {"tess_rotation_1_0.tif", "tess_rotation_2_3.tif",
                             "tess_filled_1_0.tif", "tess_filled_2_2.tif"}) {
        SCOPED_TRACE(name);
        std::string info = kd_test_run("tiffinfo '" + cache + name + "' 2>&1");
        EXPECT_NE(std::string::npos, info.find("Bits/Sample: 1")) << info;
        EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;
        // The 200 that detect() passes as the resolution has to reach the file.
        EXPECT_NE(std::string::npos, info.find("Resolution: 200, 200 pixels/inch")) << info;
    }
    // The list names the eight images in order, number region first.
    std::vector<std::string> list = lines_of(kd_test_read_file(cache + "tess_rotation_list.txt"));
    // Two regions with four turns each. The ASSERT also guards the index 7 below.
    ASSERT_EQ(8u, list.size());
    EXPECT_EQ(cache + "tess_rotation_1_0.tif", list[0]);
    EXPECT_EQ(cache + "tess_rotation_2_3.tif", list[7]);
    // Quarter turns swap the sides, and the border adds 80 pixels.
    wxImage source = label("A-101"), turned(wxString::FromUTF8((cache + "tess_rotation_1_1.tif").c_str()));
    ASSERT_TRUE(turned.IsOk());
    EXPECT_EQ(source.GetHeight() + 80, turned.GetWidth());
    EXPECT_EQ(source.GetWidth() + 80, turned.GetHeight());
}

TEST_F(AutotypeDetect, FixedModeReadsTheGivenTurnsOnly)
{
    // Both regions are turned by 90 degrees, and 3 is the turn that sets them upright.
    detection d = detect(label("A-101", 90), label("FLOOR PLAN", 90), true, true, 3, 3);
    ASSERT_TRUE(d.ok) << last_message();
    EXPECT_EQ(3, d.num_orientation);
    EXPECT_EQ(3, d.desc_orientation);
    EXPECT_STREQ("FLOOR PLAN", d.desc_text);
    // One image for each region instead of four.
    EXPECT_EQ(2u, lines_of(kd_test_read_file(cache + "tess_rotation_list.txt")).size());
    EXPECT_GE(util_file_size((cache + "tess_rotation_1_3.tif").c_str()), 1);
}

TEST_F(AutotypeDetect, EngineGetsAnArgumentVectorNeverAShellLine)
{
    // A cache folder whose name would break a quoted command line or run
    // a command in a shell.
    set_cache(folder + "/ca che'\"$(touch x)/");
    fake_engine(write_tsv());
    detection d = detect(blank(20, 20), blank(20, 20));
    ASSERT_TRUE(d.ok) << last_message();
    std::vector<std::string> expected = {session->tesseract_path,
                                         "--oem",
                                         "1",
                                         "--psm",
                                         "6",
                                         "--tessdata-dir",
                                         cache + "tessdata",
                                         "-l",
                                         "eng",
                                         "-c",
                                         "tessedit_create_tsv=1",
                                         cache + "tess_filled_list.txt",
                                         cache + "tess_filled_test"};
    // The rotation run comes first and the fill run last, so argv.txt shows the fill run's files.
    // A path split at its space or changed by its quotes would alter this list.
    EXPECT_EQ(expected, lines_of(kd_test_read_file(folder + "/argv.txt")));
    EXPECT_EQ("1\n", kd_test_read_file(folder + "/omp.txt"));
    // A shell would have run touch x and left the file in the working directory; the fixture's
    // folder is checked as well.
    EXPECT_FALSE(std::filesystem::exists("x"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/x"));
    // The best of four: the stand-in's confidences fall page by page.
    EXPECT_EQ(0, d.num_orientation);
    // The first page is the number region at turn 0, which has the highest confidence.
    EXPECT_STREQ("W1", d.num_text);
    // The engine mode is a setting.
    config->Write("/UserPreferences/Auto-Type/EngineMode", 3);
    ASSERT_TRUE(detect(blank(20, 20), blank(20, 20)).ok);
    // Entry 2 is the value after the program path and --oem.
    EXPECT_EQ("3", lines_of(kd_test_read_file(folder + "/argv.txt"))[2]);
    // The command file shows the arguments in quotes as text; the engine still gets them as a
    // vector.
    EXPECT_NE(std::string::npos,
              kd_test_read_file(cache + "tess_rotation_command.txt").find("\"--oem\" \"3\""));
}

TEST_F(AutotypeDetect, EngineFailuresNeverReadOldOutput)
{
    const struct {
        const char* name;
        // The body of a shell script run as the engine. Its twelfth argument is the output name
        // without .tsv, as in the vector of the test above. The exec in the hanging row replaces
        // the shell with sleep, so ending that process leaves no child behind. The last row writes
        // page 1 only, although eight images were listed, and so gets error 5 where no usable
        // output gives error 4.
        std::string engine;
        const char* message;
    } cases[] = {
        {"writes nothing", "exit 0\n", "Unexpected Auto-Type error (4)"},
        {"fails after writing", write_tsv() + "exit 1\n", "Unexpected Auto-Type error (4)"},
        {"hangs", "exec sleep 30\n", "Unexpected Auto-Type error (4)"},
        {"one page short",
         "printf 'level\\tpage_num\\tblock_num\\tpar_num\\tline_num\\tword_num\\tleft\\ttop"
         "\\twidth\\theight\\tconf\\ttext\\n1\\t1\\t0\\t0\\t0\\t0\\t0\\t0\\t9\\t9\\t-1\\t\\n' > "
         "\"${12}.tsv\"\n",
         "Unexpected Auto-Type error (5)"},
    };
    // Limits the engine to one second, so the sleep of 30 does not hold up the test.
    config->Write("/UserPreferences/Auto-Type/EngineSeconds", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the row before, so last_message() can only return this row's.
        bridge_recorder_reset();
        fake_engine(c.engine);
        // An earlier call's output that would read well.
        kd_test_write_file(cache + "tess_rotation_test.tsv",
                           "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\t"
                           "width\theight\tconf\ttext\n");
        detection d = detect(blank(20, 20), blank(20, 20));
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(c.message, last_message());
        // detection starts this at -1, so 0 shows that a failed run still sets its outputs.
        EXPECT_EQ(0, d.num_fill);
    }
}

TEST_F(AutotypeDetect, RefusesMissingImagesFoldersAndEngines)
{
    wxImage image = blank(20, 20);
    detection d;
    // Called directly, because detect() takes references and can not pass a null image.
    d.ok = autotype_detect_rotation(session.get(), nullptr, &image, 200, false, true, false,
                                    &d.num_orientation, &d.desc_orientation, &d.num_fill,
                                    &d.desc_fill, &d.num_confidence, &d.desc_confidence,
                                    d.num_text, d.desc_text, sizeof d.num_text, nullptr, nullptr);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ("Unexpected Auto-Type error (1)", last_message());
    EXPECT_EQ(0, d.num_fill);
    EXPECT_EQ(0, d.num_orientation);

    util_strncpy(session->tesseract_path, (folder + "/no_engine").c_str(),
                 sizeof session->tesseract_path);
    EXPECT_FALSE(detect(image, image).ok);
    EXPECT_EQ("Can not perform Auto-Type Sheet Names because an OCR utility can not be found.",
              last_message());

    // The engine path is still the missing one here. Error 2 instead of the message about the OCR
    // utility shows that the cache folder is checked before the engine.
    session->cache_path[0] = 0;
    EXPECT_FALSE(detect(image, image).ok);
    EXPECT_EQ("Unexpected Auto-Type error (2)", last_message());
}

TEST_F(AutotypeDetect, AFailedImageSaveFailsTheRun)
{
    // A folder in the place of the first test image: it can be neither
    // removed nor written, and the run must not read anything for it.
    fake_engine(write_tsv());
    // The inner folder matters: an empty directory could be removed, one with content can not by a
    // plain remove.
    std::filesystem::create_directories(cache + "tess_rotation_1_0.tif/inside");
    EXPECT_FALSE(detect(blank(20, 20), blank(20, 20)).ok);
    EXPECT_EQ("Unexpected Auto-Type error (6)", last_message());
    EXPECT_FALSE(std::filesystem::exists(folder + "/argv.txt")) << "the engine did not run";
}

TEST(AutotypeEngine, CopiesDebiansEnglishDataIntoItsOwnFolder)
{
    std::unique_ptr<session_info> s(new session_info());
    std::string folder = kd_test_make_dir("engine") + "/";
    util_strncpy(s->cache_path, folder.c_str(), sizeof s->cache_path);
    // Needs an installed Tesseract with its English data, which is what gets copied.
    util_strncpy(s->tesseract_path, "/usr/bin/tesseract", sizeof s->tesseract_path);
    std::string log = folder + "log.txt";
    // Borrowed from the local string log, so the session must not free it.
    s->log_path = const_cast<char*>(log.c_str());
    // The call copies the English data as a side effect, which the size check below relies on.
    EXPECT_EQ("eng", autotype_engine_languages(s.get()));
    EXPECT_GT(util_file_size((folder + "tessdata/eng.traineddata").c_str()), 1000);
    kd_test_write_file(folder + "tessdata/eng_construction.traineddata", "data");
    // The list follows the files in the folder at each call; the added data is named before eng.
    EXPECT_EQ("eng_construction+eng", autotype_engine_languages(s.get()));
    // log is destroyed before s, so the borrowed pointer is taken back first.
    s->log_path = nullptr;
}
