// What opening an external document needs of the volume layer and the
// project store: fetching an internet project's documents, making a server
// volume's specification document local, and finding a local project's
// document file (the file cache's look-up is imaging/file_cache_front.h).
// The volume and project store modules define them; core tests link
// recording doubles.
#pragma once

#include <cstdint>

struct session_info;
struct frame_info;
class wxFrame;
class wxWindow;

// Fetches the document at `url` into the file cache (unless a current copy
// is cached under `cache_key`), showing progress in `main_frame`'s status
// bar, and writes the cached copy's local path into `out_path` (of
// `out_size` bytes), which stays empty when the fetch failed (the user has
// then been told). `suffix` may be null; `result_text` may be null.
int volume_get__internet_proj_url(session_info* session, const char* url, const char* cache_key,
                                  const char* suffix, char* out_path, int out_size,
                                  char* result_text, int flag_1, int flag_2, wxFrame* main_frame,
                                  wxWindow* parent);

// 1 when volume `volume_index`'s specification PDF is at the volume's
// local document path (*fetched 0 when it was there already, 1 when it was
// fetched now); 0 when the volume has none or the fetch failed.
int volume_get__spec_pdf(session_info* session, frame_info* frame, int volume_index,
                         uint8_t* fetched, wxFrame* main_frame);

// For an internet volume that is one PDF document: fetches it when needed,
// sets the volume's local document path, makes one sheet per page and sets
// the volume's pages-made flag. `path` is a 1024-byte buffer.
int volume_sheet__load_kdv_pages(session_info* session, int volume_index, char* path,
                                 wxFrame* main_frame, wxWindow* parent);

// Makes the member `name` of the open local project (still stored as
// `old_name` when that is not empty; `new_file`: added since the last full
// save) available as a local file and writes its path into `path` (of
// `size` bytes). 1 when `path` names the file (see projects/project_members.h).
int volume_zad__get_file(session_info* session, int new_file, const char* name,
                         const char* old_name, char* path, int size);

