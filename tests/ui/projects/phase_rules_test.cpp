// The phases dialogs' rules on plain lists: limits at max_phases, names
// compared ignoring case, "<empty>", add-all up to the limit, moves kept
// within a list, and the edit dialog's result.
#include "ui/projects/phase_rules.h"

#include <gtest/gtest.h>

namespace {

// Builds the three lists as if just loaded: each project phase gets its own position as index, so
// a later move or delete can be traced back to where the phase stood. The default limit of 12
// keeps it out of the way of tests that are not about limits.
phase_lists lists_of(std::vector<std::string> project, std::vector<std::string> standard,
                     std::vector<std::string> custom, int max_phases = 12)
{
    phase_lists l;
    for (size_t k = 0; k < project.size(); k++) {
        phase_entry e;
        e.name = project[k];
        e.index = (int)k;
        l.project.push_back(e);
    }
    l.standard = std::move(standard);
    l.custom = std::move(custom);
    l.max_phases = max_phases;
    return l;
}

std::vector<std::string> names(const phase_lists& l)
{
    std::vector<std::string> out;
    for (const phase_entry& e : l.project)
        out.push_back(e.name);
    return out;
}

} // namespace

// With max_phases at 3 the project and standard lists are full at three entries, the custom list
// at six. All three start full here, so no add may change a list or set its changed flag.
TEST(PhaseRules, LimitsAtThreePhases)
{
    phase_lists l = lists_of({"Rough-In", "Trim", "Finish"}, {"A", "B", "C"},
                             {"1", "2", "3", "4", "5", "6"}, 3);
    EXPECT_EQ(phase_add::full, phases_rules__add_to_project(&l, "Punch List"));
    EXPECT_EQ(3u, l.project.size());
    EXPECT_FALSE(l.project_changed);
    // phase_list_new with index -1 means the typed name belongs to no entry yet.
    phase_edit_buttons b = phases_rules__edit_buttons(l, phase_list_new, -1, "Punch List");
    EXPECT_TRUE(b.add_project) << "the project limit is told when adding, not here";
    EXPECT_FALSE(b.add_standard) << "standard list full at 3";
    EXPECT_FALSE(b.add_custom) << "custom list full at 6";
    EXPECT_FALSE(phases_rules__apply_edit(&l, PHASE_EDIT_ADD_PROJECT, phase_list_new, -1, "X"));
    // The result differs by list: adding to a full project fails, while adding to a full standard
    // list returns true and stores nothing. Only the list and its changed flag tell whether
    // something was added.
    EXPECT_TRUE(phases_rules__apply_edit(&l, PHASE_EDIT_ADD_STANDARD, phase_list_new, -1, "D"));
    EXPECT_EQ(3u, l.standard.size()) << "a full account list ignores the add";
    EXPECT_FALSE(l.standard_changed);
}

TEST(PhaseRules, EditButtonsByName)
{
    phase_lists l = lists_of({"rough-in", "Trim"}, {"Base"}, {"Extra"});
    l.project[1].has_measurements = true;
    // list and index name the entry the dialog was opened on, typed is the text in its field. An
    // entry opened from the project or standard list is not offered for that same list even under
    // a new name, as "Trim-Out" and "Base 2" show.
    struct {
        int list, index;
        const char* typed;
        bool add_project, add_standard, add_custom, save, remove;
    } rows[] = {
        {phase_list_new, -1, "  Finish  ", true, true, true, false, false},
        {phase_list_new, -1, "ROUGH-IN", false, true, true, false, false},
        {phase_list_new, -1, "<EMPTY>", false, false, false, false, false},
        {phase_list_new, -1, "   ", false, false, false, false, false},
        // A change of letter case alone may be saved ...
        {phase_list_project, 0, "Rough-In", false, true, true, true, true},
        // ... another entry's name in other letters may not.
        {phase_list_project, 0, "TRIM", false, true, true, false, true},
        {phase_list_project, 0, "rough-in", false, true, true, false, true},
        // A cleared name may be saved; nothing may be added.
        {phase_list_project, 0, "", false, false, false, true, true},
        // A phase with measurements is renamed but never deleted.
        {phase_list_project, 1, "Trim-Out", false, true, true, true, false},
        {phase_list_standard, 0, "Base 2", true, false, true, true, true},
        {phase_list_custom, 0, "<empty>", false, false, false, false, true},
    };
    for (const auto& r : rows) {
        phase_edit_buttons b = phases_rules__edit_buttons(l, r.list, r.index, r.typed);
        EXPECT_EQ(r.add_project, b.add_project) << r.typed;
        EXPECT_EQ(r.add_standard, b.add_standard) << r.typed;
        EXPECT_EQ(r.add_custom, b.add_custom) << r.typed;
        EXPECT_EQ(r.save, b.save) << r.typed;
        EXPECT_EQ(r.remove, b.remove) << r.typed;
    }
}

TEST(PhaseRules, AddAllStopsAtTheLimit)
{
    std::vector<std::string> standard, project;
    for (int k = 1; k <= 12; k++)
        standard.push_back("S" + std::to_string(k));
    // The project gets s1, s2, s3 and P4 to P10, ten entries in all, which leaves room for two. S1
    // to S3 match without regard to case and are skipped, S4 and S5 go in, and S6 meets the limit.
    for (int k = 1; k <= 10; k++)
        project.push_back(k <= 3 ? "s" + std::to_string(k) : "P" + std::to_string(k));
    phase_lists l = lists_of(project, standard, {}, 12);
    phases_add_all r = phases_rules__add_all(&l);
    EXPECT_EQ(2, r.added);
    EXPECT_TRUE(r.full);
    ASSERT_EQ(12u, l.project.size());
    EXPECT_EQ("S4", l.project[10].name) << "s1..s3 are on the project already";
    EXPECT_EQ("S5", l.project[11].name);
    // A phase added in this session has no earlier position, which -1 records.
    EXPECT_EQ(-1, l.project[11].index);

    phase_lists none = lists_of({}, {}, {});
    // An empty standard list has its own result, apart from the case below where every name is on
    // the project already.
    EXPECT_TRUE(phases_rules__add_all(&none).empty);
    phase_lists all_there = lists_of({"a", "B"}, {"A", "b"}, {});
    phases_add_all same = phases_rules__add_all(&all_there);
    EXPECT_EQ(0, same.added);
    EXPECT_FALSE(same.full);
    EXPECT_FALSE(all_there.project_changed);
}

TEST(PhaseRules, MovesStayInTheirListAndCarryTheOldPosition)
{
    phase_lists l = lists_of({"A", "B", "C"}, {"X", "Y"}, {"Z"});
    // The three numbers are the selected rows of the project, standard and custom lists, with -1
    // for no selection.
    phases_buttons top = phases_rules__buttons(l, 0, -1, -1);
    EXPECT_FALSE(top.up);
    EXPECT_TRUE(top.down);
    EXPECT_FALSE(top.save);
    phases_buttons bottom = phases_rules__buttons(l, 2, -1, -1);
    EXPECT_TRUE(bottom.up);
    EXPECT_FALSE(bottom.down);
    EXPECT_FALSE(phases_rules__buttons(l, -1, -1, 0).down) << "one custom entry";

    int list = 0, at = -1;
    // The first entry cannot move up, so the call fails; the last argument is the step, -1 up and
    // +1 down.
    EXPECT_FALSE(phases_rules__move(&l, 0, -1, -1, -1, &list, &at));
    ASSERT_TRUE(phases_rules__move(&l, 2, -1, -1, -1, &list, &at));
    EXPECT_EQ(phase_list_project, list);
    EXPECT_EQ(1, at);
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), names(l));
    // C now stands at 1 but still carries 2, the position it had before the move.
    EXPECT_EQ(2, l.project[1].index);
    // Save depends on the changed lists and not on a selection, so it is usable here with no row
    // selected.
    EXPECT_TRUE(phases_rules__buttons(l, -1, -1, -1).save);
    ASSERT_TRUE(phases_rules__move(&l, -1, 0, -1, +1, &list, &at));
    EXPECT_EQ((std::vector<std::string>{"Y", "X"}), l.standard);
    EXPECT_TRUE(l.standard_changed);
}

TEST(PhaseRules, EditResults)
{
    phase_lists l = lists_of({"A", "B", "C"}, {"X"}, {"Z"});
    ASSERT_TRUE(phases_rules__apply_edit(&l, PHASE_EDIT_DELETE, phase_list_project, 0, ""));
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), names(l));
    // B moved up to position 0 when A was deleted, yet its index stays 1.
    EXPECT_EQ(1, l.project[0].index);
    ASSERT_TRUE(phases_rules__apply_edit(&l, 5100, phase_list_custom, 0, "  Renamed "));
    EXPECT_EQ("Renamed", l.custom[0]);
    EXPECT_TRUE(l.custom_changed);
    std::string long_name(300, 'n');
    ASSERT_TRUE(phases_rules__apply_edit(&l, PHASE_EDIT_ADD_PROJECT, phase_list_new, -1, long_name));
    // Names are cut to 25 bytes when stored; with two phases left under a limit of 12 the add
    // itself goes through.
    EXPECT_EQ(25u, l.project.back().name.size());
    // A set flag puts a star and one blank before the name, a clear one three blanks.
    EXPECT_EQ("* Trim", phases_rules__project_row({"Trim", true, 0}));
    EXPECT_EQ("   Trim", phases_rules__project_row({"Trim", false, 0}));
    // A multi-byte name is cut at the end of a whole character.
    std::string accented = std::string(12, 'a');
    // 12 + 7 * 2 = 26 bytes. The seventh é takes bytes 25 and 26, so a cut at 25 has to drop it
    // whole and leaves 24.
    for (int k = 0; k < 7; k++)
        accented += "\xc3\xa9";
    EXPECT_EQ(24u, phases_rules__trim(accented).size()) << "26 bytes cut to 25: one more would split";
}
