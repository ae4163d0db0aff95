// Making a sheet of the loaded volume current: fetching its file by the
// rules of the project kind (internet, server, local or file-server
// project, single document), loading it into the view or into a separate
// image set, reconciling the image's DPI with the stored scale, and the
// sheet information of the status bar. GUI thread only.
#pragma once

#include "imaging/file_load_document.h"

struct frame_info;
struct session_info;
struct sheet_images;
struct sheet_record;
struct vector;
struct view;
class wxFrame;
class wxWindow;

// Makes sheet `index` of the loaded volume current in the view, in phase
// `phase` (-1: the vector's shown phase), applying `initial` when given.
// `peek`: the records are the Peek window's (measuring in the main window
// is left alone and the phase is always shown read-only). 1 when the sheet
// is shown; 0 after a failure it has reported ("Error loading sheet"); -1
// when the sheet is a file the program does not view and was handed to the
// user.
int volume_sheet__set(session_info* session, int peek, frame_info* frame, view* v, vector* vec,
                      int index, int phase, const init_view* initial);

// Loads sheet `index` of internet volume `volume_index` into `target` (the
// view's own images: the whole view; any other set: that set alone).
// `running_number` above 0 numbers a batch. 1 loaded, 0 failed, -1 handed
// to the user as a document the program does not view.
int load_kdv_sheet(session_info* session, int peek, frame_info* frame, view* v,
                   sheet_images* target, vector* vec, int volume_index, int index,
                   int running_number, const init_view* initial);

// Loads sheet `index` of `sheets` (of volume `volume_id`) of a server,
// local, file-server or single-document project into `target`. True when
// loaded (or when the project kind has nothing to load).
bool load_kd_sheet(session_info* session, int peek, frame_info* frame, view* v,
                   sheet_images* target, vector* vec, int volume_id, sheet_record* sheets,
                   int sheet_count, int index, int running_number, const init_view* initial,
                   wxWindow* parent);

// Loads page `page` of internet volume `volume_index`'s own document. 1 or 0.
int load_kdv_volume_file(session_info* session, frame_info* frame, view* v, vector* vec,
                         int volume_index, int page, int peek, sheet_images* target,
                         const init_view* initial);

// Loads a sheet into `target` for previews and printing; the caller's view
// is not changed. `full_size`: at full resolution, else a reduced copy
// where one exists. 1 loaded, 0 failed.
int volume_sheet__load_image(session_info* session, frame_info* frame, view* v,
                             sheet_images* target, vector* vec, int volume_index, int volume_id,
                             sheet_record* sheets, int sheet_count, int index, int full_size,
                             int running_number, wxWindow* parent);

// Compares the image's DPI with the sheet's stored scale; when they differ
// asks "...Fix?" and rescales the sheet's measurements on Yes. True when
// they agree or were fixed.
bool volume_sheet__check_dpi(session_info* session, frame_info* frame, view* v, vector* vec);
// True when no phase is shown, else volume_sheet__check_dpi.
bool volume_sheet__check_dpi_if_measuring(session_info* session, frame_info* frame, view* v,
                                          vector* vec);

// Writes the image's size and resolution (or megapixels) into status
// field 2 of the frame.
void volume_sheet__show_sheet_info(frame_info* frame, view* v, vector* vec);

// Marks the view as showing no sheet (index -1, id 0, no description, no
// file path). Returns -1.
int volume_sheet__clear_view_sheet(view* v);

// The full image's width in inches (a DPI below 2 counts as 150).
double volume_sheet__width_inches(const view* v);

// Writes the missing ".50" copy of the shown sheet (run from the sheet-work
// timer).
void volume_sheet__ensure_half_res_file(session_info* session, frame_info* frame, view* v);

// The share of the disk holding a path that is in use, as the checksum
// failure message reads it; tests replace it to show a full disk.
typedef int (*volume_sheet_disk_probe)(const char* path);
void volume_sheet__set_disk_probe(volume_sheet_disk_probe probe);
