// Turning OCR readings into sheet names, and fixing the case of names.
#include "ui/documents/autotype_correct.h"

#include <gtest/gtest.h>

TEST(AutotypeText, RepairsNumbersAndDescriptions)
{
    const struct {
        const char *number, *description;
        bool dash, fix_case;
        const char* name;
    } cases[] = {
        {"A'|O1", "", true, false, "A101"},
        {"IO1", "", true, false, "I01"},
        {"AI-I", "", true, false, "A1-1"},
        {"S-$O1", "", true, false, "S-S01"},
        {"1,2", "", true, false, "1.2"},
        {", 5", "", true, false, "5"},
        {"a1.01", "", true, true, "A1.01"},
        {"", "' FLOOR PLAN", true, false, "FLOOR PLAN"},
        {"", "' FLOOR PLAN", true, true, "Floor Plan"},
        {"A1", "ROOF PLAN .", true, false, "A1 - ROOF PLAN "},
        {"", "DOORS 8c WINDOWS", true, false, "DOORS & WINDOWS"},
        {"", "DOORS 8:. FRAMES", true, false, "DOORS & FRAMES"},
        {"A101", "", true, false, "A101"},
        {"", "SITE PLAN", true, false, "SITE PLAN"},
        {"A--1", "PLAN", false, false, "A-1 PLAN"},
        {"A-101", "FLOOR PLAN", true, false, "A-101 - FLOOR PLAN"},
        {"A-101", "2ND FLOOR PLAN (EAST)", true, true, "A-101 - 2nd Floor Plan (East)"},
        {"M1", "HVAC AND PLUMBING OF 0FFICE", false, true, "M1 HVAC and Plumbing of Office"},
        {"E1", "O'BRIEN HALL", true, true, "E1 - O'brien Hall"},
        {"A1\r\n", " FLOOR\nPLAN ", true, false, "A1 - FLOOR PLAN"},
        {"", "", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " | " + c.description);
        EXPECT_EQ(c.name, autotype_correct_text(c.dash, c.number, c.description, c.fix_case));
    }
}

TEST(AutotypeText, CutsLongReadingsAtACharacterBoundary)
{
    // 299 bytes, then a 2-byte character: the 300-byte cut drops it whole
    // and the clean-up turns nothing into half a character.
    std::string reading = std::string(299, 'A') + "\xc3\xa9" + "TAIL";
    // With no number and no dash the name is the description alone, so its length shows the cut
    // directly.
    std::string name = autotype_correct_text(false, "", reading.c_str(), false);
    EXPECT_EQ(std::string(299, 'A'), name);
}

TEST(AutotypeText, FixesTheCaseOfExistingNames)
{
    // Small words such as "of" stay lower case, runs of blanks or dashes shrink to one, and the
    // two-byte letters come back unchanged, even at the start of a word.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"Page 12 of SET", "Page 12 of Set"},
        {"a1.01 floor plan", "A1.01 Floor Plan"},
        {"m101", "M101"},
        {"a1  plan--east", "A1 Plan-East"},
        {"a2 caf\xc3\xa9 \xc3\xa9tage", "A2 Caf\xc3\xa9 \xc3\xa9tage"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string name = c.in;
        sheet_name_fix_case(name);
        EXPECT_EQ(c.out, name);
    }
    // The rest is cut at 200 bytes, never inside a character.
    std::string name = "a1 " + std::string(199, 'x') + "\xc3\xa9";
    // After "a1 " come 199 + 2 = 201 bytes. A cut at 200 would split the last character, so 199
    // remain, the first of them made a capital.
    sheet_name_fix_case(name);
    EXPECT_EQ("A1 X" + std::string(198, 'x'), name);
}

TEST(AutotypeText, ReplacesWithoutSearchingWhatItInserted)
{
    std::string text = "a   b";
    // The first two blanks become one and the search goes on behind it, where a single blank no
    // longer matches. Starting over would leave just one.
    autotype_replace_all(text, "  ", " ");
    EXPECT_EQ("a  b", text);
    text = "xx";
    // The replacement contains the searched text, so searching it again would never end.
    autotype_replace_all(text, "x", "xx");
    EXPECT_EQ("xxxx", text);
}
