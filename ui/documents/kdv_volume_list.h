// Looking up and tidying the volume list of a project link.
#pragma once

struct volume_record;

// Copies into `address` (2048 bytes) the address of the document shown at
// (`volume_id`, `sheet_index`): a PDF-document volume's own address, or
// the sheet's. Unchanged when nothing matches.
void file_find_document(const volume_record* volumes, int volume_count, int volume_id,
                        int sheet_index, char* address);

// Removes from every volume's name its first N+3 bytes and from its folder
// path its first N+1 bytes (N: `top_name_length`, the top folder's name),
// when every name is longer than N+3 and starts like the first one.
void kdv_strip_common_prefix(volume_record* volumes, int count, int top_name_length);
