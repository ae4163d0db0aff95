// The description rules of Create Item's sub-dialogs: a variable
// description's line breaks between the field and its stored one-line form
// with the cut to the stored size, and the generic description's status
// line with its Save button by mode.
#include "ui/items/group_item_desc_rules.h"

#include <gtest/gtest.h>

TEST(VarDescRules, StoredBreaksOpenAsLinesInEverySpelling)
{
    struct row {
        const char* stored;
        const char* field;
    } rows[] = {
        {"Wall Height: from slab <br> Length: along the wall", "Wall Height: from slab\nLength: along the wall"},
        {"a <br>b", "a\nb"},
        {"a<br> b", "a\nb"},
        {"a<br>b", "a\nb"},
        {"a <br>  <br> b", "a\n\nb"},
        {"no breaks", "no breaks"},
        {"", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.field, group_item__var_desc_for_field(r.stored)) << r.stored;
}

TEST(VarDescRules, FieldTextIsStoredOnOneLineWithoutTrailingSpace)
{
    struct row {
        const char* field;
        const char* stored;
    } rows[] = {
        {"Wall Height: from slab\nLength: along the wall",
         "Wall Height: from slab <br> Length: along the wall"},
        {"one\r\ntwo", "one <br> two"},
        {"kept \n\n  \n", "kept"},
        {"  leading stays", "  leading stays"},
        {"", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.stored, group_item__var_desc_for_store(r.field)) << r.field;
    // Unchanged, a stored text survives the round trip.
    const std::string stored = "Wall Height: from slab <br> Length: along the wall";
    EXPECT_EQ(stored, group_item__var_desc_for_store(group_item__var_desc_for_field(stored)));
}

// 300 line breaks become 1,800 stored bytes: the text is cut to the stored
// size after the last whole break, and a character of several bytes is
// never split.
TEST(VarDescRules, TheCutKeepsWholeBreaksAndCharacters)
{
    std::string breaks;
    for (int k = 0; k < 300; k++)
        breaks += "x\n";
    breaks += "end";
    std::string stored = group_item__var_desc_for_store(breaks);
    EXPECT_LE(stored.size(), 1603u);
    EXPECT_EQ(0u, stored.size() % 7);   // "x <br> " units only
    EXPECT_EQ("x <br> ", stored.substr(stored.size() - 7));
    EXPECT_EQ(std::string::npos, stored.find("end"));

    EXPECT_EQ("ab", group_item__var_desc_for_store("ab\xc3\xa9", 3));        // é does not fit
    EXPECT_EQ("ab\xc3\xa9", group_item__var_desc_for_store("ab\xc3\xa9", 4));
    EXPECT_EQ("a", group_item__var_desc_for_store("a\nb", 6));              // no half break
}

TEST(GenericRules, StatusAndSaveByModeAndText)
{
    struct row {
        const char* name;
        int mode;
        const char* field;
        const char* saved;
        bool removable;
        const char* status;
        bool save;
    } rows[] = {
        {"unchanged", 2, "Carpet", "Carpet", true, "Old Generic Description:", false},
        {"nothing either side", 1, "", "", true, "None saved for this Item #.", false},
        {"changed", 2, "Carpets", "Carpet", true, "New Generic Description:", true},
        {"case counts", 2, "carpet", "Carpet", true, "New Generic Description:", true},
        {"shared entry", 4, "Carpets", "Carpet", false,
         "New Generic Description: (saved in your library)", true},
        {"emptied in the store", 2, "", "Carpet", true, "Will Remove saved Description.", true},
        {"emptied, own library", 3, "", "Carpet", true, "Will Remove saved Description.", true},
        {"emptied, shared library", 3, "", "Carpet", false, "", false},
        {"emptied, shared entry", 4, "", "Carpet", true, "", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        generic_status s = group_item__generic_status(r.mode, r.field, r.saved, r.removable);
        EXPECT_EQ(r.status, s.status);
        EXPECT_EQ(r.save, s.save_enabled);
    }
    EXPECT_EQ("Current Generic Description:", group_item__generic_opening_status("Carpet"));
    EXPECT_EQ("None saved for this Item #.", group_item__generic_opening_status(""));
}
