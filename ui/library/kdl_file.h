// Library files (.kdl) on the local computer: the offered file name, the
// ending a chosen name gets, reading a file's text whatever its encoding,
// and writing one so that a failure never leaves half a file in place of
// the old one.
#pragma once

#include <ctime>
#include <string>

// The offered name: the user name, then "_%Y-%m-%d_%H-%M" of `local`, then
// ".kdl", with blanks, "/", "\", control characters and :*?"<>| replaced
// by "_" (so the name can never point into another folder).
std::string kdl_file__default_name(const char* user_name, const std::tm& local);

// `path` with ".kdl" appended unless it ends in ".kdl" or ".KDL" exactly.
std::string kdl_file__with_ending(const std::string& path);

// The file's bytes as UTF-8 text: by its byte-order mark UTF-8, UTF-16 or
// UTF-32 (either byte order); without one UTF-8 when valid, else ISO
// 8859-1. false (text emptied) for bytes that do not decode or hold a zero
// character, which no library text has.
bool kdl_file__decode(const std::string& bytes, std::string* text);

// Writes `text` as the file at `path`: into a temporary file beside it,
// flushed to disk, then renamed over it, so a kill or a full disk leaves
// the old file whole. true when written.
bool kdl_file__write(const std::string& path, const std::string& text);
