// What the measurement store calls in the layers above it to open and
// save a volume's measurements: the server verbs that pull and push
// measurement and library files, the sheet look-up of a volume's table,
// and the open local project's store. Declared here so that the measure
// layer reaches them without including their headers; the volume layer
// and the project store define them.
#pragma once

struct request_context;
struct session_info;
struct sheet_record;
class wxWindow;

// Pulls the measurement file of a volume's phase into `path`. With
// `length`: the contents (caller frees) and their length, or null.
// Without: the reply's success text, or null on failure.
char* kds_pull_measurements(const request_context* context, int phase, int volume_id,
                            const char* path, int* length, wxWindow* parent);

// Pushes a measurement file's `contents` (`length` bytes), which it takes
// over and frees whatever happens. 1 when the server reports success.
int kds_push_measurements(const request_context* context, int phase, int volume_id,
                          char* contents, int length, wxWindow* parent);

// Sends the own library file at `path` to the account. 1 on success.
int kds_push_library(session_info* session, const char* path, wxWindow* parent);

// The first index of `table` (`count` sheets) whose sheet_id equals
// `sheet_id`, else -1.
int volume_aux__sheet_index_by_id(int count, const sheet_record* table, int sheet_id);

// 1 while a local project's volumes are loaded.
int volume_zad__volumes_loaded(const session_info* session);

// The measurement file of (phase, volume) of the open local project. A new
// path the caller frees, or null.
char* volume_aux__meas_path(session_info* session, int phase, int volume_id);

// Records that the measurement file of (`phase`, `volume_id`) of the open
// local project changed since the last save. 1, or 0 when it could not be
// recorded.
int volume_aux__mark_meas_changed(session_info* session, int phase, int volume_id);
