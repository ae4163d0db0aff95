// Rearranging a project's sheets and volumes on the server or in the local
// store: moving or copying a block of sheets to another volume, shifting a
// block within its volume, separating sheets with their measurements, and
// merging a run of volumes; and the two small files of recently used
// volume names and the default name of separated volumes.
#pragma once

#include <cstdint>
#include <vector>

struct session_info;
struct frame_info;
struct view;
struct vector;
struct sheet_record;
class wxWindow;

// One recently used volume name.
struct recent_volume_entry {
    char name[404];     // at most 403 characters
    char date[11];      // "%Y-%m-%d"
    uint8_t dropped;    // set while the file is rewritten
};

// The increment that keeps the ids of sheets block[0..block_count) apart
// from every id of `target` (target_count sheets): max − min + 1 when the
// block's smallest id is not above the target's largest (0 when it has
// none), else 0; an empty block gives 1.
int volume_tweak__sheet_id_increment(const sheet_record* target, int target_count,
                                     const sheet_record* block, int block_count);

// Moves (or, with `move` off, copies) pending_sheets[start..end] from the
// source volume to the target volume, every sheet id raised by `increment`.
// Server projects send the request; local projects check that no raised id
// is already in the target ("Error Moving local sheets (sheet_id already
// exists)") and change the store. 1 done, 0 failed.
int volume_tweak__move_sheets(session_info* session, frame_info* frame, int start, int end,
                              int source_volume_id, int target_volume_id, int source_index,
                              int target_index, int increment, int move, wxWindow* parent);

// The rows 0..count-1 in their order after rows lowest..highest moved
// `step` places up (`up`) or down, past the rows they pass; `step` is
// already clamped to the list's ends.
std::vector<int> volume_tweak__block_order(int count, bool up, int step, int lowest, int highest);

// Shifts pending_sheets[start..end] of the volume at arrange_volume_index
// `places` places up (`up`) or down, as far as the list allows, then
// reloads pending_sheets. The number of places moved (0: nothing done, or
// the server refused the new order).
int volume_tweak__shift_sheets(session_info* session, frame_info* frame, view* v, int up,
                               int places, int start, int end, wxWindow* parent);

// After sheets first..last were copied within their volume, the copies
// appended from index `first_copy` on: moves the copies below the group
// (location 1) or each below its sheet (other values). The last shift's result.
int volume_tweak__shift_sheets_to(session_info* session, frame_info* frame, view* v, int location,
                                  int first, int last, int first_copy, wxWindow* parent);

// Separates pending_sheets[start..end] into a new volume named `name`
// (`new_volume`), the volume at `target_index` of tmp_volumes, or the same
// volume (−1), with their measurements when `move` or `copy_measurements`
// is on. With `move` the sources go only once their measurements were
// copied; otherwise both copies stay and the user is told.
void volume_tweak__separate_sheets(session_info* session, frame_info* frame, view* v,
                                   vector* vec, int start, int end, const char* name, int move,
                                   int copy_measurements, int new_volume, int location,
                                   int target_index, wxWindow* parent);

// Merges volumes first..last of tmp_volumes into the first, renamed
// `name`: their sheets and measurements move there and they are deleted.
void volume_tweak__merge_volumes(session_info* session, frame_info* frame, vector* vec, int first,
                                 int last, const char* name, wxWindow* parent);

// Reads "recent_volumes.txt" at `path`. The number of entries read; when
// the count line is valid and positive *entries is allocated here (room for
// the count plus one; the caller frees it), else null.
int volume_tweak__read_recent_file(const char* path, recent_volume_entry** entries);

// As volume_tweak__read_recent_file; 0 with a null array when the file
// does not exist.
int volume_tweak__read_recent_volumes(const char* path, recent_volume_entry** entries);

// Records `name` as used today in `folder` + "recent_volumes.txt",
// dropping entries more than 30 days old or without a readable date.
void volume_tweak__add_recent_volume(const char* folder, const char* name);

// Rewrites "separate_def_vol_names.txt" in local_projects_path with the
// session's separation key and `name`.
void volume_tweak__save_def_vol_name(session_info* session, const char* name);

// The default name stored for `key` into `name` (cleared first). 1 when
// found, 0 when not, −1 when the file does not exist.
int volume_tweak__load_def_vol_name(session_info* session, const char* key, char* name, int size);
