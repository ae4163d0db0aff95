// The printers of a print on the folder backend: listing, the printer
// taken up, the saved settings laid over it, and what is saved.
#include "ui/print/print_printers.h"

#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "ui/print/print_backend.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Letter comes first and so is the default media; Tabloid is there for saved settings to pick. The
// closing newline lets a test append further lines.
const char letter[] = "resolution 600 600\nmedia 21590 27940 635 635 635 635 Letter\n"
                      "media 27940 43180 635 635 635 635 Tabloid\n";

// Gives a test a folder of printers, a settings file inside it and an info_ that the print calls
// reach through frame_.print_ctx. print_get_info fills info_, print_load_settings takes up another
// printer of its list, and print_save_settings ends the print and empties list and settings, so it
// belongs between two fills.
class PrintPrinters : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = kd_test_make_dir("printers");
        print_backend_use_folder(folder_.c_str());
        config_ = std::make_unique<wxFileConfig>("", "", wxString::FromUTF8(folder_ + "/kendavor.ini"),
                                                 "", wxCONFIG_USE_LOCAL_FILE);
        session_.config = config_.get();
        frame_.print_ctx = &info_;
        bridge_recorder_reset();
    }
    void TearDown() override
    {
        // Some tests have saved already, so saving has to cope with an info_ that is empty.
        print_save_settings(&session_, &info_);
        print_backend_use_folder(nullptr);
        // Otherwise the paper set by one test would decide the PDF page of the next one in the
        // same process.
        unsetenv("PAPERSIZE");
    }
    void add_printer(const std::string& name, const char* lines = letter)
    {
        kd_test_write_file(folder_ + "/" + name + ".printer", lines);
    }
    void set_default(const std::string& name) { kd_test_write_file(folder_ + "/default", name); }
    // A missing key gives a text of its own, so it can be told from a key written empty.
    std::string read(const char* key)
    {
        wxString value;
        return config_->Read(key, &value) ? std::string(value.utf8_str()) : "(absent)";
    }
    // Texts of the boxes recorded since SetUp. They add up over a test, so a comparison also
    // covers its earlier calls.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& box : bridge_recorder_message_boxes())
            out.push_back(box.message);
        return out;
    }

    std::string folder_;
    std::unique_ptr<wxFileConfig> config_;
    session_info session_{};
    frame_info frame_{};
    print_info info_{};
};

}  // namespace

TEST_F(PrintPrinters, TwentyFivePrintersAndTheDefaultTwentyThirdIsTakenUpAndListed)
{
    char name[32];
    for (int k = 1; k <= 25; ++k) {
        // Padding keeps name order and number order the same, so P23 belongs at index 22;
        // unpadded, P10 would sort before P9.
        std::snprintf(name, sizeof name, "P%02d", k);
        add_printer(name);
    }
    set_default("P23");
    ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
    // This count stops at 20 while the list goes on, so an index of 22 is valid for printer_list
    // but lies past printer_count.
    EXPECT_EQ(20, info_.printer_count);
    EXPECT_EQ(26, info_.printer_list_count);  // the PDF file comes last
    EXPECT_STREQ(print_file_destination, info_.printer_list[25].name);
    EXPECT_EQ(22, info_.printer_index);
    EXPECT_STREQ("P23", info_.printer_list[info_.printer_index].name);
    EXPECT_STREQ("P23", info_.printer_name);
    // The name is the media's own from the printer file; the paper table's would read "Letter, 8
    // 1/2- by 11-inches".
    EXPECT_STREQ("Letter (8.5x11.0)", info_.paper_text);
    EXPECT_DOUBLE_EQ(600, info_.printer_dpi);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrintPrinters, SavedPrinterAndItsSettingsComeBack)
{
    add_printer("Office");
    add_printer("Plotter");
    set_default("Office");
    config_->Write("/UserPreferences/Drawing_Print/Printer_Name", "Plotter");
    // Only these keys replace the printer's own settings; others, such as the quality of 600, come
    // from the printer and show up in the text saved below. Code 3 also makes the paper's name
    // come from the table.
    config_->Write("/UserPreferences/Printer_Settings/Plotter",
                   "dmOrientation=2,dmPaperSize=3,dmCopies=2");
    ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
    EXPECT_STREQ("Plotter", info_.printer_name);
    ASSERT_NE(nullptr, info_.devmode);
    EXPECT_EQ(2, info_.devmode->dmCopies);
    // Tabloid (code 3) turned: its printable page lies 16.5 x 10.5 inches.
    EXPECT_STREQ("Tabloid, 11- by 17-inches (17.0x11.0)", info_.paper_text);
    EXPECT_NEAR(16.5, info_.paper_width_in, 1e-9);
    EXPECT_NEAR(10.5, info_.paper_height_in, 1e-9);

    info_.keep_settings = 1;
    info_.scale_choice = 3;
    info_.custom_scale = 0.75;
    print_save_settings(&session_, &info_);
    EXPECT_EQ("Plotter", read("/UserPreferences/Drawing_Print/Printer_Name"));
    // Stored one higher than the choice: 3 is written as 4.
    EXPECT_EQ("4", read("/UserPreferences/Drawing_Print/Scale_Choice"));
    // Length and width are Tabloid's 431.8 x 279.4 mm in tenths, although the saved text gave only
    // the code. They stay upright; orientation 2 alone records the turn.
    EXPECT_EQ("dmOrientation=2,dmPaperSize=3,dmPaperLength=4318,dmPaperWidth=2794,dmScale=100,"
              "dmCopies=2,dmDefaultSource=7,dmPrintQuality=600,dmColor=2,dmDuplex=1",
              read("/UserPreferences/Printer_Settings/Plotter"));
    EXPECT_EQ(nullptr, info_.printer_list);
    EXPECT_EQ(nullptr, info_.devmode);
    EXPECT_EQ(0, info_.printer_count);
}

TEST_F(PrintPrinters, ListingFailuresAndTheirMessages)
{
    // A default printer the listing does not hold: the lists are emptied.
    add_printer("Office");
    set_default("Elsewhere");
    // The call still succeeds; the empty printer_name is the sign that nothing is chosen.
    EXPECT_TRUE(print_get_info(&session_, &frame_, nullptr));
    EXPECT_STREQ("", info_.printer_name);  // it cannot be opened: no printer chosen, no message
    EXPECT_TRUE(messages().empty());
    print_save_settings(&session_, &info_);

    // A printer without any media cannot be described.
    add_printer("Broken", "resolution 600 600\n");
    set_default("Broken");
    ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
    EXPECT_STREQ("", info_.printer_name);
    EXPECT_EQ(nullptr, info_.devmode);
    EXPECT_EQ(std::vector<std::string>{"Error retreiving info about printer:\nBroken\nYou may select another."},
              messages());

    // Cancelled or failed prints save nothing, and with no printer chosen
    // the printer keys are left as they were.
    info_.keep_settings = 1;
    // The scale does not depend on a printer, so choice 1 is stored, as 2, even with none chosen.
    info_.scale_choice = 1;
    print_save_settings(&session_, &info_);
    EXPECT_EQ("(absent)", read("/UserPreferences/Drawing_Print/Printer_Name"));
    EXPECT_EQ("(absent)", read("/UserPreferences/Printer_Settings/Broken"));
    EXPECT_EQ("2", read("/UserPreferences/Drawing_Print/Scale_Choice"));
}

TEST_F(PrintPrinters, ChoosingAnotherPrinter)
{
    add_printer("Office");
    add_printer("Plotter");
    ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
    EXPECT_STREQ("", info_.printer_name);  // no default, nothing saved
    ASSERT_TRUE(print_load_settings(&session_, &frame_, 1, nullptr));
    EXPECT_STREQ("Plotter", info_.printer_name);
    EXPECT_EQ(1, info_.printer_index);

    // The printer vanished before it was picked.
    std::remove((folder_ + "/Office.printer").c_str());
    // The list still holds Office after its file is gone, so the failure appears only on opening
    // it. Plotter, taken up before, is dropped and not kept as the choice.
    EXPECT_FALSE(print_load_settings(&session_, &frame_, 0, nullptr));
    EXPECT_STREQ("", info_.printer_name);
    EXPECT_EQ(std::vector<std::string>{"Error - could not open printer"}, messages());
}

// Without any printer the PDF file is the one destination, chosen at once
// on the system's paper with no unprintable edge; a listed printer that
// writes files itself takes its place.
TEST_F(PrintPrinters, ThePdfFileIsOfferedUnlessAPrinterWritesFiles)
{
    struct paper_case {
        const char* papersize;
        const char* paper_text;
        double width_in, height_in;
    };
    // With no edge taken off, the page is the whole paper in whole dots: 210 mm are 2480.3 dots at
    // 300 dpi, cut to 2480 or 8.26667 inches, and 297 mm are 3507.9, cut to 3507 or 11.69 inches.
    // The code for A4 counts in either case, and legal falls back to Letter.
    const paper_case papers[] = {
        {"letter", "Letter (8.5x11.0)", 8.5, 11.0},
        {"a4", "A4 (8.3x11.7)", 8.26667, 11.69},  // whole dots of 300 dpi
        {"A4", "A4 (8.3x11.7)", 8.26667, 11.69},
        {"legal", "Letter (8.5x11.0)", 8.5, 11.0},
    };
    for (const paper_case& c : papers) {
        SCOPED_TRACE(c.papersize);
        setenv("PAPERSIZE", c.papersize, 1);
        ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
        ASSERT_EQ(1, info_.printer_list_count);
        EXPECT_STREQ(print_file_destination, info_.printer_list[0].name);
        EXPECT_STREQ(print_file_destination, info_.printer_name);
        EXPECT_STREQ(c.paper_text, info_.paper_text);
        EXPECT_NEAR(c.width_in, info_.paper_width_in, 1e-4);
        EXPECT_NEAR(c.height_in, info_.paper_height_in, 1e-4);
        EXPECT_DOUBLE_EQ(300, info_.printer_dpi);
        // Empties info_ before the next paper fills it again.
        print_save_settings(&session_, &info_);
    }
    EXPECT_TRUE(messages().empty());

    // Beside printers it comes last and is not the default.
    add_printer("Office");
    add_printer("Plotter");
    ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
    ASSERT_EQ(3, info_.printer_list_count);
    EXPECT_STREQ(print_file_destination, info_.printer_list[2].name);
    EXPECT_STREQ("", info_.printer_name);
    print_save_settings(&session_, &info_);

    // CUPS's own PDF writer is offered in its place.
    add_printer("PDF", (std::string(letter) + "device cups-pdf:/\n").c_str());
    ASSERT_TRUE(print_get_info(&session_, &frame_, nullptr));
    // The count is 3 as before, because the new printer replaces the file destination; only the
    // names tell the two lists apart.
    ASSERT_EQ(3, info_.printer_list_count);
    for (int k = 0; k < 3; ++k)
        EXPECT_STRNE(print_file_destination, info_.printer_list[k].name);
}

TEST(PrintDevice, WritesFiles)
{
    struct device_case {
        const char* uri;
        int writes;
    };
    // The scheme alone does not decide: file: counts with one slash or three, but not for
    // /dev/null, which keeps nothing. An empty or null URI counts as writing no files.
    const device_case cases[] = {
        {"cups-pdf:/", 1},
        {"file:///home/estimator/out.prn", 1},
        {"file:/tmp/out.prn", 1},
        {"file:/dev/null", 0},
        {"file:///dev/null", 0},
        {"ipp://printer.local/ipp/print", 0},
        {"socket://plotter.local:9100", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const device_case& c : cases)
        EXPECT_EQ(c.writes, print_device_writes_files(c.uri)) << (c.uri ? c.uri : "(null)");
}
