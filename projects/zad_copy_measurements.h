// The measurement files of one volume during a whole-project copy: every
// phase's store loaded, its links between volumes mapped to the copy's
// volume ids, and the file written anew under the copy's volume id.
#pragma once

#include "measure/model/meas_modify_annot.h" // volume_id_pair

struct session_info;
struct sheet_record;
struct vector;
class wxFrame;

// How one phase's retargeted store is delivered: 1 when it went where it
// belongs. `path` is the written file, `text` its contents (`length`
// bytes, which the callee takes over and frees).
typedef int (*zad_copy_deliver)(void* context, int phase, const char* path, char* text,
                                int length);

// Opens the stores of the source volume `volume_id` (its sheets given),
// then for every phase 0..phases-1 retargets the store through `pairs` to
// `new_volume_id` with the path get_measurements_path(phase,
// new_volume_id, folder), writes it and hands it to `deliver`; the stores
// are closed unsaved afterwards and the current phase restored. 1 when
// every phase was written and delivered; 0 at the first failure.
int zad_copy__volume_measurements(session_info* session, vector* vec, int volume_id,
                                  sheet_record* sheets, int sheet_count, int phases,
                                  const volume_id_pair* pairs, int pair_count, int new_volume_id,
                                  const char* folder, zad_copy_deliver deliver, void* context,
                                  wxFrame* frame);

// The page list of the specification PDF at `pdf_path` as sheet entries
// (one per page, numbered from 1), which is what the volume's measurement
// stores go by. False, after "Error reading pdf file" over `parent`, when
// the PDF converter cannot read it; the entries are the caller's to free.
bool zad_copy__spec_pages(session_info* session, const char* pdf_path, wxFrame* parent,
                          int* sheet_count, sheet_record** sheets);
