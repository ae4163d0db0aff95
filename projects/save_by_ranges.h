// The full save of an archive project whose archives are in the plain form
// (zip_directory.h): the documents and kept measurement files are copied by
// range, unchanged and checked against their CRC on the way; the members
// made afresh are written by the toolkit's writer into a scratch archive
// beside and copied from it in their place. The new archive is byte for
// byte the one the toolkit's writer makes of the same members; it is
// flushed and renamed over the target only when complete and its
// project.xml lists only members it holds.
#pragma once

#include <functional>
#include <string>

class member_sink;

// Saves into `target` from S at `s_path` and N at `n_path` ("" when there
// is no N); `fill` hands the members to the sink in their order. 1 when
// saved; 0 when the save failed (target untouched); -1 when an archive is
// not in the plain form (nothing written: the toolkit's writer must save).
int volume_zad__save_full_by_ranges(const char* target, const std::string& s_path, const std::string& n_path,
                                    const std::function<int(member_sink&)>& fill, const char* log);
