// The download dialog's words and path rules, read as the dialog shows
// and stores them.
#include "core/records/session_info.h"
#include "ui/print/download_request.h"
#include "ui/print/download_words.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Returns the text as it is. The status functions take it as their text callback, so the expected
// lines are the plain English words.
std::string same(const char* text)
{
    return text;
}

// One table row's settings. The type, internet, subfolders and sort go into the session, while
// marked_up and destination go into the download_request.
struct request {
    int type;
    bool marked_up, destination, internet, subfolders, sort;
};

// Fills just the four session fields that a row varies and leaves the rest zero.
std::unique_ptr<session_info> session_of(const request& r)
{
    auto s = std::make_unique<session_info>();
    *s = {};
    s->download_type = r.type;
    s->kdv_loaded = r.internet ? 1 : 0;
    s->download_subfolders = r.subfolders;
    s->download_preserve_sort = r.sort;
    return s;
}

} // namespace

TEST(DownloadWords, StatusLinesSayTheRequestInWords)
{
    // The naming line is empty for the marked-up PDF, and both lines are empty once destination is
    // set, whatever the type. The internet rows carry no "No Markups" ending. A type of -1 still
    // gives a line, with "Error" in place of the file kind.
    struct Case {
        request r;
        const char* type_line;
        const char* naming_line;
    } cases[] = {
        {{3, false, false, false, false, true}, "Save Plan Sheets As:  Separate PDFs, No Markups",
         "Save to: One Folder, Preserve Sort"},
        {{4, true, false, false, false, true}, "Save Plan Sheets As:  PDF with Measurements", ""},
        {{4, false, false, false, true, false},
         "Save Plan Sheets As:  One PDF per Plan Volume, No Markups",
         "Save to: Sub-Folders, No Number Prefix"},
        {{1, false, false, true, false, true}, "Save Plan Sheets As:  Image Files (original format)",
         "Save to: One Folder, Preserve Sort"},
        {{2, false, false, true, false, false}, "Save Plan Sheets As:  Monochrome TIFF Images",
         "Save to: One Folder, No Number Prefix"},
        {{1, false, true, true, false, true}, "", ""},
        {{-1, false, false, false, false, true}, "Save Plan Sheets As:  Error, No Markups",
         "Save to: One Folder, Preserve Sort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type_line);
        auto s = session_of(c.r);
        download_request q{};
        q.marked_up = c.r.marked_up;
        q.destination = c.r.destination;
        EXPECT_EQ(c.type_line, download_type_status(s.get(), q, same));
        EXPECT_EQ(c.naming_line, download_naming_status(s.get(), q, same));
    }
}

TEST(DownloadWords, FileTypesMapToRadioPositionsAndStoredTexts)
{
    // Radio positions and type numbers run in different orders, position 0 being type 4, so each
    // row checks the mapping both ways and neither number can be used for the other.
    struct Case {
        int position, type;
        const char* text;
    } cases[] = {{0, 4, "COMBINED_PDF"}, {1, 3, "SINGLE_PDFS"}, {2, 1, "IMAGES"}, {3, 2, "MONO_TIFF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.type, download_type_of_position(c.position));
        EXPECT_EQ(c.position, download_position_of_type(c.type));
        EXPECT_STREQ(c.text, download_text_of_type(c.type));
        EXPECT_EQ(c.type, download_type_of_text(c.text));
    }
    // A position past the last gives -1, whose text is empty, and empty text reads back as 4. An
    // unknown type therefore does not survive being stored and read.
    EXPECT_EQ(-1, download_type_of_position(4));
    EXPECT_STREQ("", download_text_of_type(-1));
    EXPECT_EQ(4, download_type_of_text(""));  // an empty stored type reads as one PDF
    // An unknown type selects the first radio position, which is that of type 4.
    EXPECT_EQ(0, download_position_of_type(7));
}

TEST(DownloadWords, OutputPathsAndRememberedFolders)
{
    // The slash is added only where it is missing, so the function can be applied to its own
    // result.
    EXPECT_EQ("/home/u/Plans/Job12/", download_output_folder("/home/u/Plans/Job12"));
    EXPECT_EQ("/home/u/Plans/Job12/", download_output_folder("/home/u/Plans/Job12/"));
    // With false the path is a folder and its parent is remembered, the closing slash not counting
    // as a level. With true it is a file, and the folder holding it is remembered.
    EXPECT_EQ("/home/u/Plans", download_remembered_folder("/home/u/Plans/Job12/", false));

    struct Case {
        const char* typed;
        const char* file;
    } cases[] = {{"set", "set.pdf"}, {"set.PDF", "set.PDF"}, {"set.pdf", "set.pdf"},
                 {"set.Pdf", "set.Pdf.pdf"}};
    // The ending is accepted in all small or all capital letters only, so "set.Pdf" gets a second
    // one.
    for (const Case& c : cases)
        EXPECT_EQ(c.file, download_output_pdf(c.typed)) << c.typed;
    EXPECT_EQ("/home/u/out", download_remembered_folder("/home/u/out/set.pdf", true));
}

TEST(DownloadWords, OnlyMoreThanAMillionBytesAsks)
{
    double megabytes = 0;
    EXPECT_FALSE(download_size_needs_question(1000000, &megabytes));
    EXPECT_TRUE(download_size_needs_question(1000001, &megabytes));
    char text[32];
    // At one decimal 1000001 bytes read 1.0 whether a megabyte is taken as 1000000 (1.000001) or
    // as 1048576 (0.954).
    snprintf(text, sizeof text, "%.1f", megabytes);
    EXPECT_STREQ("1.0", text);
}
