// The side files beside a project archive A.zad: A.lock, A.editing,
// A.newfiles_tmp, A.newfiles, A.last_save, A.last_save_prerecover and
// A.backup, each A with its extension replaced.
#pragma once

#include <string>

// A's side file with `extension` (written with its point, ".editing"), or
// "" when A does not end in ".zad" (any case).
std::string volume_zad__side_path(const char* archive, const char* extension);

// 1 when a file (or anything) exists at `path`.
int volume_zad__exists(const std::string& path);
