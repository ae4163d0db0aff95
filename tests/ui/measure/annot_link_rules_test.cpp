// The rules of the link and compare dialogs: cutting typed texts at letter
// boundaries, the web addresses a link may carry, the sheet rows, the
// suggested sheet and the working list of described addresses.
#include "core/records/volume_records.h"
#include "tests/measure/model/hit_fixture.h"
#include "ui/measure/annot_link_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the rules behind the link dialogs by calling them directly with plain values, records and
// lists, without opening a dialog. The text, address and option rules are tables of inputs and
// expected answers. The sheet tests build their sheets with the helper here, which numbers them
// from 11 in order, so row 1 has id 12; links name the id while the rules answer with the row. The
// last test takes one working list through adding, filling, moving, removing and copying, and each
// step relies on the state left by the one before.
std::vector<sheet_record> sheet_table(const std::vector<std::string>& names)
{
    std::vector<sheet_record> sheets(names.size());
    for (size_t i = 0; i < names.size(); i++) {
        memset(&sheets[i], 0, sizeof sheets[i]);
        sheets[i].sheet_id = (int)i + 11;
        snprintf(sheets[i].description, sizeof sheets[i].description, "%s", names[i].c_str());
    }
    return sheets;
}

} // namespace

// The limit is in bytes and may be reached exactly. With 39 letters and a two-byte letter, byte 40
// would be half of it, so the cut falls back to 39; with 38 letters it ends at byte 40 and stays.
// The three-byte arrow after 2045 letters would end at 2048, one over the limit of 2047, so it
// goes entirely.
TEST(AnnotLinkRules, CutsNeverSplitALetter)
{
    const std::string e_acute = "\xC3\xA9", arrow = "\xE2\x87\xA6";
    struct Case {
        std::string text;
        int max;
        std::string expected;
    } cases[] = {
        {std::string(39, 'a') + e_acute, 40, std::string(39, 'a')},
        {std::string(38, 'a') + e_acute + "b", 40, std::string(38, 'a') + e_acute},
        {std::string(402, 'd') + arrow, 403, std::string(402, 'd')},
        {std::string(2045, 'u') + arrow, 2047, std::string(2045, 'u')},
        {std::string(2047, 'u') + "x", 2047, std::string(2047, 'u')},
        {"short", 40, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(c.expected, link_text_cut(c.text, c.max));
    }
}

TEST(AnnotLinkRules, OnlyWebAddressesMayBeLinked)
{
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://x.org", true},
        {"https://x.org/plans/a-101.pdf?rev=2", true},
        {"HTTPS://X.ORG", true},
        {"Http://x.org", true},
        {"", false},
        {" ", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"ftp://x.org", false},
        {"x.org", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {" http://x.org", false},
        {"http://x.org/a b", false},
        {"http://x.org/\nfile:///x", false},
    };
    // The brackets make an empty or blank address visible in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, link_url_acceptable(c.url)) << "[" << c.url << "]";
    EXPECT_FALSE(link_url_acceptable(nullptr));
}

TEST(AnnotLinkRules, SheetRowsFollowTheFilterTheMarksAndTheSheetOnView)
{
    std::vector<sheet_record> sheets = sheet_table({"A-101 Plan", "A-102 Roof", "S-201", "a-103"});
    // The first index is the phase: this marks A-102 in phase 1, and the next line marks S-201 in
    // phase 0.
    sheets[1].phase_marks[1][0] = 1;
    sheets[2].phase_marks[0][0] = 1;
    // Writes each row as mark, name and index with bars between, so one comparison covers the
    // content and the order. The index is the place in the full sheet table, not in the filtered
    // rows: a-103 keeps 3 even when it is the third row shown.
    auto names = [&](const char* filter, bool marks, int phase, int current) {
        std::vector<std::string> out;
        for (const link_sheet_row& r :
             link_sheet_rows(sheets.data(), (int)sheets.size(), filter, marks, phase, current,
                             " <here>"))
            out.push_back(r.mark + "|" + r.name + "|" + std::to_string(r.index));
        return out;
    };
    using Rows = std::vector<std::string>;
    // With the marks switch off a marked sheet still gets its star, but the unmarked ones are
    // listed too. A current sheet of -1 matches no row, so none gets the suffix.
    EXPECT_EQ((Rows{"|A-101 Plan|0", "*|A-102 Roof|1", "|S-201|2", "|a-103|3"}),
              names("", false, 1, -1));
    // The filter ignores the case of ASCII letters; the sheet on view is named.
    EXPECT_EQ((Rows{"|A-101 Plan <here>|0", "*|A-102 Roof|1", "|a-103|3"}),
              names("a-10", false, 1, 0));
    // Marks count in the phase shown only.
    EXPECT_EQ((Rows{"*|A-102 Roof|1"}), names("", true, 1, -1));
    EXPECT_EQ((Rows{"*|S-201|2"}), names("", true, 0, -1));
    // Phase -1 has no marks, so asking for marked sheets gives an empty list.
    EXPECT_EQ(Rows{}, names("", true, -1, -1));
}

TEST(AnnotLinkRules, ANewLinkSuggestsTheFirstLaterSheetNothingLinksTo)
{
    Store store(vector_saved__new(7));
    std::vector<sheet_record> sheets = sheet_table({"A", "B", "C", "D"});
    // Puts a rectangle on sheet 11, the first one, and points it at the given volume and sheet. A
    // volume of -3 means the volume the annotation itself is in.
    auto link = [&](int volume, int sheet_id, int hidden) {
        saved_annot& a = fixture_add_annot(store.get(), 11, ANNOT_RECT, {{1, 1}, {5, 5}});
        a.ref_volume_id = volume;
        a.ref_sheet_id = sheet_id;
        a.hidden = hidden;
    };
    const int volume_id = 7;
    // With no links yet the answer is simply the sheet after the current one.
    EXPECT_EQ(1, link_default_sheet(store.get(), sheets.data(), 4, true, volume_id, 0));
    link(-3, 12, 0);       // B linked within the volume
    link(volume_id, 13, 0); // C linked by the volume's id
    link(-3, 14, 1);       // D only by a hidden record
    link(9, 14, 0);        // and from another volume
    // B and C are passed over as linked. The hidden record and the one to volume 9 do not count as
    // links to D, so row 3 is still free.
    EXPECT_EQ(3, link_default_sheet(store.get(), sheets.data(), 4, true, volume_id, 0));
    link(-3, 14, 0);
    // Every later sheet linked: the next one.
    EXPECT_EQ(1, link_default_sheet(store.get(), sheets.data(), 4, true, volume_id, 0));
    // From B the later sheets C and D are both linked, so the fallback is the next row again,
    // counted from the sheet on view and not from the first.
    EXPECT_EQ(2, link_default_sheet(store.get(), sheets.data(), 4, true, volume_id, 1));
    // The last sheet, another volume, or a one-sheet volume: row 0.
    EXPECT_EQ(0, link_default_sheet(store.get(), sheets.data(), 4, true, volume_id, 3));
    EXPECT_EQ(0, link_default_sheet(store.get(), sheets.data(), 4, false, volume_id, 0));
    EXPECT_EQ(0, link_default_sheet(store.get(), sheets.data(), 1, true, volume_id, 0));
}

// A given option of 0 or more is returned as it is, also for a new link; -1 leaves the choice to
// the record. Then an address gives 2, volume and sheet of -2 give 4, and a sheet link or nothing
// at all gives 1. Whether the annotation has a link depends on the record alone, and volume 5 with
// sheet 0 does not count as one.
TEST(AnnotLinkRules, TheOptionTheLinkDialogOpensWith)
{
    annot a;
    memset(&a, 0, sizeof a);
    ref_url one{};
    struct Case {
        int given;
        bool is_new;
        int volume, sheet, urls;
        int option;
        bool has_link;
    } cases[] = {
        {-1, true, 0, 0, 0, 1, false},   {-1, false, 0, 0, 1, 2, true},
        {-1, false, -2, -2, 0, 4, true}, {-1, false, -3, 12, 0, 1, true},
        {-1, false, 0, 0, 0, 1, false},  {0, false, -3, 12, 0, 0, true},
        {4, true, 0, 0, 0, 4, false},    {-1, false, 5, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        a.ref_volume_id = c.volume;
        a.ref_sheet_id = c.sheet;
        a.ref_url_count = c.urls;
        // The pointer is set together with the count, so a count of 1 has a real record behind it.
        a.ref_urls = c.urls ? &one : nullptr;
        EXPECT_EQ(c.option, link_initial_option(c.given, c.is_new, a)) << c.given << c.volume;
        EXPECT_EQ(c.has_link, link_annotation_has_link(a)) << c.volume << c.sheet;
    }
}

TEST(AnnotLinkRules, TheWorkingListOfAddresses)
{
    multilink_list list;
    // Reads the list afresh on each call, so it shows the rows as they are at that moment. A row
    // shows its description, without one its address, and the pending row shows the placeholder.
    auto texts = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list.count; i++)
            out.push_back(multilink_row_text(&list, i, "<New URL>"));
        return out;
    };
    using Rows = std::vector<std::string>;
    EXPECT_FALSE(multilink_can_save(&list));
    ASSERT_TRUE(multilink_add_new(&list));
    EXPECT_EQ(0, list.new_row);
    // Only the pending row: nothing to save, and a blank address changes nothing.
    EXPECT_FALSE(multilink_can_save(&list));
    EXPECT_FALSE(multilink_entry_changed(&list, "desc", "   "));
    EXPECT_TRUE(multilink_entry_changed(&list, "", " http://a.org "));
    // Fills the pending row and trims both texts. From here the row is an ordinary one, new_row
    // goes back to -1 and the list can be saved.
    multilink_apply(&list, "  Spec book ", " http://a.org ");
    EXPECT_EQ(-1, list.new_row);
    EXPECT_STREQ("http://a.org", list.rows[0].url);
    EXPECT_STREQ("Spec book", list.rows[0].desc);
    EXPECT_TRUE(multilink_can_save(&list));
    // The same address and description: no change; another description: a change.
    EXPECT_FALSE(multilink_entry_changed(&list, "Spec book", "http://a.org"));
    EXPECT_TRUE(multilink_entry_changed(&list, "Specs", "http://a.org"));

    // A row is added and then filled, in that order: multilink_apply takes no index and writes to
    // the row just added.
    ASSERT_TRUE(multilink_add_new(&list));
    multilink_apply(&list, "", "https://b.org");
    ASSERT_TRUE(multilink_add_new(&list));
    EXPECT_EQ((Rows{"Spec book", "https://b.org", "<New URL>"}), texts());
    // The pending row goes when another row is chosen.
    list.selected = 0;
    // Removes the third row, which was added but not filled. The selection set just before stays
    // at 0, since the rows above it do not move.
    multilink_drop_pending(&list);
    EXPECT_EQ((Rows{"Spec book", "https://b.org"}), texts());
    EXPECT_EQ(0, list.selected);
    // Exchanges the row at the index with the one below it, so index 0 trades the first two rows.
    multilink_swap(&list, 0);
    EXPECT_EQ((Rows{"https://b.org", "Spec book"}), texts());
    multilink_swap(&list, 1); // no row below the last
    EXPECT_EQ((Rows{"https://b.org", "Spec book"}), texts());
    // Removing a row also clears the selection, so the caller has to choose a row again before
    // working on one.
    multilink_remove(&list, 0);
    EXPECT_EQ((Rows{"Spec book"}), texts());
    EXPECT_EQ(-1, list.selected);

    // An address read from a shared file that is not a web address is found.
    ref_url read[3] = {};
    strcpy(read[0].url, "http://ok.org");
    strcpy(read[1].url, "file:///home/estimator/.ssh/id_rsa");
    strcpy(read[2].url, "https://ok.org");
    // The list still holds "Spec book" here. The bad address is then found at row 1, its place in
    // the array, so the copy replaces the old rows; had it added to them, the row would be 2.
    ASSERT_TRUE(multilink_copy(&list, read, 3));
    EXPECT_EQ(1, multilink_first_bad_url(&list));
    // Freeing leaves a list that can be filled again, which the loop below does without setting it
    // up anew.
    multilink_free(&list);
    EXPECT_EQ(nullptr, list.rows);

    // A thousand rows.
    for (int i = 0; i < 1000; i++) {
        // Filling each row before adding the next keeps one pending row at a time, and row i ends
        // up with address i.
        ASSERT_TRUE(multilink_add_new(&list));
        multilink_apply(&list, "", "http://x.org/" + std::to_string(i));
    }
    EXPECT_EQ(1000, list.count);
    EXPECT_EQ(-1, multilink_first_bad_url(&list));
    // The last row holding 999 shows that the rows keep their order as the list grows.
    EXPECT_STREQ("http://x.org/999", list.rows[999].url);
    multilink_free(&list);
}
