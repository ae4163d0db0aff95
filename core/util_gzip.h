// Gzip files: compressing one file into a gzip file, and expanding a gzip
// or zlib file into a plain file.
//
// Declared here so that the core can call them with plain paths; they are
// built on the toolkit's zlib streams (core/wx/util_gzip_wx.cpp). They show
// no messages and write each target beside itself, renamed over the old
// file only when whole: a failure, or an end cut short, leaves the old
// target (or none) as it was.
#pragma once

// Writes the gzip compression of the file at `source_path` to
// `target_path` (both UTF-8). 1 on success; 0 on failure, the target then
// left as it was.
int util_wx_gzip_file(const char* source_path, const char* target_path);

// Writes the expansion of the gzip- or zlib-framed file at `source_path`
// to `target_path` (both UTF-8). `log_path` is not used. 1 on success; 0
// when the source cannot be opened or is damaged or no compressed data,
// or a write fails, the target then left as it was.
int util_wx_gunzip_file(const char* log_path, const char* source_path, const char* target_path);
