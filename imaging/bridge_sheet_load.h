// The volume layer's load of one sheet of a project into an image set of
// its own, which the sheet previews use. Declared here so that the image
// code reaches it without including the volume layer; that layer defines
// it (volume/volume_sheet_set.h declares the same function).
#pragma once

class wxWindow;
struct frame_info;
struct session_info;
struct sheet_images;
struct sheet_record;
struct vector;
struct view;

// Loads sheet `index` of `sheets` (volume `volume_index` / `volume_id`)
// into `target`, at full resolution with `full_size`, else a reduced copy
// where one exists; the caller's view is not changed. 1 loaded, 0 failed.
int volume_sheet__load_image(session_info* session, frame_info* frame, view* v,
                             sheet_images* target, vector* vec, int volume_index, int volume_id,
                             sheet_record* sheets, int sheet_count, int index, int full_size,
                             int running_number, wxWindow* parent);
