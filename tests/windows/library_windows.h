// What the tests of the library's windows share: a real item database
// loaded from library files the test writes (the own library and, when
// given, a shared one), a project whose current group measures in feet,
// and opening the library window from the Item Creator as the user does.
#pragma once

#include "tests/windows/item_windows.h"

#include "app/kendavor_list_ctrl.h"
#include "core/records/session_info.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stdpaths.h>

// In a namespace of their own: other window tests have helpers of the same
// names (cell, entry_list) for their own windows.
namespace library_windows {

// One entry of a test's library file.
struct lib_entry {
    std::string item_num;
    std::string description;
    std::string tag_1;
    std::string raw_units = "feet";
    std::string raw_desc = "Length";
    double line_width = 0;
    std::string line_width_var;
    std::string color;   // "r,g,b" or empty
    std::string tag_2;
    std::string tag_3;
    double mult_1 = 1;   // tells entries' formulas apart
};

// One alias of a test's library file: entry `entry_id` of library
// `source_id` (0: the file's own) listed again under the tags.
struct lib_alias {
    int source_id;
    int entry_id;
    std::string tag_1;
    std::string tag_2;
    std::string tag_3;
};

// The text of a library file of the entries (ids 1, 2, ... in order) and
// aliases.
inline std::string library_file(const std::vector<lib_entry>& entries,
                                const std::vector<lib_alias>& aliases = {})
{
    std::string text = "library_ver=11\nnext_entry_id=1000\nentry_count=" +
                       std::to_string(entries.size()) + "\n";
    int id = 1;
    for (const lib_entry& e : entries) {
        char width[32], mult[32];
        snprintf(width, sizeof width, "%g", e.line_width);
        snprintf(mult, sizeof mult, "%g", e.mult_1);
        text += "entry:\nentry_id=" + std::to_string(id) + "\nraw_units=" + e.raw_units +
                "\nraw_desc=" + e.raw_desc + "\nmult_1=" + mult +
                "\nmult_var_1=\nmult_2=1\nmult_var_2=\ndiv_1=1\ndiv_var_1=\ndiv_2=1\n"
                "div_var_2=\naddend=0\naddend_var=\nlabor_unit=0\nprec=2\nround=0\ntag1=" +
                e.tag_1 + "\ntag2=" + e.tag_2 + "\ntag3=" + e.tag_3 + "\nitem_num=" + e.item_num +
                "\ndesc=" + e.description + "\nvar_desc=\nunits=LF\nline_width=" + width +
                "\nline_width_var=" + e.line_width_var + "\ncolor=" + e.color +
                "\nsymbol_id=0\nend_entry\n";
        id++;
    }
    text += "symbol_count=0\ngeneric_desc_count=0\nalias_count=" + std::to_string(aliases.size()) +
            "\n";
    for (const lib_alias& a : aliases)
        text += "alias:\nsource_id=" + std::to_string(a.source_id) +
                "\nentry_id=" + std::to_string(a.entry_id) + "\ntag1=" + a.tag_1 +
                "\ntag2=" + a.tag_2 + "\ntag3=" + a.tag_3 + "\nend_alias\n";
    return text + "end_library\n";
}

// The user id under which load_entries loads the shared library.
enum { LIB_TEST_SHARED_SOURCE = 4242 };

// Replaces the frame's library with the own entries and aliases, read from
// a library file as the program reads one, and, when given, a shared
// library of another account.
inline void load_entries(KendavorFrame* frame, const std::vector<lib_entry>& entries,
                         const std::vector<lib_alias>& aliases = {},
                         const std::vector<lib_entry>& shared = {})
{
    session_info* s = &frame->session_info;
    ASSERT_EQ(1, library_db__clear(&s->item_db, 1));
    const std::string folder = std::string(wxStandardPaths::Get().GetTempDir().utf8_str());
    const std::string path = folder + "/library_window_test.txt";
    std::ofstream(path) << library_file(entries, aliases);
    ASSERT_EQ(1, load_library(&s->item_db, &frame->vector, path.c_str(), 0, 0, nullptr, 0,
                              nullptr, s->log_path));
    if (shared.empty())
        return;
    const std::string other = folder + "/library_window_test_shared.txt";
    std::ofstream(other) << library_file(shared);
    ASSERT_EQ(1, load_library(&s->item_db, &frame->vector, other.c_str(), LIB_TEST_SHARED_SOURCE,
                              1, nullptr, 0, nullptr, s->log_path));
}

// A project whose current group measures a 2.5 x 5 foot rectangle (15
// feet of perimeter) and has no items.
inline KendavorFrame* group_in_feet()
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(2));
    int n = items_add_group(frame, "Drywall");
    items_add_rectangle(frame, n, {100, 100}, {475, 850}, 1.0);
    frame->vector.current_group_index = n;
    return frame;
}

inline KendavorListCtrl* entry_list(wxWindow* w)
{
    return window_test_control<KendavorListCtrl>(w, "ID_entry_list");
}

// The shown text of a cell of the entry list.
inline std::string entry_cell(wxWindow* lib, long row, int column)
{
    KendavorListCtrl* list = entry_list(lib);
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

// The texts of one column of the entry list, row by row.
inline std::vector<std::string> column_texts(wxWindow* lib, int column)
{
    std::vector<std::string> texts;
    if (KendavorListCtrl* list = entry_list(lib))
        for (long row = 0; row < list->GetItemCount(); row++)
            texts.push_back(entry_cell(lib, row, column));
    return texts;
}

inline void set_check(wxWindow* w, const char* name, bool on)
{
    auto* box = window_test_control<wxCheckBox>(w, name);
    ASSERT_NE(nullptr, box);
    if (box->GetValue() != on)
        window_test_click(w, name);
}

// Opens the Item Creator, goes on to the library with its Kenda-Library
// button and runs `act` in the library window; `act` ends it, which opens
// the Item Creator again: `then` runs there, and the Item Creator is closed.
inline bool in_library(KendavorFrame* frame, std::function<void(wxWindow*)> act,
                       std::function<void(wxWindow*)> then = nullptr)
{
    bool ran = false, reopened = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        window_test_when_shown("DLG_KendaLibrary", [&](wxWindow* lib) {
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                if (then)
                    then(again);
                reopened = true;
                window_test_click(again, "ID_close_groups");
            });
            act(lib);
            ran = true;
        });
        window_test_click(w, "ID_library");
    });
    items_send_tool(frame, "ID_Measure");
    bool done = window_test_run_until([&] {
        return ran && reopened && items_windows_closed(frame) &&
               !window_test_is_open(frame->DLG_KendaLibrary);
    });
    window_test_pump(50);
    return done;
}

} // namespace library_windows
