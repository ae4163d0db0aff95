// The volumes and sheets of a project: reading a server project's volume
// and sheet lists, the open project's volume table and a volume's sheet
// list for every project kind, copying and freeing lists, numbering
// repeated names, labels and small look-ups.
#pragma once

#include "volume/volume_list_free.h"

#include <cstdint>
#include <map>
#include <string>

struct session_info;
struct frame_info;
struct view;
struct vector;
struct volume_record;
struct sheet_record;
class wxWindow;

// Reads project `project_id`'s volume list from the server into a new
// *table of *count volumes (the old table is freed first; sheet arrays are
// not loaded, sheet_count is the server's count). 1 on success (an empty
// table for a count of 0 or less); 0 on failure, after "Error getting
// volume list from server" or "Invalid response from server" when a parent
// is given. A broken entry keeps the volumes read before it.
int get_server_volumes(session_info* session, frame_info* frame, view* v, vector* vec, int* count,
                       volume_record** table, int project_id, wxWindow* parent);

// Reads volume `volume_id`'s sheet list from the server into a new *table
// of *count sheets. 1 on success (no table for a count of 0); 0 with no
// table and count 0 on failure.
int get_server_sheets(session_info* session, int volume_id, sheet_record** table, int* count,
                      wxWindow* parent);

// Fills the frame's tmp_volumes by the current project's kind. 1 or 0.
int volume_aux__load_volume_list(session_info* session, frame_info* frame, view* v, vector* vec,
                                 wxWindow* parent);

// Builds the sheet list of tmp_volumes[volume_index] into *table / *count
// (freed first): server sheets, the pages of a specification PDF (fetched
// only with `fetch`), or a copy of the local store's sheets. 1 or 0.
int volume_aux__load_sheets_for_kd_volume(session_info* session, frame_info* frame,
                                          int volume_index, sheet_record** table, int* count,
                                          int fetch, wxWindow* parent);

// For a server project: reloads tmp_volumes and the sheets of every plan
// volume that has sheets into the volume's own list. `vec` holds the shown
// volume's measurement stores: a check-out the server says is lost closes
// them with the project.
void volume_aux__load_all_server_sheets(session_info* session, frame_info* frame, view* v,
                                        vector* vec, wxWindow* parent);

// Copies `count` volumes of `source` into a new *out (see the fields the
// copy keeps; no sheet arrays). 1, or 0 for an empty source or no memory.
int volume_aux__copy_volumes(int count, const volume_record* source, volume_record** out);

// Copies a volume list into the frame's tmp_volumes (freed first); sets
// tmp_volume_ct when the copy succeeds. 1 or 0.
int volume_aux__set_tmp_volumes(int count, const volume_record* source, frame_info* frame);

// Frees every sheet array and the table; both become zero (the list form
// that leaves a null table alone is volume_list_free.h's).
void volume_aux__free_volumes(int* count, volume_record** table);
// Frees a sheet list; both become zero.
void volume_aux__free_sheet_list(int* count, sheet_record** table);
// Hands the frame's pending sheets over to *table and *count (freed first)
// when they were loaded for the volume `volume_id`; the frame keeps none.
// False, with nothing changed, when there are none or they are another
// volume's (a list an arranging dialog left behind).
bool volume_aux__take_pending_sheets(frame_info* frame, int volume_id, sheet_record** table,
                                     int* count);
// Frees tmp_volumes of a server project.
void volume_aux__free_server_volumes(session_info* session, frame_info* frame);

// Numbers repeated sheet descriptions (ASCII case ignored) 1, 2, ... after
// the first of each, in list order.
void volume_aux__number_duplicate_sheets(int count, sheet_record* table);
// The same when the count is not 0.
void volume_aux__number_sheets_if_any(int count, sheet_record* table);
// Numbers repeated volume names, and repeated sheet names inside every
// plan volume, of the open project's list (internet, local or server).
void volume_aux__number_duplicate_names(session_info* session, frame_info* frame);

// The volume's label into `out`: the name and, when it has dates, two
// blanks and "(created, modified)" (one date when only one is set or both
// are equal).
void volume_aux__volume_label(const char* name, const volume_record* volume, char* out,
                              int out_size);

// The count column text: empty for 0 or less, else the number right-aligned
// in four characters.
void volume_aux__sort_number_text(int number, char* out, int out_size);

// The first index whose sheet_id equals `sheet_id`, else -1.
int volume_aux__sheet_index_by_id(int count, const sheet_record* table, int sheet_id);

// The number of volumes of the open project, or -1.
int volume_aux__volume_count(session_info* session, frame_info* frame);

// True when a volume's source_url, or one of its sheets', equals `url`.
bool volume_aux__has_source_url(const char* url, int count, const volume_record* table);

// The file_url of file `file_id` in a volume-sheet-address reply
// (NUL-terminated) into `out`; empty when not found or the reply is broken.
void volume_aux__file_url_from_list(const char* reply, int file_id, char* out, int out_size);

// Every file_url of such a reply by its file id, read in one pass (the
// first entry of an id counts, as for volume_aux__file_url_from_list):
// for the many lookups of one reply. A broken reply gives the entries
// before the break.
std::map<int, std::string> volume_aux__file_urls_from_list(const char* reply);
