// The Item Summary's list control ID_quantity_list: its columns, which
// follow the three display settings, and its rows, one list item per
// summary row (row k is list item k), with the group's symbol or colour as
// icon and bands that mark where one group's rows end.
#pragma once

struct frame_info;
struct session_info;
struct vector;
class wxGenericListCtrl;

// Where each column of the list stands for the session's display settings:
// 0 the icon, 1 "Sheet", then Phase, Location and Work Type while shown
// (-1 otherwise), then Item #, Description, Quantity, the labour column and
// Comp.
struct items_columns {
    int phase;
    int location;
    int work_type;
    int item_num;
    int description;
    int quantity;
    int labor;
    int comp;
    int count;        // columns in all
};
items_columns items__columns(const session_info* s);

// The share of the list's width of "Sheet" and of each shown optional
// column (Phase, Location, Work Type), which together take 0.3686 of it,
// for `shown` optional columns (0..3).
void items__column_shares(int shown, double* sheet, double* each_optional);

// Rebuilds the columns from the three display settings: every column but
// the icon column is deleted, then "Sheet", the shown optional columns,
// "Item #", "Description", "Quantity", "Labor" (labour units shown) or
// "Prod." and "Comp." are inserted, each a share of the list's client
// width.
void items__setup_columns(session_info* s, wxGenericListCtrl* list);

// Builds the rows (items__collect_rows) and shows them in `list`: their
// icons, cells and group bands; selects and shows the first row of the
// current group. *has_unnumbered (may be null) as items__collect_rows
// gives it. Whatever the build read, the list ends holding exactly the
// session's rows.
void items__build_list(session_info* s, frame_info* f, vector* v, wxGenericListCtrl* list,
                       bool* has_unnumbered);
