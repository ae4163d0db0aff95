// The Create Item dialog (DLG_CreateItem): one item of the current group
// (new or to edit) or library entries (own to create or edit, shared to
// view), with its formula, units, precision, labour, group attributes and
// library tags. Its mode and working item live in `session_info`.
//
// Opening and the buttons that end the dialog: group_item_open.cpp;
// closing: group_item_close.cpp; the formula fields and their preview:
// group_item_formula.cpp; the labour rows: group_item_labor.cpp. The rules
// without a window are group_item_rules.h.
#pragma once

#include "ui/library/bridge_raw_select.h"

class KendavorFrame;
class wxWindow;
struct frame_info;
struct measure_item;
struct session_info;
struct vector;
struct view;

// End codes of Create Item (5100 Create Item or Save Changes and 5101 close
// are the toolkit's OK and cancel codes).
enum {
    CREATE_ITEM_DELETE = -31869,
    CREATE_ITEM_SYMBOL = -31848,
    CREATE_ITEM_HIDE_MULTIPLE = -31879,
    CREATE_ITEM_SHOW_HIDDEN = -31878
};

// Fills the dialog for `mode` (1 to 4; 0 keeps the mode in force and what
// the user typed) from the working item and shows it window-modal. Nothing
// without a current phase or store, or when the current group's symbol
// cannot be read in an item mode.
void group_item__open_dlg(session_info* s, vector* v, wxWindow* dialog, int mode,
                          KendavorFrame* frame);

// A new item of the current group on the raw kind the Item Creator chose:
// the working item is emptied and given the raw totals and the formula's
// defaults, then the dialog opens in mode 1.
void group_item__new(session_info* s, vector* v, KendavorFrame* frame);

// Item `n` (its store index, or its position in the temporary items while
// view-only) into the working item, then the dialog opens in mode 2.
void group_item__edit(session_info* s, vector* v, int n, KendavorFrame* frame);

// Shows "Var Descs" when the working item uses variables and, for a shared
// entry, has a variable description; hides it otherwise.
void group_item__update_var_descs_button(session_info* s, wxWindow* dialog);

// Reads every formula, text and labour field into `item`; true when all
// five factors read and neither the item number (16 characters) nor the
// description (250) is too long. With `quiet` factor errors are not shown;
// the two length messages are shown in either case.
bool group_item__read_dlg(session_info* s, measure_item* item, bool quiet, wxWindow* dialog);

// Reads the dialog into a scratch item with messages on and checks it;
// true when an item may be made from the fields.
bool group_item__validate(session_info* s, wxWindow* dialog);

// Refreshes the formula's preview labels and the states that follow the
// formula.
void group_item__update_formula(session_info* s, vector* v, measure_item* item, wxWindow* dialog);

// Writes `item`'s factors, labour, units, precision and round-up into the
// fields without change events.
void group_item__fill_dlg(session_info* s, const measure_item* item, wxWindow* dialog);


// Labour: the unit captions of the two rows, both rows for `labor_unit`
// hours per unit (without change events), and the labour preview line.
void group_item__set_labor_labels(session_info* s, wxWindow* dialog);
void group_item__set_labor_fields(session_info* s, double labor_unit, wxWindow* dialog);
void group_item__update_labor_preview(session_info* s, const measure_item* item,
                                      double labor_unit, wxWindow* dialog);

// For a shared global entry: the company's labour unit of the working
// item's number from the server, into the working item and both rows.
void group_item__update_save_labor(session_info* s, wxWindow* dialog);

// Asks whether the store's items with `item_num` (ASCII case ignored) and
// no labour unit should take `labor_unit`, and gives it to them on Yes.
void group_item__offer_prod_rate_to_like_items(session_info* s, frame_info* f, view* w, vector* v,
                                               const char* item_num, double labor_unit,
                                               bool other_items, wxWindow* parent);

// Sets up and shows DLG_ShowHidden window-modal: the entries of the opened
// entry's shared library to hide (`hiding`), or the account's hidden
// entries to un-hide; closing it reopens the Kenda-Library.
void show_hidden__setup_dlg(KendavorFrame* frame, bool hiding);

// The Create Item dialog of the frame; null before the windows are loaded.
wxWindow* group_item_window(KendavorFrame* frame);
