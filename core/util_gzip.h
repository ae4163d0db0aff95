// Gzip files: compressing one file into a gzip file, and expanding a gzip
// or zlib file into a plain file.
//
// Declared here so that the core can call them with plain paths; they are
// built on the toolkit's zlib streams (core/wx/util_gzip_wx.cpp). They show
// no messages and never leave a partial target behind after a failure.
#pragma once

// Writes the gzip compression of the file at `source_path` to
// `target_path` (both UTF-8). 1 on success; 0 on failure, the target then
// removed again when it had been created.
int util_wx_gzip_file(const char* source_path, const char* target_path);

// Writes the expansion of the gzip- or zlib-framed file at `source_path`
// to `target_path` (both UTF-8). `log_path` is not used. 1 on success; 0
// when the source cannot be opened or is damaged or no compressed data,
// or a write fails, the target then removed again when it had been
// created.
int util_wx_gunzip_file(const char* log_path, const char* source_path, const char* target_path);
