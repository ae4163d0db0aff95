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

// Fetches the internet file at `fetch_url` into the file cache under
// `cache_url` (the file's own address; `fetch_url` may be a reduced copy
// of it, cached under the cached path plus `suffix`, ".50" or ".25"; null
// or "" for the full file) unless its cached copy was confirmed less than
// 600 seconds ago; an older copy is asked for with If-Modified-Since. Only
// a status 200 reply replaces it. `path` (of `path_size` bytes) gets the
// full file's cached path (in limited mode the downloaded scratch file), or
// stays empty; *file_time (may be null) the copy's server time. A 404 says
// "File not found on server. (Project no longer online.)" to `parent`.
// `cancellable` lets the user stop the transfer; `running_number` above 0
// numbers the status text shown in `status_window`.
void volume_get__internet_proj_url(session_info* session, const char* cache_url,
                                   const char* fetch_url, const char* suffix, char* path,
                                   int path_size, int64_t* file_time, int cancellable,
                                   int running_number, wxFrame* status_window, wxWindow* parent);

// 1 when volume `volume_index`'s specification PDF is at the volume's
// local document path (*fetched 0 when it was there already, 1 when it was
// fetched now); 0 when the volume has none or the fetch failed.
int volume_get__spec_pdf(session_info* session, frame_info* frame, int volume_index,
                         uint8_t* fetched, wxFrame* main_frame);

// For an internet volume that is one PDF document: fetches it when needed,
// sets the volume's local document path, makes one sheet per page and sets
// the volume's pages-made flag; *page_count (may be null) gets the pages.
// 1 when the volume's sheets exist (made now or before), else 0 after
// telling `parent` why.
int volume_sheet__load_kdv_pages(session_info* session, int volume_index, int* page_count,
                                 wxFrame* status_window, wxWindow* parent);

// Makes the member `name` of the open local project (still stored as
// `old_name` when that is not empty; `new_file`: added since the last full
// save) available as a local file and writes its path into `path` (of
// `size` bytes). 1 when `path` names the file (see projects/project_members.h).
int volume_zad__get_file(session_info* session, int new_file, const char* name,
                         const char* old_name, char* path, int size);

