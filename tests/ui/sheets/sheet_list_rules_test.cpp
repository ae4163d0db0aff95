// The rows a sheet list shows (marks, phase rows, shading, filter), its
// count label, the filter's cut, the volume rows' kind and the Select Sheet
// dialog's opening texts, on small session records made here.
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "ui/sheets/select_phase.h"
#include "ui/sheets/sheet_list_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds a session that is all zero but for user id 7 and the phase names, so a test sets only the
// fields its rule reads.
struct sheets_state {
    std::unique_ptr<session_info> s{new session_info()};
    std::vector<sheet_record> sheets;

    explicit sheets_state(std::vector<const char*> phases)
    {
        memset(s.get(), 0, sizeof(session_info));
        s->user_id = 7;
        s->phase_count = (int)phases.size();
        for (size_t i = 0; i < phases.size(); i++)
            util_strncpy(s->phases[i].name, phases[i], sizeof s->phases[i].name);
    }
    // A sheet named `name`, marked in the phases listed, uploaded or not.
    void add(const char* name, std::vector<int> marked = {}, bool uploaded = true)
    {
        sheet_record r;
        memset(&r, 0, sizeof r);
        util_strncpy(r.description, name, sizeof r.description);
        // Phases are given by index, counted from 0, and has_marks is raised along with the marks,
        // so a sheet added with an empty list has neither.
        for (int p : marked) {
            r.phase_marks[p][0] = 1;
            r.has_marks = 1;
        }
        r.uploaded = uploaded;
        sheets.push_back(r);
    }
    // Hands the sheets over in the order they were added, so the sheet index in a row is the add()
    // order counted from 0.
    std::vector<sheet_list_entry> rows(bool with_meas_only = false, bool peek = false,
                                       const char* filter = "", bool server = false)
    {
        return sheet_list__rows(s.get(), sheets.data(), (int)sheets.size(), server, filter,
                                with_meas_only, peek);
    }
};

// Each row as "mark|name|phase|sheet/phase" (shading after a "~").
std::vector<std::string> shown(const std::vector<sheet_list_entry>& rows)
{
    // For example "*|A-2|Alt|1/1~" is a marked, shaded row for the second sheet in the second
    // phase. One string per row lets a whole list be compared at once, order included.
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.mark + "|" + r.name + "|" + r.phase_name + "|" + std::to_string(r.sheet) +
                      "/" + std::to_string(r.phase) + (r.shaded ? "~" : ""));
    return out;
}

} // namespace

TEST(SheetListRows, PhaseRowsInBothLayouts)
{
    using rows_t = std::vector<std::string>;
    // A sheet gets a row for each phase it is marked in, and in the normal layout one for the
    // working phase as well: A-2 has a Base row while editing 0 and loses it while editing 1. The
    // unmarked A-1 keeps a single row without a phase name, under the working phase or, in the
    // peek layout, under -1. Shading goes with the sheet and not with the position, so A-2 stays
    // shaded even as the first row.
    struct {
        const char* name;
        int editing;
        bool with_meas_only;
        bool peek;
        rows_t expected;
    } cases[] = {
        // Sheet 0 unmarked, sheet 1 marked only in phase 1, sheet 2 in both.
        {"normal, editing 0", 0, false, false,
         rows_t{"|A-1||0/0", "|A-2|Base|1/0~", "*|A-2|Alt|1/1~", "*|A-3|Base|2/0", "*|A-3|Alt|2/1"}},
        {"normal, editing 1", 1, false, false,
         rows_t{"|A-1||0/1", "*|A-2|Alt|1/1~", "*|A-3|Base|2/0", "*|A-3|Alt|2/1"}},
        {"with marks only", 0, true, false,
         rows_t{"*|A-2|Alt|1/1~", "*|A-3|Base|2/0", "*|A-3|Alt|2/1"}},
        {"peek layout", 0, false, true,
         rows_t{"|A-1||0/-1", "*|A-2|Alt|1/1~", "*|A-3|Base|2/0", "*|A-3|Alt|2/1"}},
        // The Peek chooser's switch drops the unmarked sheet's row too.
        {"peek layout, with marks only", 0, true, true,
         rows_t{"*|A-2|Alt|1/1~", "*|A-3|Base|2/0", "*|A-3|Alt|2/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheets_state t({"Base", "Alt"});
        t.s->working_phase = c.editing;
        t.add("A-1");
        t.add("A-2", {1});
        t.add("A-3", {0, 1});
        EXPECT_EQ(c.expected, shown(t.rows(c.with_meas_only, c.peek)));
    }
}

TEST(SheetListRows, OnePhaseMarksAndNotUploaded)
{
    // Without phases a sheet has one row, with an empty phase name and phase 0, and its mark comes
    // from index 0.
    sheets_state t({});
    t.add("A-1", {0});
    t.add("A-2", {}, false);
    t.add("A-3", {0}, false);
    // "X" wins over "*" on a server plan sheet not uploaded yet.
    EXPECT_EQ((std::vector<std::string>{"*|A-1||0/0", "X|A-2||1/0", "X|A-3||2/0"}),
              shown(t.rows(false, false, "", true)));
    // Elsewhere the uploaded flag means nothing.
    EXPECT_EQ((std::vector<std::string>{"*|A-1||0/0", "|A-2||1/0", "*|A-3||2/0"}),
              shown(t.rows()));
    EXPECT_EQ((std::vector<std::string>{"*|A-1||0/0", "*|A-3||2/0"}), shown(t.rows(true)));
}

TEST(SheetListRows, FilterIgnoresCase)
{
    sheets_state t({});
    t.add("Plan A");
    t.add("Area");
    t.add("Roof");
    // The text may stand anywhere in the name: "a" is found in "Plan A" and "Area" but not in
    // "Roof", and an empty filter keeps all three.
    EXPECT_EQ(2u, t.rows(false, false, "a").size());
    EXPECT_EQ(3u, t.rows(false, false, "").size());
    EXPECT_EQ(0u, t.rows(false, false, "zz").size());
    EXPECT_EQ(2u, sheet_list__plain_rows(t.sheets.data(), 3, "A").size());
}

TEST(SheetListRows, CountTextAndFilterCut)
{
    // Three sheets in five phase rows read as three, never "5 of 3".
    EXPECT_EQ("  (3)", sheet_list__count_text(5, 3));
    EXPECT_EQ("  (3)", sheet_list__count_text(3, 3));
    EXPECT_EQ(" - Showing 2 of 3", sheet_list__count_text(2, 3));
    // A three-byte letter that starts at byte 39 does not fit in 40 bytes.
    std::string text(38, 'a');
    text += "\xE2\x82\xAC";  // the euro sign
    text += "b";
    EXPECT_EQ(std::string(38, 'a'), sheet_list__cut_utf8(text, 40));
    // The 38 letters and the 3 bytes of the euro sign make 41, so the sign now fits exactly and
    // only the "b" is cut.
    EXPECT_EQ(text.substr(0, 41), sheet_list__cut_utf8(text, 41));
    EXPECT_EQ("short", sheet_list__cut_utf8("short", 40));
}

TEST(VolumeRows, MarksAndFlagsByKind)
{
    sheets_state t({});
    volume_record volumes[2];
    memset(volumes, 0, sizeof volumes);
    util_strncpy(volumes[0].has_meas, "t", sizeof volumes[0].has_meas);
    volumes[0].spec = 1;
    volumes[0].doc_volume = 1;
    volumes[1].doc_volume = 0;
    EXPECT_EQ("*p", volume_list__mark(volumes[0]));
    EXPECT_EQ("", volume_list__mark(volumes[1]));

    frame_info f;
    memset(&f, 0, sizeof f);
    f.tmp_volumes = volumes;
    f.tmp_volume_ct = 2;
    // Both start as true so that the first case, which expects external to be false, shows that
    // the function writes it.
    bool document = true, external = true;
    // With kdv 1 the index goes into the session's own table, otherwise into the frame's; both
    // point at the same two volumes, so an index means the same record either way. Index 7 lies
    // past the two entries and comes back locked with both flags false.
    struct {
        int kind;
        int kdv;
        int index;
        bool locked, document, external;
    } cases[] = {
        {3, 0, 0, true, true, false},   // a local PDF document: locked
        {3, 0, 1, false, false, false}, // a plan volume
        {1, 0, -1, false, false, false},
        {5, 1, 1, true, false, true},   // external files of a link
        {5, 1, 0, true, true, false},
        {5, 1, 7, true, false, false},  // not in the link's table: nothing set
        {6, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " index " + std::to_string(c.index));
        t.s->project_kind = c.kind;
        t.s->kdv_loaded = c.kdv;
        t.s->kdv_volumes = c.kdv ? volumes : nullptr;
        t.s->kdv_volume_count = c.kdv ? 2 : 0;
        EXPECT_EQ(c.locked, select_sheet__volume_flags(t.s.get(), &f, c.index, &document, &external));
        EXPECT_EQ(c.document, document);
        EXPECT_EQ(c.external, external);
    }
    // The session must not keep pointing at the local array.
    t.s->kdv_volumes = nullptr;
}

TEST(SelectSheetTexts, TitleByKindAndProjectInfo)
{
    sheets_state t({});
    struct {
        int kind;
        bool limited, pdf;
        const char* title;
    } cases[] = {
        {1, false, false, "Select Sheet - Kendavor Server Project"},
        {3, false, false, "Select Sheet - Kendavor Local Project"},
        {4, false, false, "Select Sheet - Kendavor File Server Project"},
        {5, true, false, "Select Sheet - Internet Project: Preview Mode"},
        {5, false, false, "Select Sheet - Internet Project"},
        {6, false, true, "Select Sheet - PDF Document"},
        {6, false, false, "Select Sheet - Image File"},
    };
    for (const auto& c : cases) {
        t.s->project_kind = c.kind;
        t.s->kdv_limited = c.limited;
        EXPECT_EQ(c.title, select_sheet__title(t.s.get(), c.pdf)) << c.kind;
    }
    // wxWidgets takes a single & in a label as the mark of a shortcut letter, so each one is
    // doubled to be shown. The separator appears only if there is a second text.
    EXPECT_EQ("Smith && Sons  -  bid && build", select_sheet__project_info("Smith & Sons", "bid & build"));
    EXPECT_EQ("Plain", select_sheet__project_info("Plain", ""));
}

TEST(SelectSheetTexts, PhaseButtonAndLabel)
{
    sheets_state t({"Base", "Alt"});
    t.s->working_phase = 1;
    EXPECT_TRUE(select_sheet__phase_button_shown(t.s.get()));
    EXPECT_EQ("Editing: Alt", select_sheet__editing_label(t.s.get()));
    t.s->basic_mode = 1;
    EXPECT_FALSE(select_sheet__phase_button_shown(t.s.get()));
    EXPECT_EQ("", select_sheet__editing_label(t.s.get()));
    // Put back so that the user id of -1 is the only thing left that can hide the button.
    t.s->basic_mode = 0;
    t.s->user_id = -1;
    EXPECT_FALSE(select_sheet__phase_button_shown(t.s.get()));
}

TEST(SelectPhase, OnlyAnAppliedRowInRangeChanges)
{
    sheets_state t({"Base", "Alt", "Late"});
    // The table has rows 0 to 2, so 3 is the first index past it. Each refused choice gives back
    // the working phase 1; the last case uses the valid row 0, so that only the missing apply can
    // refuse it.
    t.s->working_phase = 1;
    EXPECT_EQ(2, select_phase__chosen(t.s.get(), 2, true));
    EXPECT_EQ(1, select_phase__chosen(t.s.get(), -1, true));   // no row highlighted
    EXPECT_EQ(1, select_phase__chosen(t.s.get(), 3, true));    // past the table
    EXPECT_EQ(1, select_phase__chosen(t.s.get(), 0, false));   // the close button
}
