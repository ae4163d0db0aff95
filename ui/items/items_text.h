// The item list text of the Item Summary without its window: the
// tab-separated lines the clipboard and the ".tsv" file receive, built from
// the summary rows and the six "Copy Columns" options, and the name the
// list file is saved under.
#pragma once

#include <string>
#include <vector>

struct frame_info;
struct session_info;
struct vector;

// The "Copy Columns" check boxes.
struct items_copy_options {
    bool sheet_name;
    bool phase;
    bool location;
    bool work_type;
    bool prod_rate;        // the labour unit and the production rate
    bool completion;
};

// The list text: one line per row that stands for an item (item index not
// -1), each ended by a line feed, fields separated by tabs. The rows are
// all such rows in list order, or only those of `selected` (list indices,
// in list order) when it holds two or more. Fields: sheet name, phase,
// location and work type (each while its option is on and the mode keeps
// it), item number and description (while any item row of the whole list
// has one), quantity, units (the account's name for them), labour unit
// and production rate (numbers written as in the program's files, empty
// without a rate), completion percent. A tab, line feed or carriage return
// inside a value becomes a blank, so that every line keeps its fields.
// Empty when no row stands for an item.
std::string items__format_list_text(const session_info* s, const frame_info* f, const vector* v,
                                    const items_copy_options& options,
                                    const std::vector<long>& selected);

// The name the list is saved under for the name chosen in the file dialog:
// kept when it ends with ".tsv" or ".TSV", else with ".tsv" appended
// ("list.Tsv" becomes "list.Tsv.tsv").
std::string items__list_file_name(const std::string& chosen);
