// Library Options on the real main frame, reached from the Kenda-Library
// window's Options button, with the stand-in server answering the library
// status, the terms and the phrase replacements: the lines of the shared
// libraries, Save (the use list always sent; a reload only when the server
// says "changed" or the variable-name switch changed), the terms of a
// ticked library, and the phrase-replacement list and editor.
#include "tests/windows/create_item_sub_windows.h"

#include "tests/ui/measure/numeric_locale.h"

#include "tests/support/screen_capture.h"

#include "measure/model/library_paths.h"
#include "tools/server/kdserver.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "core/wx/util_wx_clipboard.h"
#include "tests/support/test_env.h"
#include "ui/library/store/library_saved.h"
#include "ui/library/kdl_text.h"
#include "ui/library/store/library_db.h"
#include "ui/library/library_options_rules.h"
#include "ui/library/store/library_json.h"
#include "ui/library/wx/library_options.h"
#include "volume/kds_library.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>

namespace {

kdserver* server()
{
    return window_test_server();
}

// Builds one library's block for the status reply. The pieces go in unescaped, so name and count
// must hold no markup characters. Status and source are fixed, which is why the tested list lines
// start "Active - Acme Co,". `using_text` decides the tick: "TRUE" gives a ticked line, "no" an
// unticked one.
std::string library(const char* using_text, int user_id, const char* name, const char* count)
{
    return std::string("<using>") + using_text + "</using><user_id>" + std::to_string(user_id) +
           "</user_id><status>Active</status><name>" + name +
           "</name><source>Acme Co</source><entry_count>" + count + "</entry_count>";
}

// The next lib_status request answers `reply`.
void status_reply(const std::string& reply)
{
    // The fault mechanism serves here to replace an answer, not to make a request fail. It has to
    // be set before the request it is meant for goes out.
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::canned_reply;
    fault.text = reply;
    kdserver_set_fault(server(), "lib_status", fault);
}

// Two shared libraries: 7 "Walls" in use with 25 entries, 8 "Floors" not
// in use with none; the server keeps library 7 as the one in use.
KendavorFrame* options_project()
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    // The terms test passes off this account as the publisher, and the phrase-replacement test
    // builds its cache path from it, so both need a real id. The user's own id fills in when the
    // account id is zero or negative.
    if (s->account_id <= 0)
        s->account_id = s->user_id;
    // A fixed starting value: ChangingOnlyTheVariableNamesReloadsTheLibrary clicks the switch once
    // and expects 1 afterwards.
    s->show_var_name = 0;
    // The kept list has to agree with the ticks in the status reply below. If they differed, an
    // unchanged Save would send a list that is new to the server, and the reload that the first
    // test rules out could follow.
    kdserver_set_value(server(), kdserver_user_scope(s->user_id), "use_libs", "7,");
    status_reply("<share_lib>FALSE</share_lib><lib_count>2</lib_count>" +
                 library("TRUE", 7, "Walls", "25") + library("no", 8, "Floors", "0"));
    // Done last, so requests made while the project is set up do not show up in verbs() or
    // asked().
    kdserver_clear_requests(server());
    return frame;
}

// Reduces the recorded requests to "read=..." and "write=..." strings in the order they arrived. A
// request with both parameters counts as a read, and one with neither is left out.
std::vector<std::string> verbs()
{
    std::vector<std::string> out;
    for (const kdserver_request& r : kdserver_requests(server())) {
        if (r.has_param("read"))
            out.push_back("read=" + r.param("read"));
        else if (r.has_param("write"))
            out.push_back("write=" + r.param("write"));
    }
    return out;
}

// Compares the whole string, so "write=use_libs" must be spelled as verbs() builds it. It looks at
// everything recorded since the last kdserver_clear_requests(), so a test that asks about one
// click has to clear just before that click.
bool asked(const char* verb)
{
    for (const std::string& v : verbs())
        if (v == verb)
            return true;
    return false;
}

// Opens the Item Creator, its Kenda-Library and there Library Options, and
// runs `act` in Library Options; `act` ends it. The library and the Item
// Creator it goes back to are then closed.
bool in_library_options(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    // The handlers are nested because each dialog is opened from inside the one before it, and
    // each handler is registered before the click that opens its dialog. The flags are captured by
    // reference and tell the final wait how far the chain came.
    bool ran = false, creator_closed = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_when_shown("DLG_KendaLibrary", [&](wxWindow* lib) {
            window_test_when_shown("DLG_LibraryOptions", [&](wxWindow* options) {
                act(options);
                ran = true;
            });
            window_test_click(lib, "ID_library_options");
            // `act` has to close Library Options itself, by Save or Close. If it leaves the dialog
            // open, this wait runs to its time limit before the library is closed.
            window_test_run_until([&] { return ran && !window_test_is_open(frame->DLG_LibraryOptions); });
            // A second handler under the same dialog name: closing the library brings the Item
            // Creator back, and this one closes it. It must be in place before the click on
            // ID_close_library.
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                window_test_click(again, "ID_close_groups");
                creator_closed = true;
            });
            window_test_click(lib, "ID_close_library");
        });
        window_test_click(creator, "ID_library");
    });
    items_send_tool(frame, "ID_Measure");
    // Both flags alone would not do: the windows must be gone as well, or the next test would
    // start with one still open. The long limit has to cover everything `act` does, including its
    // own waits.
    bool done = window_test_run_until([&] {
        return ran && creator_closed && items_windows_closed(frame) &&
               !window_test_is_open(frame->DLG_KendaLibrary);
    }, 40000);
    window_test_pump(50);
    return done;
}

std::vector<std::string> use_lines(wxWindow* options)
{
    std::vector<std::string> lines;
    auto* list = window_test_control<wxCheckListBox>(options, "lib_use_list");
    // A missing list gives an empty vector, so the caller's comparison fails with a readable
    // message where a null pointer would have crashed the run.
    for (unsigned int i = 0; list && i < list->GetCount(); i++)
        lines.push_back(std::string(list->GetString(i).utf8_str()) +
                        (list->IsChecked(i) ? " [x]" : " [ ]"));
    return lines;
}

// Ticks line `index` of the use list as a click on its box does.
void tick(wxWindow* options, unsigned int index)
{
    auto* list = window_test_control<wxCheckListBox>(options, "lib_use_list");
    // ASSERT in a helper leaves just the helper; the calling test carries on and fails at its own
    // check of the tick.
    ASSERT_NE(nullptr, list);
    // wxCheckListBox::Check() changes the box without sending an event, so the dialog's handler
    // would not run. The event a user's click would cause is therefore built by hand, with the
    // list as its source and the line as its integer.
    list->Check(index, true);
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt((int)index);
    // ProcessEvent runs the handler at once, before tick() returns, so any handler for a dialog it
    // may open must be registered before the call.
    list->GetEventHandler()->ProcessEvent(event);
}

// The trace log's lines from the last one that holds `from` on, each cut
// to the text after its "source:line, " lead.
std::vector<std::string> log_from(KendavorFrame* frame, const std::string& from)
{
    const std::string log = kd_test_read_file(frame->session_info.log_path);
    // Searching from the end picks the latest occurrence, so lines from earlier tests or earlier
    // clicks in the same log are left out. Text that does not occur gives an empty result.
    size_t at = log.rfind(from);
    std::vector<std::string> lines;
    if (at == std::string::npos)
        return lines;
    // Steps back to the start of the line that holds the match, so the first line is cut by the
    // same rule as the rest. On the log's first line there is no newline before it, and the text
    // is taken from 0.
    at = log.rfind('\n', at);
    std::string rest = log.substr(at == std::string::npos ? 0 : at + 1);
    for (size_t start = 0, end; start < rest.size(); start = end + 1) {
        end = rest.find('\n', start);
        // The last line may lack its newline; its end is then the end of the text, and the next
        // start lies past it, which stops the loop.
        if (end == std::string::npos)
            end = rest.size();
        std::string line = rest.substr(start, end - start);
        size_t lead = line.find(", ");
        // Just the first ", " is cut, so commas in the message survive: "a.cpp:12,
        // OnLibraryOptions_Import, top" becomes "OnLibraryOptions_Import, top". A line without a
        // lead is kept whole, and an empty one is dropped.
        if (!line.empty())
            lines.push_back(lead == std::string::npos ? line : line.substr(lead + 2));
    }
    return lines;
}

// The size of the icon a bitmap button shows, "width x height".
std::string icon_size(wxWindow* dialog, const char* name)
{
    auto* button = window_test_control<wxBitmapButton>(dialog, name);
    if (!button)
        return "no button";
    const wxSize size = button->GetBitmap().GetSize();
    return std::to_string(size.x) + " x " + std::to_string(size.y);
}

} // namespace

// Saving with nothing touched must still send the use list, yet cause neither a reload nor a write
// of the share switch. The status reply supplies the two lines; a count of 0 leaves out the
// "Entries" part, as the Floors line shows.
TEST(LibraryOptionsWindow, ShowsTheSharedLibrariesAndSaveUnchangedSendsTheListWithoutReload)
{
    KendavorFrame* frame = options_project();
    bool saved = false;
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        EXPECT_EQ((std::vector<std::string>{"Active - Acme Co,  Walls      25 Entries [x]",
                                            "Active - Acme Co,  Floors [ ]"}),
                  use_lines(options));
        EXPECT_FALSE(control_checked(options, "share_my_lib"));
        EXPECT_FALSE(items_shown(options, "button_2"));
        EXPECT_FALSE(items_shown(options, "lib_learn_more"));
        kd_screenshot_window(options, "DLG_LibraryOptions.png");
        // Opening the library and its options sends requests too. Clearing here leaves those of
        // Save alone, so a lib_uses read found below can be taken as a reload.
        kdserver_clear_requests(server());
        window_test_click(options, "ID_library_options_save");
        saved = !window_test_is_open(options);
    }));
    EXPECT_TRUE(saved);
    std::vector<kdserver_request> requests = kdserver_requests(server());
    ASSERT_TRUE(asked("write=use_libs"));
    // The verb is looked up as a parameter, but the ids travel in the body, so the body is
    // searched. Library 7 is the ticked one and has to be named there.
    for (const kdserver_request& r : requests)
        if (r.param("write") == "use_libs")
            EXPECT_NE(std::string::npos, r.body.find("<use_user_id>7</use_user_id>"));
    EXPECT_FALSE(asked("read=lib_uses")) << "reloaded though nothing changed";
    EXPECT_FALSE(asked("write=share_lib"));
}

// The use list goes back as the server already holds it, so the list gives no cause to reload. The
// one click turns show_var_name from 0 to 1, and that change by itself must store the option and
// read the library again.
TEST(LibraryOptionsWindow, ChangingOnlyTheVariableNamesReloadsTheLibrary)
{
    KendavorFrame* frame = options_project();
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        kdserver_clear_requests(server());
        window_test_click(options, "show_vars");
        window_test_click(options, "ID_library_options_save");
    }));
    EXPECT_EQ(1, frame->session_info.show_var_name);
    EXPECT_TRUE(asked("write=specialty_options"));
    EXPECT_TRUE(asked("read=lib_uses")) << "the library was not loaded again";
}

// The new share flag may reach the dialog's state only after the server accepted it. The first
// Save gets an error reply, so the dialog stays open with the flag still 0; the second Save, with
// nothing clicked in between, succeeds and sets it to 1.
TEST(LibraryOptionsWindow, AFailedShareWriteKeepsTheDialogOpenAndTheFlag)
{
    KendavorFrame* frame = options_project();
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::error_reply;
        // The fault is used up by one request, which is why the second Save below goes through
        // without the fault being taken back.
        kdserver_set_fault(server(), "share_lib", fault);
        window_test_answers answers;
        window_test_click(options, "share_my_lib");
        window_test_click(options, "ID_library_options_save");
        EXPECT_TRUE(window_test_is_open(options));
        EXPECT_EQ(0, library_options__state(frame)->share_lib);
        window_test_click(options, "ID_library_options_save");
        EXPECT_FALSE(window_test_is_open(options));
    }));
    EXPECT_EQ(1, library_options__state(frame)->share_lib);
}

TEST(LibraryOptionsWindow, TickingALibraryShowsItsTermsUntilAgreed)
{
    KendavorFrame* frame = options_project();
    session_info* s = &frame->session_info;
    // One tick of the Floors line and what should come of it. The order of the rows matters: the
    // last one expects no dialog because the row before it agreed to publisher 503. Both 502 rows
    // expect a dialog, so a rejection is not remembered, and empty terms still have to be shown.
    struct step {
        const char* name;
        int publisher;        // 0: the user's own company account
        const char* terms;
        const char* button;   // the terms dialog's button; null: no dialog expected
        bool ticked;
    } steps[] = {
        {"own company", 0, "Pay us", nullptr, true},
        {"satisfied", 501, "satisfied", nullptr, true},
        {"rejected", 502, "Be nice.", "terms_reject", false},
        {"closed", 502, "", "ID_close_terms", false},
        {"agreed", 503, "Be nice.", "terms_agree", true},
        {"agreed before in this showing", 503, "Be nice.", nullptr, true},
    };
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        auto* list = window_test_control<wxCheckListBox>(options, "lib_use_list");
        ASSERT_NE(nullptr, list);
        for (const step& st : steps) {
            SCOPED_TRACE(st.name);
            // Set again for each row, since a canned reply answers a single lib_terms request.
            // Publisher 0 is replaced by the user's account id, so "Pay us" comes from the user's
            // own company and must not be put to them.
            kdserver_fault fault;
            fault.kind = kdserver_fault_kind::canned_reply;
            fault.text = "<lib_account_id>" +
                         std::to_string(st.publisher ? st.publisher : s->account_id) +
                         "</lib_account_id><terms>" + st.terms + "</terms>";
            kdserver_set_fault(server(), "lib_terms", fault);
            // Unticks without an event, so each row starts from the same state and the dialog does
            // not react to the reset.
            list->Check(1, false);
            bool shown = false;
            // Registered ahead of tick(), because the terms dialog can open while the tick's event
            // is still being handled.
            if (st.button)
                window_test_when_shown("DLG_LibraryTerms", [&](wxWindow* terms) {
                    shown = true;
                    EXPECT_FALSE(items_enabled(terms, "terms_learn_more"));
                    if (std::string(st.name) == "agreed")
                        kd_screenshot_window(terms, "DLG_LibraryTerms.png");
                    window_test_click(terms, st.button);
                });
            tick(options, 1);
            // For a row without a button the condition holds at once. Otherwise the wait lasts
            // until the dialog was seen and has closed again, since the tick is final only after
            // its answer has been applied.
            window_test_run_until([&] { return !st.button || (shown && !window_test_is_open(frame->DLG_LibraryTerms)); });
            EXPECT_EQ(st.button != nullptr, shown);
            EXPECT_EQ(st.ticked, list->IsChecked(1));
        }
        window_test_click(options, "ID_close_rec_options");
    }));
    // Library Options was ended with its close button and not with Save, so this write must come
    // from agreeing to the terms itself.
    EXPECT_TRUE(asked("write=lib_log_agreement"));
}

// Works at the limit of 25 pairs: 24 are stored beforehand, the 25th is typed in and New is then
// disabled. After that an edit is made to fail, and closing the list must reload the library
// although Library Options itself is closed without Save.
TEST(LibraryOptionsWindow, PhraseReplacementsAreKeptOnTheServerAndReloadOnClose)
{
    KendavorFrame* frame = options_project();
    session_info* s = &frame->session_info;
    char* path = get_account_lib_subst_path(s->account_id, s->server_cache_path);
    ASSERT_NE(nullptr, path);
    const std::string subst = path;
    // The path comes back in malloc'ed memory that the caller owns; it is copied to a string
    // first, so the later checks can still use it.
    free(path);
    // 24 replacements on the server.
    kdserver_put_file(server(), "lib_subst_lines/" + std::to_string(s->user_id), "");
    for (int i = 1; i <= 24; i++)
        ASSERT_EQ(1, kds_add_lib_subst(s, ("s" + std::to_string(i)).c_str(),
                                       ("r" + std::to_string(i)).c_str(), subst.c_str(), nullptr));
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        window_test_when_shown("DLG_LibraryCustom", [&](wxWindow* custom) {
            EXPECT_EQ(24, window_test_control<wxListCtrl>(custom, "custom_list")->GetItemCount());
            EXPECT_TRUE(items_enabled(custom, "custom_new"));
            EXPECT_FALSE(items_enabled(custom, "custom_edit"));
            // The 25th replacement, typed into a new pair.
            window_test_when_shown("DLG_EditCustom", [&](wxWindow* edit) {
                EXPECT_EQ("New Phrase Replacement", items_label(edit, "replace_title"));
                // Save needs two filled fields that differ: it is disabled while they are empty
                // and also with "sf" for "sf", which would replace a phrase with itself.
                EXPECT_FALSE(items_enabled(edit, "replace_save"));
                window_test_type(edit, "search_text", "sf");
                window_test_type(edit, "replace_text", "sf");
                EXPECT_FALSE(items_enabled(edit, "replace_save"));
                // The field takes no more than 25 characters.
                window_test_type(edit, "replace_text", "square feet of wall and ceiling");
                // The typed text has 31 characters. The one that follows, "square feet of wall,
                // ceil", has exactly 25, so it fits whole and can be compared in full in the list.
                EXPECT_LE(control_value(edit, "replace_text").size(), 25u);
                window_test_type(edit, "replace_text", "square feet of wall, ceil");
                EXPECT_TRUE(items_enabled(edit, "replace_save"));
                kd_screenshot_window(edit, "DLG_EditCustom.png");
                window_test_click(edit, "replace_save");
            });
            window_test_click(custom, "custom_new");
            window_test_run_until([&] { return !window_test_is_open(frame->DLG_EditCustom); });
            EXPECT_EQ(25, window_test_control<wxListCtrl>(custom, "custom_list")->GetItemCount());
            // With 25 pairs the list is full and New is disabled; with 24 it was still enabled.
            // The new pair went to the end, so it is found in row 24, counted from 0.
            EXPECT_FALSE(items_enabled(custom, "custom_new"));
            EXPECT_EQ("square feet of wall, ceil", items_cell(custom, "custom_list", 24, 1));
            kd_screenshot_window(custom, "DLG_LibraryCustom.png");
            // Editing row 0 with a failing add keeps the pair and the editor.
            window_test_select_row(custom, "custom_list", 0);
            EXPECT_TRUE(items_enabled(custom, "custom_edit"));
            window_test_when_shown("DLG_EditCustom", [&](wxWindow* edit) {
                EXPECT_EQ("Edit Phrase Replacement", items_label(edit, "replace_title"));
                EXPECT_EQ("s1", control_value(edit, "search_text"));
                // An opened pair counts as unchanged until a field differs. "R1" for "r1" is
                // enough to enable Save, so the comparison heeds case.
                EXPECT_FALSE(items_enabled(edit, "replace_save"));
                window_test_type(edit, "replace_text", "R1");
                EXPECT_TRUE(items_enabled(edit, "replace_save"));
                kdserver_fault fault;
                fault.kind = kdserver_fault_kind::error_reply;
                kdserver_set_fault(server(), "add_lib_subst", fault);
                window_test_answers answers;
                window_test_click(edit, "replace_save");
                EXPECT_TRUE(window_test_is_open(edit));
                EXPECT_FALSE(answers.texts.empty());
                // The refused Save left the editor open, so it has to be closed by hand; the wait
                // after the click on custom_edit depends on that.
                window_test_click(edit, "ID_close_editcustom");
            });
            window_test_click(custom, "custom_edit");
            window_test_run_until([&] { return !window_test_is_open(frame->DLG_EditCustom); });
            EXPECT_EQ("s1", items_cell(custom, "custom_list", 0, 0));
            EXPECT_EQ("r1", items_cell(custom, "custom_list", 0, 1));
            // The reload has to come from closing this list, so whatever was asked before is
            // dropped from the record.
            kdserver_clear_requests(server());
            window_test_click(custom, "ID_close_custom");
        });
        window_test_click(options, "lib_custom");
        window_test_click(options, "ID_close_rec_options");
    }));
    EXPECT_TRUE(asked("read=lib_uses")) << "the changed replacements were not loaded";
    // The edit whose add was refused kept its pair: the old one was never
    // deleted. (The stand-in stores an add even when its reply is made an
    // error, so the list it answers on reload holds both.)
    const std::string list = kd_test_read_file(subst);
    // The file is searched for exact text, so the spaces after the colons and the comma are part
    // of what is checked.
    EXPECT_NE(std::string::npos, list.find("{\"search\": \"s1\", \"replace\": \"r1\"}")) << list;
    EXPECT_NE(std::string::npos, list.find("square feet of wall, ceil")) << list;
}

namespace {

// Own entries of the group's units ("feet"), inserted into the item
// database as a library load does.
void own_entries(KendavorFrame* frame, const std::vector<std::function<void(measure_item*)>>& sets)
{
    session_info* s = &frame->session_info;
    ASSERT_EQ(1, library_db__clear(&s->item_db, 1));
    // Ids run from 1 in the order of `sets`, which lets tests read an entry back by its place in
    // the list. Afterwards the id is one past the last: three entries leave 4, and the library's
    // counter is raised to that but not lowered if it is already higher.
    int id = 1;
    for (const auto& set : sets) {
        // Zeroed first, then given defaults. The caller's function runs after them and can
        // override each one, so a test states just the fields it cares about.
        measure_item item = {};
        item.entry_id = id++;
        util_strncpy(item.raw_units, "feet", sizeof item.raw_units);
        util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        util_strncpy(item.description, ("Entry " + std::to_string(item.entry_id)).c_str(),
                     sizeof item.description);
        // Factors and divisors start at 1 because the record is zeroed and a divisor of 0 could
        // not be divided by.
        item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
        item.precision = 2;
        set(&item);
        ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &item));
    }
    // As a loaded library file would: new entries are numbered after these.
    if (frame->vector.library && frame->vector.library->next_entry_id < id)
        frame->vector.library->next_entry_id = id;
}

// Returns a copy, so later changes to the database do not show in it. As the function returns a
// value it uses EXPECT and not ASSERT; a missing entry is reported as a failure. It also runs
// inside a polling wait, where the entry must already exist.
measure_item read_entry(KendavorFrame* frame, int id)
{
    measure_item item = {};
    EXPECT_EQ(1, library_db__get_entry(&frame->session_info.item_db, 0, id, &item));
    return item;
}

// Edit Multiple Entries over every own entry, opened as a user opens it
// (Item Creator, Kenda-Library, Select All, Edit Entry): `act` runs in it,
// then Save. True once the save came back to the library, reopened, and
// that closed.
bool edit_all_entries(KendavorFrame* frame, const std::function<void(wxWindow*)>& act)
{
    // Becomes true when Save was clicked, not when it succeeded. Success shows in the library
    // coming back, which the final wait checks as well.
    bool saved = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_when_shown("DLG_KendaLibrary", [&](wxWindow* lib) {
            window_test_when_shown("DLG_EditItemMulti", [&](wxWindow* multi) {
                // `act` must leave the dialog open and at least one field changed, because Save is
                // disabled until then and the click after it would do nothing.
                act(multi);
                // Has to come before the click on Save, since saving is what opens the library
                // again.
                items_close_library_when_reopened();
                window_test_click(multi, "multi_save");
                saved = true;
            });
            // Selecting every entry first is what makes Edit Entry lead to the dialog for several
            // entries.
            window_test_click(lib, "ID_lib_select_all");
            window_test_click(lib, "ID_edit_entry");
        });
        window_test_click(creator, "ID_library");
    });
    items_send_tool(frame, "ID_Measure");
    return window_test_run_until([&] { return saved && items_library_reopened_and_closed(); }, 40000);
}

} // namespace

TEST(LibraryOptionsWindow, DuplicatesLeadToRenumberingTheOwnEntries)
{
    KendavorFrame* frame = options_project();
    // The first two numbers differ in case alone and still count as duplicates. The tags are B, A,
    // C, so the order by tag is entry 2, entry 1, entry 3. The list shows that order and the
    // renumbering follows it: KD7, KD8, KD9.
    own_entries(frame, {[](measure_item* e) { util_strncpy(e->item_num, "P10", 16); util_strncpy(e->tag_1, "B", 8); },
                        [](measure_item* e) { util_strncpy(e->item_num, "p10", 16); util_strncpy(e->description, "Other", 8); util_strncpy(e->tag_1, "A", 8); },
                        [](measure_item* e) { util_strncpy(e->tag_1, "C", 8); }});
    // The stored generator supplies the first sample, AB100. The test then types its own prefix
    // and number over it.
    kdserver_set_value(server(), kdserver_user_scope(frame->session_info.user_id), "item_num_gen",
                       "<prefix>AB</prefix><number>100</number>");
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        window_test_when_shown("DLG_LibraryDupes", [&](wxWindow* dupes) {
            EXPECT_EQ("p10", items_cell(dupes, "dupe_list", 0, 0));
            EXPECT_EQ("Other", items_cell(dupes, "dupe_list", 0, 1));
            EXPECT_EQ("P10", items_cell(dupes, "dupe_list", 1, 0));
            EXPECT_EQ("", items_cell(dupes, "dupe_list", 2, 0));
            EXPECT_EQ("Entry 3", items_cell(dupes, "dupe_list", 2, 1));
            kd_screenshot_window(dupes, "DLG_LibraryDupes.png");
            // Its close icon leaves the margin of every close icon, as
            // on Library Options' button of the same size.
            EXPECT_EQ(icon_size(options, "ID_close_rec_options"), icon_size(dupes, "ID_close_dupes"));
            window_test_when_shown("DLG_ReGenerateLibrary", [&](wxWindow* regen) {
                EXPECT_EQ("Next Item #: AB100", items_label(regen, "rg_item_num_sample"));
                EXPECT_EQ(icon_size(options, "ID_close_rec_options"),
                          icon_size(regen, "ID_close_rg_item_nums"));
                // A digit in the prefix makes it invalid, which the sample says in place of a
                // number, and the button that starts the renumbering is disabled.
                window_test_type(regen, "rg_item_num_prefix", "A1");
                EXPECT_EQ("Next Item #: <invalid>", items_label(regen, "rg_item_num_sample"));
                EXPECT_FALSE(items_enabled(regen, "rg_item_nums_go"));
                // Five characters, the last no ASCII letter.
                window_test_type(regen, "rg_item_num_prefix", "ABCD\xC3\xA9");
                EXPECT_EQ("Next Item #: <invalid>", items_label(regen, "rg_item_num_sample"));
                window_test_type(regen, "rg_item_num_prefix", "KD");
                window_test_type(regen, "rg_item_num_num", "7");
                EXPECT_EQ("Next Item #: KD7", items_label(regen, "rg_item_num_sample"));
                kd_screenshot_window(regen, "DLG_ReGenerateLibrary.png");
                window_test_answers answers;
                // Renumbering asks first. No has to leave the dialog open with its entries as they
                // are, so that the same button can be pressed again and answered with Yes.
                answers.answer = [](const std::string&) { return (int)wxID_NO; };
                window_test_click(regen, "rg_item_nums_go");
                EXPECT_TRUE(window_test_is_open(regen));
                answers.answer = [](const std::string&) { return (int)wxID_YES; };
                window_test_click(regen, "rg_item_nums_go");
            });
            window_test_click(dupes, "regenerate_item_nums");
        });
        window_test_click(options, "ID_dupes");
        // Entry 2 comes first in tag order and so receives KD7, the number typed in. The wait
        // checks the database as well as the windows, because closed dialogs alone do not show
        // that the new numbers were stored.
        window_test_run_until([&] {
            return !window_test_is_open(frame->DLG_LibraryDupes) &&
                   !window_test_is_open(frame->DLG_ReGenerateLibrary) &&
                   std::string(read_entry(frame, 2).item_num) == "KD7";
        });
        window_test_click(options, "ID_close_rec_options");
    }));
    EXPECT_STREQ("KD7", read_entry(frame, 2).item_num);
    EXPECT_STREQ("KD8", read_entry(frame, 1).item_num);
    EXPECT_STREQ("KD9", read_entry(frame, 3).item_num);
    std::string generator;
    kdserver_get_value(server(), kdserver_user_scope(frame->session_info.user_id), "item_num_gen",
                       &generator);
    // Three entries used up 7, 8 and 9, so the generator kept on the server has to go on with 10.
    EXPECT_NE(std::string::npos, generator.find("10")) << generator;
}

TEST(LibraryOptionsWindow, EditMultipleEntriesChangesOnlyTheEditedFields)
{
    KendavorFrame* frame = options_project();
    // The two entries agree in mult_1 and differ in divisor_2, units and colour. An agreed value
    // is shown as it is, with its "_pd" button disabled; a differing one shows "<Mixed>", and for
    // divisor_2 the button is enabled.
    own_entries(frame, {[](measure_item* e) { e->mult_1 = 12; e->divisor_2 = 1; e->has_color = 1; e->r = 200; },
                        [](measure_item* e) { e->mult_1 = 12; e->divisor_2 = 144; util_strncpy(e->units, "Each", 8); }});
    // With this set, the upper labour field holds the stored labor_unit and the lower one its
    // reciprocal: typing 4 above gives 1 / 4 = 0.25 below, and 4 is what both entries hold after
    // Save.
    frame->session_info.labor_unit_first = 1;
    ASSERT_TRUE(edit_all_entries(frame, [&](wxWindow* multi) {
        EXPECT_EQ("12", control_value(multi, "multi_multiplier_1"));
        EXPECT_FALSE(items_enabled(multi, "multi_multiplier_1_pd"));
        EXPECT_EQ("<Mixed>", control_value(multi, "multi_divisor_2"));
        EXPECT_TRUE(items_enabled(multi, "multi_divisor_2_pd"));
        EXPECT_EQ("<Mixed>", control_value(multi, "multi_item_units"));
        EXPECT_EQ("<Mixed>", items_label(multi, "color_label"));
        EXPECT_FALSE(items_shown(multi, "multi_addend"));
        EXPECT_FALSE(items_enabled(multi, "multi_save"));
        kd_screenshot_window(multi, "DLG_EditItemMulti.png");
        // While the main window closes (its data folder path
        // emptied first) the handlers do nothing.
        session_info* s = &frame->session_info;
        // Copied before it is emptied, because the later steps of this test need the handlers
        // working again.
        const std::string marker = s->running_marker;
        s->running_marker[0] = 0;
        const int precision = s->multi_choice.prec;
        // Picks a precision button other than the current choice. Clicking the one already chosen
        // would leave the value the same even if the handler had acted.
        window_test_click(multi, precision == 0 ? "precision_1" : "precision_0");
        window_test_click(multi, "round_up_on");
        EXPECT_EQ(precision, s->multi_choice.prec);
        EXPECT_FALSE(items_enabled(multi, "multi_save"));
        // From here on the handlers act again: the same click on round_up_on that had no effect
        // above now enables Save.
        util_strncpy(s->running_marker, marker.c_str(), sizeof s->running_marker);
        window_test_click(multi, "round_up_on");
        EXPECT_TRUE(items_enabled(multi, "multi_save"));
        EXPECT_FALSE(items_enabled(multi, "multi_raw_select_pd"));
        window_test_type(multi, "multi_labor_unit_top", "4");
        EXPECT_EQ("0.25", control_value(multi, "multi_labor_unit_bot"));
        // Each handler writes its trace line before it acts.
        std::vector<std::string> handlers;
        // log_from() starts at the last RoundUpOn line, so the click made while the marker was
        // empty is not included. The prefix "OnEditItemMulti_" is 16 characters long, hence the
        // 16.
        for (const std::string& line : log_from(frame, "OnEditItemMulti_RoundUpOn"))
            if (line.compare(0, 16, "OnEditItemMulti_") == 0)
                handlers.push_back(line);
        // One line for the typed labour value and none for the lower field: filling in the
        // reciprocal must not set off a handler of its own, or the two fields would go on changing
        // each other.
        EXPECT_EQ((std::vector<std::string>{"OnEditItemMulti_RoundUpOn",
                                            "OnEditItemMulti_LaborTopChanged"}),
                  handlers);
    }));
    // round_up and labor_unit were edited and are now the same in both entries. Units, divisor_2
    // and colour were left alone and keep their separate values, so "<Mixed>" was not written
    // back.
    const measure_item a = read_entry(frame, 1), b = read_entry(frame, 2);
    EXPECT_EQ(1, a.round_up);
    EXPECT_EQ(1, b.round_up);
    EXPECT_EQ(4, a.labor_unit);
    EXPECT_EQ(4, b.labor_unit);
    EXPECT_STREQ("Sq. Feet", a.units);
    EXPECT_STREQ("Each", b.units);
    EXPECT_EQ(1, a.divisor_2);
    EXPECT_EQ(144, b.divisor_2);
    EXPECT_EQ(1, a.has_color);
    EXPECT_EQ(0, b.has_color);
}

// Numbers the fields show rounded (a labour unit of 1/12, a factor of
// 1/3) are not changes: a choice made and taken back leaves Save
// disabled, and Save after another change leaves them exactly as they
// were. Whole numbers show without a decimal mark in either locale.
TEST(LibraryOptionsWindow, EditMultipleEntriesLeavesUntouchedRoundedNumbersAlone)
{
    for (const char* locale : {"C", comma_locale()}) {
        SCOPED_TRACE(locale);
        KendavorFrame* frame = options_project();
        // Neither 1/3 nor 1/12 ends as a decimal, so the fields cannot show them exactly. The
        // second entry differs in divisor_2, which must also survive a save of another field.
        own_entries(frame, {[](measure_item* e) { e->mult_1 = 12; e->mult_2 = 1.0 / 3; e->labor_unit = 1.0 / 12; },
                            [](measure_item* e) { e->mult_1 = 12; e->mult_2 = 1.0 / 3; e->labor_unit = 1.0 / 12; e->divisor_2 = 144; }});
        frame->session_info.labor_unit_first = 1;
        numeric_locale numbers(locale);
        // Without this check a locale that is not installed would let the second pass run with a
        // decimal point and fail on each expected comma.
        ASSERT_TRUE(numbers.active);
        const std::string mark = strcmp(locale, "C") == 0 ? "." : ",";
        ASSERT_TRUE(edit_all_entries(frame, [&](wxWindow* multi) {
            EXPECT_EQ("12", control_value(multi, "multi_multiplier_1"));
            EXPECT_EQ("0" + mark + "333333", control_value(multi, "multi_multiplier_2"));
            EXPECT_EQ("0" + mark + "083333", control_value(multi, "multi_labor_unit_top"));
            EXPECT_EQ("12", control_value(multi, "multi_labor_unit_bot"));
            EXPECT_EQ("0", control_value(multi, "ID_multi_line_width"));
            // On and off again returns to the starting choice. Save is then disabled, which holds
            // only if the rounded texts are not taken for edits: "0.333333" read back is not 1/3.
            window_test_click(multi, "round_up_on");
            EXPECT_TRUE(items_enabled(multi, "multi_save"));
            window_test_click(multi, "round_up_off");
            EXPECT_FALSE(items_enabled(multi, "multi_save"));
            EXPECT_TRUE(items_enabled(multi, "multi_raw_select_pd"));
            window_test_click(multi, "round_up_on");
            kd_screenshot_window(multi, strcmp(locale, "C") == 0
                                            ? "DLG_EditItemMulti_rounded.png"
                                            : "DLG_EditItemMulti_rounded_comma.png");
        }));
        // As the library stores numbers, with eight decimals; the six the
        // fields show would be off by 3e-7.
        for (int id : {1, 2}) {
            SCOPED_TRACE(id);
            const measure_item e = read_entry(frame, id);
            EXPECT_EQ(1, e.round_up);
            // The tolerance separates the two cases. Eight decimals, 0.08333333, are off by about
            // 3e-9 and pass; the field's 0.083333 is off by about 3e-7 and would fail.
            EXPECT_NEAR(1.0 / 12, e.labor_unit, 1e-8);
            EXPECT_NEAR(1.0 / 3, e.mult_2, 1e-8);
            EXPECT_EQ(12, e.mult_1);
        }
        EXPECT_EQ(144, read_entry(frame, 2).divisor_2);
    }
}

// Import (Paste) reads the clipboard's exchange text into the own library
// and times its steps with stopwatch 1 in the trace log; the dialog stays
// open.
TEST(LibraryOptionsWindow, ImportPasteTimesItsStepsWithTheFirstStopwatch)
{
    KendavorFrame* frame = options_project();
    own_entries(frame, {[](measure_item* e) { util_strncpy(e->item_num, "W-1", 16); }});
    std::string text;
    kdl_text__write(&frame->session_info.item_db, &frame->vector, &text);
    // The exported text serves as the import. Its number is changed to W-8 so the entry arrives as
    // a new one that can be told from the W-1 already there. If W-1 were not in the text,
    // replace() would throw.
    text.replace(text.find("W-1"), 3, "W-8");
    util_wx_clipboard_put(wxString::FromUTF8(text.c_str()));
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        window_test_answers answers;
        window_test_click(options, "ID_lib_import");
        EXPECT_TRUE(window_test_is_open(options));
        window_test_click(options, "ID_close_rec_options");
    }));
    std::vector<std::string> steps;
    // Keeps the handler's own lines and those of stopwatch 1, so other traces in between do not
    // matter. Cutting at " (millis)" removes the measured time, which differs from run to run; a
    // line without it stays whole.
    for (const std::string& line : log_from(frame, "OnLibraryOptions_Import, top"))
        if (line.find("OnLibraryOptions_Import") != std::string::npos ||
            line.find("stopwatch 1") != std::string::npos)
            steps.push_back(line.substr(0, line.find(" (millis)")));
    // Two start and delay pairs between top and bottom: the same stopwatch is started again for
    // the second step.
    EXPECT_EQ((std::vector<std::string>{"OnLibraryOptions_Import, top", "starting stopwatch 1",
                                        "stopwatch 1 delay", "starting stopwatch 1",
                                        "stopwatch 1 delay", "OnLibraryOptions_Import, bottom"}),
              steps);
    double imported = 0;
    item_db__query_value(&frame->session_info.item_db,
                         "SELECT count ( * ) FROM entries WHERE item_num = 'W-8'", &imported);
    EXPECT_EQ(1, imported);
}

// A move writes the library to a file and would then take the entries out. Entry W-2 has a
// description of 300 characters, which the import refuses, so the moved file could not be read
// back. The entries must therefore stay in the library, while the file is kept too.
TEST(LibraryOptionsWindow, MoveToFileKeepsALibraryItsOwnImportWouldRefuse)
{
    KendavorFrame* frame = options_project();
    session_info* s = &frame->session_info;
    const std::string folder = kd_test_make_dir("library_files");
    own_entries(frame, {[](measure_item* e) { util_strncpy(e->item_num, "W-1", 16); },
                        [](measure_item* e) {
                            util_strncpy(e->item_num, "W-2", 16);
                            util_strncpy(e->description, std::string(300, 'd').c_str(), 400);
                        }});
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        window_test_answers answers;
        window_test_answer_file_dialog(folder + "/lib.txt");
        window_test_click(options, "ID_lib_move_to_file");
        window_test_run_until([&] { return !window_test_is_open(options); });
        EXPECT_FALSE(window_test_is_open(options));
        ASSERT_GE(answers.texts.size(), 3u);
        EXPECT_EQ("Success", answers.texts[1]);
        EXPECT_NE(std::string::npos, answers.texts[2].find("Line 2, field 7")) << answers.texts[2];
    }));
    EXPECT_STREQ("W-2", read_entry(frame, 2).item_num);
    // The long description must still be there in full, not cut to the length an import would
    // accept.
    EXPECT_EQ(300u, strlen(read_entry(frame, 2).description));
    // The name chosen was lib.txt; the file is stored with .kdl added.
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8((folder + "/lib.txt.kdl").c_str())));
    (void)s;
}

TEST(LibraryOptionsWindow, CopyFromFileReadsAUtf16LibraryFileAndCopyToFileKeepsTheFolder)
{
    KendavorFrame* frame = options_project();
    const std::string folder = kd_test_make_dir("library_utf16");
    own_entries(frame, {[](measure_item* e) { util_strncpy(e->item_num, "W-1", 16); }});
    // The own library's text, saved as UTF-16 with its mark, as a
    // spreadsheet saves Unicode text.
    std::string text;
    kdl_text__write(&frame->session_info.item_db, &frame->vector, &text);
    text.replace(text.find("W-1"), 3, "W-9");
    // FF FE is the byte order mark of little-endian UTF-16. Neither byte is zero, so the literal
    // reaches the string whole.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16.push_back(c);
        // A zero high byte after each low byte is right for ASCII, which is what this library's
        // text has to consist of. The string keeps its own length, so the zeros do not end it.
        utf16.push_back('\0');
    }
    const std::string path = folder + "/from_sheet.kdl";
    // Compares the number of bytes written with the number wanted, so a short write stops the test
    // here and is not mistaken for a faulty import.
    ASSERT_EQ((int)utf16.size(), util_write_file(path.c_str(), (int)utf16.size(), utf16.data()));
    ASSERT_TRUE(in_library_options(frame, [&](wxWindow* options) {
        window_test_answers answers;
        window_test_answer_file_dialog(path);
        window_test_click(options, "ID_lib_copy_from_file");
        window_test_run_until([&] { return !window_test_is_open(options); });
        EXPECT_FALSE(window_test_is_open(options));
    }));
    item_db_rows rows;
    // A negative result means the query failed. The list would then not be usable, so the test
    // stops before reading it.
    ASSERT_GE(item_db__query(&frame->session_info.item_db,
                             "SELECT item_num FROM entries WHERE source_id = 0 ORDER BY item_num",
                             &rows), 0);
    std::vector<std::string> numbers;
    for (int i = 0; i < rows.count; i++)
        numbers.push_back(rows.rows[i]);
    // The numbers were copied into strings above, so the rows can be given back before the
    // comparison.
    item_db__free_rows(&rows);
    // Copying from a file adds to the library: W-1 stays and W-9 comes in beside it.
    EXPECT_EQ((std::vector<std::string>{"W-1", "W-9"}), numbers);
    char remembered[1024] = "";
    util_wx_config_read_text(frame->session_info.config, "/UserPreferences/Export_Library_Folder",
                             remembered, sizeof remembered, "");
    // The folder alone is remembered, without the file's name or a slash at the end.
    EXPECT_EQ(folder, remembered);
}

// Units longer than the 20 characters typing allows (a library holds more)
// show whole in Edit Multiple Entries, and a save of another field keeps
// them.
TEST(LibraryOptionsWindow, EditMultipleEntriesShowsLongUnitsWholeAndKeepsThem)
{
    KendavorFrame* frame = options_project();
    // 22 characters, two more than can be typed. Had the field cut them to 20, Save could have
    // written the shortened text back to both entries.
    const std::string units = "Sq. Feet of Wall Board";
    own_entries(frame, {[&](measure_item* e) { util_strncpy(e->units, units.c_str(), sizeof e->units); },
                        [&](measure_item* e) { util_strncpy(e->units, units.c_str(), sizeof e->units); }});
    ASSERT_TRUE(edit_all_entries(frame, [&](wxWindow* multi) {
        EXPECT_EQ(units, control_value(multi, "multi_item_units"));
        kd_screenshot_window(multi, "DLG_EditItemMulti_long_units.png");
        window_test_click(multi, "round_up_on");
        EXPECT_TRUE(items_enabled(multi, "multi_save"));
    }));
    for (int id : {1, 2}) {
        const measure_item entry = read_entry(frame, id);
        EXPECT_EQ(1, entry.round_up) << id;
        EXPECT_EQ(units, entry.units) << id;
    }
}
