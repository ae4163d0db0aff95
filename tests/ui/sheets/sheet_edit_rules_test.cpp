// The Edit Sheet and Arrange Sheets rules without their windows: names,
// scrolling, photographs, the sheet-number prefix, the Auto selection, the
// buttons of a block and the appended descriptions.
#include "ui/sheets/sheet_arrange_rules.h"
#include "ui/sheets/pdf_password.h"
#include "ui/sheets/sheet_edit_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SheetEditRules, NamesAreTrimmedAndBlanksRefused)
{
    struct {
        std::string typed;
        bool kept;
        std::string name;
    } cases[] = {
        {"  A-101 Plan  ", true, "A-101 Plan"},
        {"\tK\xC3\xBC" "che\t", true, "K\xC3\xBC" "che"},
        {"   ", false, ""},
        {"", false, ""},
    };
    for (auto& c : cases) {
        std::string name = c.typed;
        EXPECT_EQ(c.kept, sheet_edit__trim_name(&name)) << c.typed;
        EXPECT_EQ(c.name, name);
    }
    // Turbo-Edit and Arrange carry on with the stored name only for an
    // untouched empty field: blanks stay blanks (and are refused).
    EXPECT_EQ("A-101", sheet_edit__name_or_stored("", "A-101"));
    EXPECT_EQ("  ", sheet_edit__name_or_stored("  ", "A-101"));
}

TEST(SheetEditRules, SaveScrollsTenRowsOnOrToTheEnd)
{
    EXPECT_EQ(12, sheet_edit__scroll_row(2, 2, 40));
    EXPECT_EQ(39, sheet_edit__scroll_row(30, 30, 40));  // within the last ten
    EXPECT_EQ(39, sheet_edit__scroll_row(29, 29, 40));
    EXPECT_EQ(38, sheet_edit__scroll_row(28, 28, 40));
}

TEST(SheetEditRules, PhotographsAndDrawings)
{
    struct {
        int dpi;
        bool black_white;
        bool drawing;
    } existing[] = {{72, false, false}, {0, false, false}, {9, false, false},
                    {10, false, true},  {300, false, true}, {72, true, true}};
    for (auto& c : existing)
        EXPECT_EQ(c.drawing, sheet_edit__is_drawing(c.dpi, c.black_white)) << c.dpi;
    EXPECT_TRUE(sheet_edit__is_photo(true, true, 72));
    EXPECT_TRUE(sheet_edit__is_photo(true, true, 0));
    EXPECT_FALSE(sheet_edit__is_photo(true, true, 300));
    EXPECT_FALSE(sheet_edit__is_photo(true, false, 72));   // a PNG
    EXPECT_FALSE(sheet_edit__is_photo(false, true, 72));   // not readable
    // The 3 % is taken of the new image: 3000 x 2000 allows 90 and 60.
    EXPECT_TRUE(sheet_edit__sizes_match(3080, 1950, 3000, 2000));
    EXPECT_TRUE(sheet_edit__sizes_match(3090, 2060, 3000, 2000));
    EXPECT_FALSE(sheet_edit__sizes_match(3100, 2000, 3000, 2000));
    EXPECT_FALSE(sheet_edit__sizes_match(3000, 2061, 3000, 2000));
}

TEST(SheetArrangeRules, SheetNumberPrefix)
{
    struct {
        const char* description;
        const char* prefix;
    } cases[] = {
        {"A101 First Floor", "A"}, {"FP-1", "FP"}, {"1A", "1"},  {"m2.1", "M"},
        {"E", "E"},                {"", ""},       {"a-1", "A"}, {"\xC3\xA9tage 2", "\xC3\xA9T"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.prefix, sheet_number_prefix(c.description)) << c.description;
}

TEST(SheetArrangeRules, AutoRunStopsAtTheFirstStranger)
{
    using names = std::vector<std::string>;
    // A101, A102, S101, A103 without remembered names: the walk stops at
    // S101 although A103 follows.
    EXPECT_EQ(2, sheet_arrange__auto_run({"A", "A", "S", "A"}, {"", "", "", ""}));
    // A remembered name joins prefixes that share it, but two empty names
    // never do.
    EXPECT_EQ(3, sheet_arrange__auto_run({"A", "A", "S", "E"},
                                         names{"Arch", "Arch", "Arch", ""}));
    EXPECT_EQ(1, sheet_arrange__auto_run({"A", "S"}, names{"", ""}));
    EXPECT_EQ(0, sheet_arrange__auto_run({}, {}));
    EXPECT_EQ(1, sheet_arrange__auto_run({"A"}, {}));
}

TEST(SheetArrangeRules, ButtonsOfABlock)
{
    struct {
        int count, lowest, highest;
        bool selection, up, down;
    } cases[] = {
        {10, -1, -1, false, false, false},
        {10, 3, 7, true, true, true},
        {8, 3, 7, true, true, false},   // the block ends at the last row
        {8, 0, 2, true, false, true},   // at the top
        {1, 0, 0, true, false, false},
    };
    for (auto& c : cases) {
        const sheet_arrange_buttons b = sheet_arrange__buttons(c.count, c.lowest, c.highest);
        EXPECT_EQ(c.selection, b.selection) << c.lowest << ".." << c.highest;
        EXPECT_EQ(c.up, b.up) << c.lowest << ".." << c.highest;
        EXPECT_EQ(c.down, b.down) << c.lowest << ".." << c.highest;
    }
}

TEST(SheetArrangeRules, AppendedTextHasOneBlankAndStaysWithinTheLimit)
{
    EXPECT_EQ("A101 Plan 2nd Floor", append_descs__joined("A101 Plan", append_descs__text("2nd Floor")));
    EXPECT_EQ("A101 Plan 2nd Floor", append_descs__joined("A101 Plan", append_descs__text(" 2nd Floor")));
    const std::string full(400, 'x');
    EXPECT_EQ(full, append_descs__joined(full, append_descs__text("Rev 2")));
    EXPECT_EQ(400u, append_descs__text(std::string(500, 'y')).size());
    // A cut never splits a character: 399 bytes and a two-byte "ü".
    const std::string joined = append_descs__joined(std::string(398, 'x'), " \xC3\xBC");
    EXPECT_EQ(std::string(398, 'x') + " ", joined);
}

TEST(PdfPasswordRules, PasswordsOver32BytesAreRefusedNotCut)
{
    EXPECT_TRUE(pdf_password__fits(""));
    EXPECT_TRUE(pdf_password__fits(std::string(32, 'p')));
    EXPECT_FALSE(pdf_password__fits(std::string(33, 'p')));
    // Sixteen "ü" are 32 bytes; seventeen are 34.
    std::string umlauts;
    for (int k = 0; k < 16; k++)
        umlauts += "\xC3\xBC";
    EXPECT_TRUE(pdf_password__fits(umlauts));
    EXPECT_FALSE(pdf_password__fits(umlauts + "\xC3\xBC"));
}
