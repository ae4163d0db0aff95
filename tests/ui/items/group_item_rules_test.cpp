// Create Item's rules: titles and buttons by mode, fitting typed text into
// the item's fixed fields, the checks before an item is made, the preview
// texts, "Square", the labour rows and the library row kept across a
// delete.
#include "ui/items/group_item_rules.h"

#include "core/records/vector_saved.h"
#include "core/util_string.h"
#include "ui/library/library_rows.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the decisions and texts behind the Create Item window by calling the rule functions
// directly, with no window open. The functions take plain values or a measure_item and hand back
// labels, messages, flags or converted numbers. Most cases sit in tables whose loop names the
// current row through SCOPED_TRACE, so a failure shows which row broke. Each test builds its own
// data, so the order in which they run does not matter.
TEST(CreateItemRules, TitlesAndButtonsByMode)
{
    struct row {
        const char* name;
        int mode;
        // view_only alone does not give the "View Item" title: the basic row with two phases and
        // the row with one phase both keep their "Edit Item" titles.
        bool basic, view_only;
        // An entry_id of -1 stands for no existing entry. In mode 3 it gives "Create Library
        // Entries" with the create button off and no Delete, while 12 gives the edit title with
        // both available.
        int phases, entry_id;
        // The two shared entry rows differ only in this flag, which is what makes the save labour
        // button appear.
        bool global;
        const char* title;
        const char* create;
        bool create_enabled, del, save_labor, entry_labels;
    } rows[] = {
        {"new item, basic", 1, true, true, 1, -1, false, "Create Item - Basic Mode", "Create Item",
         true, false, false, false},
        {"new item", 1, false, false, 1, -1, false, "Create Item", "Create Item", true, false,
         false, false},
        {"edit, basic", 2, true, true, 2, -1, false, "Edit Item - Basic Mode", "Save Changes",
         true, true, false, false},
        {"edit, viewing another phase", 2, false, true, 2, -1, false, "View Item",
         "Save Changes", true, true, false, false},
        {"edit, one phase", 2, false, true, 1, -1, false, "Edit Item", "Save Changes", true, true,
         false, false},
        {"new entries", 3, false, false, 1, -1, false, "Create Library Entries", "Save Changes",
         false, false, false, true},
        {"own entry", 3, false, false, 1, 12, false, "Edit Owned Library Entry", "Save Changes",
         true, true, false, true},
        {"shared global entry", 4, false, false, 1, 12, true, "View Shared Library Entry",
         "Save Changes", false, false, true, true},
        {"shared entry", 4, false, false, 1, 12, false, "View Shared Library Entry",
         "Save Changes", false, false, false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The call takes phases before view_only, the other way round from the table's columns.
        // Bool and int convert silently, so swapping them would still compile.
        create_item_labels l =
            group_item__mode_labels(r.mode, r.basic, r.phases, r.view_only, r.entry_id, r.global);
        EXPECT_EQ(r.title, l.title);
        EXPECT_EQ(r.create, l.create_label);
        EXPECT_EQ(r.create_enabled, l.create_enabled);
        EXPECT_EQ(r.del, l.delete_shown);
        EXPECT_EQ(r.save_labor, l.save_labor_shown);
        EXPECT_EQ(r.entry_labels, l.entry_labels);
    }
}

// A typed item number is cut to the 243 bytes its field holds, at a
// character boundary, and counted in characters.
TEST(CreateItemRules, TypedTextFitsItsFieldWithWholeCharacters)
{
    struct row {
        const char* name;
        std::string typed;
        // 243 is odd: 121 two-byte characters fill 242 bytes, and the next one would end at 244,
        // so it is dropped whole.
        size_t bytes;
        int characters;
    } rows[] = {
        {"300 ASCII letters", std::string(300, 'a'), 243, 243},
        {"two-byte characters", [] {
             std::string s;
             for (int k = 0; k < 200; k++)
                 s += "\xc3\xa9";  // é
             return s;
         }(), 242, 121},
        {"sixteen characters", "A-100-2024-0001x", 16, 16},
        {"typographic dash and blanks", "  A\xe2\x80\x93" "1  ", 3, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        measure_item item = {};
        // With no zero byte left in the field, strlen gives the expected size only if the function
        // writes its own terminator.
        memset(item.item_num, 'z', sizeof item.item_num);  // what follows the field stays
        int characters = group_item__plain_field(r.typed, item.item_num, sizeof item.item_num);
        EXPECT_EQ(r.characters, characters);
        EXPECT_EQ(r.bytes, strlen(item.item_num));
    }
    measure_item item = {};
    // The literal is split before the 1 because a hex escape takes in every hex digit that follows
    // it. The three-byte dash becomes a plain hyphen and the outer blanks go, which leaves 3
    // bytes.
    group_item__plain_field("  A\xe2\x80\x93" "1  ", item.item_num, sizeof item.item_num);
    EXPECT_STREQ("A-1", item.item_num);
    // A description of 250 accented characters (500 bytes) is kept whole.
    std::string accented;
    for (int k = 0; k < 250; k++)
        accented += "\xc3\xa9";
    // The result counts characters and not bytes: 250 for a text of 500 bytes.
    EXPECT_EQ(250, group_item__plain_field(accented, item.description, sizeof item.description));
    EXPECT_EQ(accented, item.description);
}

TEST(CreateItemRules, ChecksBeforeAnItemIsMade)
{
    // Builds an item that passes every check, so that a row's change is the only reason for a
    // message. The factors have to be set to 1 because a zeroed item would already be refused for
    // its multiplier.
    auto good = [] {
        measure_item item = {};
        item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
        util_strncpy(item.item_num, "A-1", sizeof item.item_num);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        return item;
    };
    const char* multiplier = "A non-zero multiplier or a variable (?Wall_Height?) is required";
    const char* divisor = "A non-zero divisor or a variable (?Wall_Height?) is required";
    struct row {
        const char* name;
        // A plain function pointer is enough here because the lambdas in the table capture
        // nothing.
        void (*change)(measure_item&);
        const char* message;
    } rows[] = {
        {"a good item", [](measure_item&) {}, ""},
        {"a deduct item", [](measure_item& i) { i.mult_1 = -1; }, ""},
        {"a variable multiplier", [](measure_item& i) {
             // A multiplier of 0 is accepted when its variable text is filled in, since the value
             // then comes from the variable.
             i.mult_2 = 0;
             util_strncpy(i.mult_var_2, "2*?Wall_Height?", sizeof i.mult_var_2);
         }, ""},
        {"addend 0 and no labour", [](measure_item& i) { i.addend = 0; i.labor_unit = 0; }, ""},
        {"first multiplier 0", [](measure_item& i) { i.mult_1 = 0; }, multiplier},
        {"second multiplier 0", [](measure_item& i) { i.mult_2 = 0; }, multiplier},
        {"first divisor 0", [](measure_item& i) { i.divisor_1 = 0; }, divisor},
        {"second divisor 0", [](measure_item& i) { i.divisor_2 = 0; }, divisor},
        {"negative labour", [](measure_item& i) { i.labor_unit = -0.5; },
         "Production Rate may be blank or greater than zero (not negative)"},
        {"neither number nor description", [](measure_item& i) { i.item_num[0] = 0; },
         "An Item Number or Item Description is required"},
        {"a description alone", [](measure_item& i) {
             i.item_num[0] = 0;
             util_strncpy(i.description, "Carpet", sizeof i.description);
         }, ""},
        {"no units", [](measure_item& i) { i.units[0] = 0; }, "An Output Units label is required"},
        {"the first failing rule alone", [](measure_item& i) { i.divisor_2 = 0; i.units[0] = 0; },
         divisor},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        measure_item item = good();
        r.change(item);
        // An empty message means the item is accepted. Only one fault is reported at a time: with
        // both divisor_2 and the units missing, the divisor message wins.
        EXPECT_EQ(r.message, group_item__check_message(&item));
    }
}

TEST(CreateItemRules, PreviewTexts)
{
    measure_item item = {};
    item.raw_kind = 1;
    item.raw_quantity = 12.5;
    util_strncpy(item.raw_units, "feet", sizeof item.raw_units);
    item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
    // Kind 1 puts "Sq. " before the units, while kind 2 further down shows the same 12.5 feet
    // without it.
    EXPECT_EQ("12.500 Sq. feet", group_item__raw_value_text(&item));
    item.mult_2 = 1.1;
    item.divisor_1 = 3;
    item.addend = 2;
    // 12.5 * 1 * 1.1 = 13.75, divided by 3 and by 1 is 4.583, and the addend 2 makes 6.583. Adding
    // before dividing would give 5.25 instead.
    EXPECT_EQ("6.583", group_item__result_text(&item));
    item.divisor_2 = 0;
    // A zero divisor yields the fixed text "-1" in place of a division.
    EXPECT_EQ("-1", group_item__result_text(&item));
    item.raw_kind = 2;
    EXPECT_EQ("12.500 feet", group_item__raw_value_text(&item));
    EXPECT_EQ("Perimeter / Length", group_item__raw_kind_name(2));
    EXPECT_EQ("Lines Measured", group_item__raw_kind_name(5));
    EXPECT_EQ("1", group_item__factor_text(1, ""));
    EXPECT_EQ("0.25", group_item__factor_text(0.25, ""));
    EXPECT_EQ("-1", group_item__factor_text(-1, ""));
    // The variable text is shown in place of the number when there is one.
    EXPECT_EQ("?Wall_Height?", group_item__factor_text(0, "?Wall_Height?"));
}

TEST(CreateItemRules, SquareOnlyPrefixesPlainUnits)
{
    struct row {
        // Units that already begin with "sq" or read "each" are refused in either case, and so are
        // empty ones. Length matters too: 16 characters still take the prefix and 17 do not.
        const char* units;
        bool view_only;
        bool enabled;
    } rows[] = {
        {"Feet", false, true},
        {"Feet", true, false},
        {"Sq. Feet", false, false},
        {"sq ft", false, false},
        {"Each", false, false},
        {"each", false, false},
        {"", false, false},
        {"Sixteen letters!", false, true},
        {"Seventeen letters", false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.units);
        EXPECT_EQ(r.enabled, group_item__square_enabled(r.view_only, r.units));
    }
}

TEST(CreateItemRules, LabourRowsInHoursAndMinutes)
{
    struct row {
        // The stored value is hours per unit, and the rate is its reciprocal to six significant
        // digits: 1 / 0.3 shows as 3.33333. In minutes, 0.5 hours reads 30 and the rate is 1 / 30.
        // Zero leaves both rows blank, which also avoids dividing by it.
        double hours;
        bool minutes;
        const char* labor;
        const char* rate;
    } rows[] = {
        {0.125, false, "0.125", "8"},
        {0.333333, false, "0.333333", "3"},
        {0.3, false, "0.3", "3.33333"},
        {0.5, true, "30", "0.0333333"},
        {0.5, false, "0.5", "2"},
        {0, false, "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.labor);
        std::string labor, rate;
        group_item__labor_texts(r.hours, r.minutes, &labor, &rate);
        EXPECT_EQ(r.labor, labor);
        EXPECT_EQ(r.rate, rate);
    }
    // The first flag tells which row was typed in. False means the rate, so "8" units per hour
    // becomes 1 / 8 = 0.125 hours. True means the labour itself, and with the minutes flag also
    // set, "30" becomes 30 / 60 = 0.5.
    EXPECT_DOUBLE_EQ(0.125, group_item__labor_from_row("8", false, false));
    EXPECT_DOUBLE_EQ(0.125, group_item__labor_from_row(" 0.125", true, false));
    EXPECT_DOUBLE_EQ(0.5, group_item__labor_from_row("30", true, true));
    // Text that is no number and a blank row both come back as 0, the value that stands for no
    // labour.
    EXPECT_DOUBLE_EQ(0, group_item__labor_from_row("eight", false, false));
    EXPECT_DOUBLE_EQ(0, group_item__labor_from_row("", true, false));
    std::string top, bottom;
    // Here the minutes flag comes first, whereas group_item__labor_from_row takes it last. The
    // captions keep their leading blank.
    group_item__labor_captions(true, false, &top, &bottom);
    EXPECT_EQ(" Units (per Minute)", top);
    EXPECT_EQ(" Minutes (per Unit)", bottom);
}

TEST(CreateItemRules, RememberedLibraryRowMovesToANeighbour)
{
    const library_row_ids three[] = {{0, 1, -1}, {0, 2, -1}, {0, 3, -1}};
    struct row {
        const char* name;
        const library_row_ids* rows;
        // "the only row" passes the same array with a count of 1, so the function must not look
        // past the count for a neighbour.
        int count;
        // A row that is going away hands over to the next one, or to the previous one at the end
        // of the list: entry 1 moves to 2, and entry 3 also moves to 2. With no neighbour, or when
        // the remembered row is not listed, the ids stay as they were.
        library_row_ids remembered, expected;
    } rows[] = {
        {"first of three", three, 3, {0, 1, -1}, {0, 2, -1}},
        {"last of three", three, 3, {0, 3, -1}, {0, 2, -1}},
        {"the only row", three, 1, {0, 1, -1}, {0, 1, -1}},
        {"not listed", three, 3, {5, 9, -1}, {5, 9, -1}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The function rewrites the ids in place through the pointers, so it works on a copy and
        // the table row stays intact.
        library_row_ids at = r.remembered;
        group_item__move_remembered_row(r.rows, r.count, &at.source_id, &at.entry_id,
                                        &at.alias_rowid);
        EXPECT_EQ(r.expected.entry_id, at.entry_id);
        EXPECT_EQ(r.expected.source_id, at.source_id);
    }
}
