/*
 * Checks how a printer and its settings become a paper name, a size in inches and a printable
 * page. Printer files in a folder take the place of real printers: print_paper_name finds the
 * printer through print_info, reads its resolution and media from the backend and lets a devmode,
 * if there is one, decide paper and orientation. The paper table and the filling of a devmode from
 * a media are tested by themselves. The choice of backend outlives a call, so the fixture turns
 * the folder on and off again, which the CUPS test at the end relies on.
 */
#include "ui/print/print_paper.h"

#include "ui/print/print_backend.h"
#include "ui/print/print_paper_table.h"
#include "ui/print/print_words.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A folder of printer files in the run's private HOME.
class PrintPaper : public ::testing::Test {
protected:
    // Media lines give width, length and four margins in hundredths of a millimetre: 21590 - 2 x
    // 635 = 20320 is 8.0 inches, and the height comes to 10.5. The first media is the default one.
    // Files stay in the folder between tests, so mkdir must accept an existing folder.
    void SetUp() override
    {
        folder_ = std::string(std::getenv("HOME")) + "/printers";
        std::string make = "mkdir -p '" + folder_ + "'";
        ASSERT_EQ(std::system(make.c_str()), 0);
        // Letter with 6.35 mm margins at 600 dpi; A4 beside it.
        write_printer("Office", "resolution 600 600\n"
                                "media 21590 27940 635 635 635 635 US Letter\n"
                                "media 21000 29700 500 500 500 500 A4\n");
        print_backend_use_folder(folder_.c_str());
    }
    void TearDown() override { print_backend_use_folder(nullptr); }

    // Replaces a file of the same name left by an earlier test. A failed ASSERT leaves only this
    // helper, not the calling test.
    void write_printer(const char* name, const char* lines)
    {
        std::string path = folder_ + "/" + name + ".printer";
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(lines, file);
        std::fclose(file);
    }

    std::string folder_;
};

// Settings and the text wanted for them; width and length are in tenths of a millimetre, so 3000
// is 11.8 inches.
struct settings_case {
    const char* what;
    uint32_t fields;
    int16_t orientation;
    uint16_t paper_size;
    int16_t width;
    int16_t length;
    const char* form;
    const char* expected;
};

// A null form leaves the name all zero. The case sets form_bit itself, so an empty name can be
// tried with the bit on.
void set_form(print_devmode* dm, const char* form)
{
    if (form)
        print_utf8_to_utf32(form, dm->dmFormName, PRINT_FORM_NAME_CHARS);
}

const uint32_t size_bits = PRINT_DM_PAPERWIDTH | PRINT_DM_PAPERLENGTH;
const uint32_t code_bit = PRINT_DM_PAPERSIZE;
const uint32_t form_bit = PRINT_DM_FORMNAME;
const uint32_t turn_bit = PRINT_DM_ORIENTATION;

}  // namespace

TEST_F(PrintPaper, SettingsTable)
{
    // Name and size are chosen apart. The name is a non-empty form name, else that of the code's
    // row, else the size in words. The size is width and length, unless a zero or negative width
    // rules both out, then the row's, then the default page of 8.0 x 10.5. So code 9 with 3000 x
    // 4000 reads as A4 but measures 11.8 x 15.7. Orientation 2 swaps a row's sides, while the page
    // already lies turned and is not swapped twice.
    const settings_case cases[] = {
        {"letter", code_bit, 1, 1, 0, 0, nullptr, "Letter, 8 1/2- by 11-inches (8.5x11.0)"},
        {"letter landscape", code_bit | turn_bit, 2, 1, 0, 0, nullptr,
         "Letter, 8 1/2- by 11-inches (11.0x8.5)"},
        {"landscape page as it lies, not turned again", turn_bit, 2, 0, 0, 0, nullptr,
         "10.5 inch by 8.0 inch sheet (10.5x8.0)"},
        {"a4", code_bit, 1, 9, 0, 0, nullptr, "A4 sheet, 210- by 297-millimeters (8.3x11.7)"},
        {"form with size", code_bit | size_bits | form_bit, 1, 1, 3000, 4000, "Plan 300x400",
         "Plan 300x400 (11.8x15.7)"},
        {"custom size", code_bit | size_bits, 1, 300, 3000, 4000, nullptr,
         "11.8 inch by 15.7 inch sheet (11.8x15.7)"},
        {"size with a row's name", code_bit | size_bits, 1, 9, 3000, 4000, nullptr,
         "A4 sheet, 210- by 297-millimeters (11.8x15.7)"},
        {"form without size takes the row", code_bit | form_bit, 1, 5, 0, 0, "Legal tray",
         "Legal tray (8.5x14.0)"},
        {"form without size or row takes the page", code_bit | form_bit, 1, 0, 0, 0, "Roll",
         "Roll (8.0x10.5)"},
        {"code bit not set", 0, 1, 1, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 0", code_bit, 1, 0, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 48", code_bit, 1, 48, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 49", code_bit, 1, 49, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 59", code_bit, 1, 59, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 62", code_bit, 1, 62, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 119", code_bit, 1, 119, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 65535", code_bit, 1, 65535, 0, 0, nullptr, "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"code 35", code_bit, 1, 35, 0, 0, nullptr, "B6 Envelope, 176- by 125-millimeters (6.9x4.9)"},
        {"code 41", code_bit, 1, 41, 0, 0, nullptr, "German Legal Fanfold, 8 - by 13-inches (8.0x13.0)"},
        {"code 47", code_bit, 1, 47, 0, 0, nullptr, "Envelope Invite 220 x 220 mm (8.7x8.7)"},
        {"code 52", code_bit, 1, 52, 0, 0, nullptr, "Tabloid, 11.69 x 18-inches (11.7x18.0)"},
        {"stored 40000 wraps negative: unknown", size_bits, 1, 0, -25536, 4000, nullptr,
         "8.0 inch by 10.5 inch sheet (8.0x10.5)"},
        {"zero width: unknown, row size", code_bit | size_bits, 1, 1, 0, 2794, nullptr,
         "Letter, 8 1/2- by 11-inches (8.5x11.0)"},
        {"empty form name is no name", code_bit | form_bit, 1, 1, 0, 0, "",
         "Letter, 8 1/2- by 11-inches (8.5x11.0)"},
        {"full 32-character form", form_bit | size_bits, 1, 0, 2159, 2794,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345-and-no-further",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 (8.5x11.0)"},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(c.what);
        print_devmode dm{};
        dm.dmFields = c.fields;
        dm.dmOrientation = c.orientation;
        dm.dmPaperSize = c.paper_size;
        dm.dmPaperWidth = c.width;
        dm.dmPaperLength = c.length;
        set_form(&dm, c.form);
        print_info info{};
        std::strcpy(info.printer_name, "Office");
        info.devmode = &dm;
        ASSERT_EQ(print_paper_name(&info), 1);
        EXPECT_STREQ(info.paper_text, c.expected);
        EXPECT_EQ(info.printer_dpi, 600);
    }
}

TEST_F(PrintPaper, PageIsTheMediaOfTheSizeLessMarginsAsItLies)
{
    // Office defaults to Letter, so code 9 must pick its A4 media, whose 5 mm margins leave 200 x
    // 287 mm. The page is counted in whole dots, hence the tolerance of one dot.
    print_devmode dm{};
    dm.dmFields = code_bit;
    dm.dmPaperSize = 9;
    print_info info{};
    std::strcpy(info.printer_name, "Office");
    info.devmode = &dm;
    ASSERT_EQ(print_paper_name(&info), 1);
    EXPECT_NEAR(info.paper_width_in, 200.0 / 25.4, 1.0 / 600);
    EXPECT_NEAR(info.paper_height_in, 287.0 / 25.4, 1.0 / 600);

    // The info still points to dm, so this change counts in the next call.
    dm.dmFields |= turn_bit;
    dm.dmOrientation = 2;
    ASSERT_EQ(print_paper_name(&info), 1);
    EXPECT_NEAR(info.paper_width_in, 287.0 / 25.4, 1.0 / 600);
    EXPECT_NEAR(info.paper_height_in, 200.0 / 25.4, 1.0 / 600);
}

TEST_F(PrintPaper, HeightIsMeasuredWithTheVerticalResolution)
{
    // 6300 dots over 600 are 10.5 inches; dividing by the horizontal 300 would give 21. No devmode
    // is set, so the page is that of the default media.
    write_printer("Draft", "resolution 300 600\nmedia 21590 27940 635 635 635 635 Letter\n");
    print_info info{};
    std::strcpy(info.printer_name, "Draft");
    ASSERT_EQ(print_paper_name(&info), 1);
    EXPECT_EQ(info.printer_dpi, 300);
    EXPECT_DOUBLE_EQ(info.paper_width_in, 8.0);
    EXPECT_DOUBLE_EQ(info.paper_height_in, 10.5);
}

TEST_F(PrintPaper, LongTextIsCutTo99BytesOnACharacterBoundary)
{
    print_devmode dm{};
    dm.dmFields = form_bit | size_bits;
    dm.dmPaperWidth = 2159;
    dm.dmPaperLength = 2794;
    // All 32 places are filled, so no zero ends the name and its reader has to stop at the count.
    for (int i = 0; i < PRINT_FORM_NAME_CHARS; ++i)
        dm.dmFormName[i] = U'€';  // 3 bytes each: 96 bytes of name
    print_info info{};
    std::strcpy(info.printer_name, "Office");
    info.devmode = &dm;
    ASSERT_EQ(print_paper_name(&info), 1);
    // 96 bytes of name and " (8" fit; the rest is cut.
    EXPECT_EQ(std::strlen(info.paper_text), 99u);
    EXPECT_EQ(std::string(info.paper_text).substr(96), " (8");

    dm.dmFormName[31] = U'x';  // now 94 bytes of name: still cut on a boundary
    // With these two changes as well the name has 1 + 2 + 29 x 3 + 1 = 91 bytes; the 11 of the
    // size text make 102, so the text still has to be cut.
    dm.dmFormName[0] = U'x';
    dm.dmFormName[1] = U'é';
    ASSERT_EQ(print_paper_name(&info), 1);
    EXPECT_LE(std::strlen(info.paper_text), 99u);
}

TEST_F(PrintPaper, FailuresKeepThePaperText)
{
    write_printer("NoResolution", "resolution 0 0\nmedia 21590 27940 0 0 0 0 Letter\n");
    // The first and last margins, 10000 + 20000, exceed the length of 27940 and leave no printable
    // height.
    write_printer("NoPage", "resolution 600 600\nmedia 21590 27940 10000 0 0 20000 Letter\n");
    write_printer("NoMedia", "resolution 600 600\nmedia ten by twenty\n");
    // 2147483647 x 600 does not fit 32 bits, though the result, about 507 million dots after
    // dividing by 2540, does. The width must still come out positive.
    write_printer("Huge", "resolution 600 600\nmedia 2147483647 2147483647 0 0 0 0 Roll\n");
    // Nobody has no file, and NoMedia no line that reads as a media. The third name leads out of
    // the folder and back to the existing Office file, yet must not open it. Nothing is measured
    // for these, so even the 5 in printer_dpi stays.
    const char* missing[] = {"Nobody", "NoMedia", "../printers/Office", ""};
    for (const char* name : missing) {
        SCOPED_TRACE(name);
        print_info info{};
        std::strcpy(info.paper_text, "before");
        std::strcpy(info.printer_name, name);
        info.printer_dpi = 5;
        EXPECT_EQ(print_paper_name(&info), 0);
        EXPECT_STREQ(info.paper_text, "before");
        EXPECT_EQ(info.printer_dpi, 5);
    }
    // One info serves the next three printers. The resolution is stored before the page is
    // checked, so NoPage fails with printer_dpi already at 600.
    print_info info{};
    std::strcpy(info.paper_text, "before");
    std::strcpy(info.printer_name, "NoResolution");
    EXPECT_EQ(print_paper_name(&info), 0);
    EXPECT_EQ(info.printer_dpi, 0);
    EXPECT_STREQ(info.paper_text, "before");

    std::strcpy(info.printer_name, "NoPage");
    EXPECT_EQ(print_paper_name(&info), 0);
    EXPECT_EQ(info.printer_dpi, 600);
    EXPECT_EQ(info.paper_height_in, 0);
    EXPECT_STREQ(info.paper_text, "before");

    std::strcpy(info.printer_name, "Huge");
    EXPECT_EQ(print_paper_name(&info), 1);
    EXPECT_GT(info.paper_width_in, 0);
}

TEST_F(PrintPaper, PrinterIsTheListEntryAtTheIndex)
{
    // With printer_name empty, the name can come only from the list.
    print_printer_entry list[2] = {{"Nobody"}, {"Office"}};
    print_info info{};
    info.printer_list = list;
    info.printer_list_count = 2;
    info.printer_index = 1;
    EXPECT_EQ(print_paper_name(&info), 1);
    info.printer_index = 0;
    EXPECT_EQ(print_paper_name(&info), 0);
}

TEST(PrintPaperTable, CommonPapersMatchLibcups)
{
    struct paper {
        uint16_t code;
        const char* pwg;
    } papers[] = {{1, "na_letter_8.5x11in"}, {5, "na_legal_8.5x14in"}, {66, "iso_a2_420x594mm"},
                  {8, "iso_a3_297x420mm"},   {9, "iso_a4_210x297mm"},  {11, "iso_a5_148x210mm"},
                  {70, "iso_a6_105x148mm"}};
    // libcups counts in hundredths of a millimetre, while print_paper_code_for_size takes
    // millimetres. The tolerance of 0.01 mm needs unrounded metric rows: A4 held as 8.27 inches
    // would give 21005.8 against 21000.
    for (const paper& p : papers) {
        SCOPED_TRACE(p.pwg);
        pwg_media_t* media = pwgMediaForPWG(p.pwg);
        ASSERT_NE(media, nullptr);
        const print_paper_row* row = print_paper_row_of(p.code);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->width_in * 2540, media->width, 1.0);
        EXPECT_NEAR(row->height_in * 2540, media->length, 1.0);
        EXPECT_EQ(print_paper_code_for_size(media->width / 100.0, media->length / 100.0), p.code);
    }
}

TEST(PrintPaperTable, RowsAreTheCodesOneTo118ButFour)
{
    int rows = 0;
    // 118 less the four gaps makes 114. Running on to 200 brings rows past the end into the count;
    // 0 and 119 below lie just outside the table.
    for (int code = 0; code <= 200; ++code)
        rows += print_paper_row_of(uint16_t(code)) != nullptr;
    EXPECT_EQ(rows, 114);
    for (uint16_t code : {0, 48, 49, 59, 62, 119})
        EXPECT_EQ(print_paper_row_of(code), nullptr) << code;
    EXPECT_DOUBLE_EQ(print_paper_row_of(53)->width_in, 9.27);
    EXPECT_DOUBLE_EQ(print_paper_row_of(53)->height_in, 12.69);
    EXPECT_DOUBLE_EQ(print_paper_row_of(35)->width_in, 176 / 25.4);
    EXPECT_DOUBLE_EQ(print_paper_row_of(35)->height_in, 125 / 25.4);
}

TEST(PrintMedia, MediaFillsTheSettings)
{
    print_media media{"A4 (long name that runs well past thirty-two characters)", 21000, 29700,
                      500, 500, 500, 500};
    print_devmode dm{};
    // Hundredths of a millimetre become tenths, so 21000 is stored as 2100.
    print_devmode_from_media(&media, &dm);
    EXPECT_EQ(dm.dmPaperSize, 9);  // the lowest of A4, A4 small and A4 transverse
    EXPECT_EQ(dm.dmPaperWidth, 2100);
    EXPECT_EQ(dm.dmPaperLength, 2970);
    EXPECT_EQ(dm.dmFields, form_bit | code_bit | size_bits);
    EXPECT_EQ(dm.dmFormName[31], U's');  // "...past": cut at 32 characters

    // A length of 500000 would be 50000 tenths, beyond the 32767 of a 16-bit field. The size is
    // then left out as a whole, though the width of 9144 would fit, and no code matches, so only
    // the name remains.
    print_media roll{"Roll", 91440, 500000, 0, 0, 0, 0};
    print_devmode custom{};
    print_devmode_from_media(&roll, &custom);
    EXPECT_EQ(custom.dmFields, form_bit);
    EXPECT_EQ(custom.dmPaperSize, 0);
}

TEST(PrintCups, UnknownPrinterMeasuresNothing)
{
    // No print server answers in the test run: the page stays unmeasured.
    print_info info{};
    // Outside the fixture no folder is in use, so the lookup goes to CUPS.
    std::strcpy(info.printer_name, "Kendavor test printer that does not exist");
    std::strcpy(info.paper_text, "before");
    EXPECT_EQ(print_paper_name(&info), 0);
    EXPECT_STREQ(info.paper_text, "before");
    print_media media{};
    EXPECT_EQ(print_backend_default_media(info.printer_name, &media), 0);
}
