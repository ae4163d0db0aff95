// Saving a local project's archive: the partial and full archive writer
// (volume_zad__save_to_zip, declared in volume/zad_store.h) and its
// renaming copy of a member.
#pragma once

#include "volume/zad_store.h"

class wxZipInputStream;
class wxZipOutputStream;

// Copies a member from the archive at `path` (read through *reader as
// volume_zad__find_zip_entry does) into `writer` under `new_name`: when
// `old_name` is not empty and differs, the member `old_name` is
// decompressed and compressed again under the new name, stamped now (its
// CRC checked on the way); otherwise the member `new_name` is copied raw.
// 1 when copied; 0 when the member is missing or the copy fails.
int volume_zad__copy_zip_entry_renamed(wxZipInputStream** reader, const char* path,
                                       wxZipOutputStream* writer, const char* old_name,
                                       const char* new_name);
