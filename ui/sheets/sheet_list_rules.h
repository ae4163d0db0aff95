// The rules of the volume and sheet lists, without a window: which rows a
// sheet list shows (marks, phases, shading, the filter), the count label,
// the volume rows' mark text, the kind of a volume row, and the texts the
// Select Sheet dialog shows on opening. The list fillers (sheet_lists.h)
// and the tests call them.
#pragma once

#include <string>
#include <vector>

struct session_info;
struct frame_info;
struct sheet_record;
struct volume_record;

// One row of a sheet list as it is shown.
struct sheet_list_entry {
    int sheet;               // index in the listed sheet table
    int phase;               // the row's phase; -1: none
    std::string mark;        // "X", "*" or empty
    bool shaded;             // an odd sheet of a project with several phases
    std::string name;        // the sheet's name (UTF-8)
    std::string phase_name;  // the Phase column; empty when none
};

// The rows of `count` sheets of a server, local or file-server project's
// volume, in table order: only sheets whose name holds `filter` (ASCII
// case ignored; empty: all), only sheets with marks when `with_meas_only`.
// With one phase one row per sheet; with several phases one row for the
// editing phase and one per other phase the sheet is marked in (the Peek
// chooser's `peek_layout`: one row per marked phase, or one unphased row).
// `unuploaded_applies`: a server plan volume, whose sheets not uploaded yet
// are marked "X".
std::vector<sheet_list_entry> sheet_list__rows(const session_info* s, const sheet_record* sheets,
                                               int count, bool unuploaded_applies,
                                               const char* filter, bool with_meas_only,
                                               bool peek_layout);

// The rows of an internet project's volume or a single document's pages:
// one per sheet whose name holds `filter`, without marks or phases.
std::vector<sheet_list_entry> sheet_list__plain_rows(const sheet_record* sheets, int count,
                                                     const char* filter);

// The count after the list's label: " - Showing R of T" when fewer rows
// than sheets are listed, else "  (T)".
std::string sheet_list__count_text(int rows, int total);

// `text` cut to at most `max_bytes` bytes of UTF-8 without splitting a
// character.
std::string sheet_list__cut_utf8(const std::string& text, size_t max_bytes);

// The mark column of a volume row: "*" when it has measurements, then "p"
// for a PDF document.
std::string volume_list__mark(const volume_record& volume);

// Whether the volume holds documents the program shows (false: a volume of
// an internet project's external files).
bool volume_list__is_documents(const session_info* s, const volume_record& volume);

// The kind of volume row `index` of the frame's volume table: the result
// says whether its sheets are locked (none may be added or edited);
// `*document` whether it is one PDF document, `*external` whether it is a
// volume of external files (either may be null). A negative index: false,
// both flags clear.
bool select_sheet__volume_flags(const session_info* s, const frame_info* f, int index,
                                bool* document, bool* external);

// The dialog's title for the open project's kind.
std::string select_sheet__title(const session_info* s, bool volume_pdf);

// The project information: the name, "  -  " and the note when there is
// one, with every "&" doubled so the label shows it.
std::string select_sheet__project_info(const char* name, const char* note);

// The Select Phase button is shown: the project has phases, the session is
// not in basic mode and a user is signed in.
bool select_sheet__phase_button_shown(const session_info* s);

// "Editing: " and the editing phase's name, or empty when the phase button
// is not shown.
std::string select_sheet__editing_label(const session_info* s);
