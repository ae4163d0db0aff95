// Sheets made from a PDF's page list.
#include "core/util_pages_to_entries.h"

#include "core/records/pdf_page_info.h"
#include "core/records/volume_records.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(PagesToEntries, ThreePagesBecomeThreeSheetsAndThePagesAreFreed)
{
    pdf_page_info* pages = (pdf_page_info*)calloc(3, sizeof(pdf_page_info));
    strcpy(pages[0].title, "A-1 Site");
    strcpy(pages[1].title, "A-2 Floor");
    // calloc zeroed the title, so the 200 letters are followed by a terminator; the length check
    // further down shows that none of them is cut.
    memset(pages[2].title, 'x', 200);
    sheet_record* sheets = (sheet_record*)calloc(1, sizeof(sheet_record));
    int count = 99;
    // Both arrays are passed by address: the call takes the pages and clears the pointer, and
    // hands back three records through a pointer that came in with room for one.
    util_wx_pages_to_entries(3, &pages, &count, &sheets);
    EXPECT_EQ(nullptr, pages);
    ASSERT_EQ(3, count);
    ASSERT_NE(nullptr, sheets);
    EXPECT_EQ(1, sheets[0].sheet_id);
    EXPECT_STREQ("A-1 Site", sheets[0].description);
    EXPECT_EQ(2, sheets[1].sheet_id);
    EXPECT_STREQ("A-2 Floor", sheets[1].description);
    EXPECT_EQ(3, sheets[2].sheet_id);
    EXPECT_EQ(200u, strlen(sheets[2].description));
    EXPECT_EQ(0, sheets[2].rotation);
    EXPECT_EQ('\0', sheets[2].source_url[0]);
    free(sheets);
}

TEST(PagesToEntries, NoPageListMeansNoSheets)
{
    pdf_page_info* pages = nullptr;
    sheet_record* sheets = (sheet_record*)calloc(2, sizeof(sheet_record));
    int count = 2;
    // The missing list overrules the page count of 5: the old count of 2 and the array pointer are
    // both cleared.
    util_wx_pages_to_entries(5, &pages, &count, &sheets);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, sheets);
}

} // namespace
