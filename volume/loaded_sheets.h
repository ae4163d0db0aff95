// The sheet list of the loaded volume, wherever the project kind keeps it.
#pragma once

struct frame_info;
struct session_info;
struct sheet_record;

// The loaded volume's sheets, their count in `*count`: a project link's
// from its own volume list (the entry at the loaded volume's position,
// `frame->volume_index`), any other project's from `frame`'s loaded sheet
// list. Null with a count of 0 when there are none. Read the loaded sheets
// through this, not through `frame->sheets`: while a link is loaded that
// list is empty though `frame->sheet_ct` holds the link volume's count.
sheet_record* volume_sheet__loaded_sheets(const session_info* session, const frame_info* frame,
                                          int* count);

// The loaded volume's sheet at `index` (as volume_sheet__loaded_sheets),
// or null when there is none there.
const sheet_record* volume_sheet__loaded_sheet(const session_info* session,
                                               const frame_info* frame, int index);
