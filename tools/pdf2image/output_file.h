// Output files written whole or not at all: each one is written to a
// private temporary file beside its target (same folder, so the same file
// system) and renamed over the target only when complete. A reader never
// sees half a file, and a converter stopped by the caller's time-out leaves
// the previous file, or none, in place.
#pragma once

#include "core/util_file_replace.h"

#include <cstdio>

// A file being written: its temporary path and the final path.
struct output_file {
    FILE* file;                   // open for writing ("wb"); null once closed
    util_replacement replacement; // the temporary file (temp_path) beside the target
    char target_path[4096];
};

// The environment setting that marks this run's outputs as scratch files
// the caller reads at once and deletes ("1"): they are still written whole
// or not at all, but not flushed to disk, which only made the caller wait.
constexpr char OUTPUT_SCRATCH_SETTING[] = "PDF2IMAGE_SCRATCH_OUTPUT";

// 1 when the setting marks this run's outputs as scratch files.
int output_file_scratch();

// Creates the temporary file beside `target` (the mode of an existing
// target, else what the umask gives a new file) and opens it. 1 on success; 0 when the target path is too
// long or the folder cannot take the file.
int output_file_begin(output_file* out, const char* target);

// Closes the stream of the temporary file (for writers that open files by
// name: they then write `replacement.temp_path` themselves). 1 when every
// byte written so far reached the file (no write of the stream failed, and
// the flush succeeded), else 0. output_file_commit flushes the file to disk
// before it renames it.
int output_file_close_stream(output_file* out);

// Closes the stream when still open, checking that every byte reached the
// file, and renames the temporary file over the target. 1 on success; 0
// when the close or the rename fails (the temporary file is removed then).
int output_file_commit(output_file* out);

// Closes and removes the temporary file; the target is left as it was.
void output_file_discard(output_file* out);

// Removes the temporary files of every output still being written (by any
// thread), for a converter about to end at once. The targets stay as they
// were.
void output_file_remove_open();

// Writes `text` as the whole content of `target`, whole or not at all.
// 1 on success, 0 on failure.
int output_file_write_text(const char* target, const char* text);
