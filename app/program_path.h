// Where the running program lives.
#pragma once

#include <string>

// The full path of the running program: the link /proc/self/exe, or when
// it cannot be read, the first argument made absolute against `cwd` (a
// bare name or "./name" is taken from `cwd`, then "cwd/bin/name" is tried).
std::string program_path__find(const char* argv0, const char* cwd);

// The first argument made absolute against `cwd`: a bare name or "./name"
// is taken from `cwd`; when no file is there, "cwd/bin/argument" is tried;
// otherwise the result is left as made.
std::string program_path__from_argument(const char* argv0, const char* cwd);

// The folder part of `path` with a trailing separator ("" when none).
std::string program_path__folder(const std::string& path);
