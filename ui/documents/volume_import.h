// Importing the documents a user picked into a plan volume of the open
// project: zip archives are unpacked and their files imported first, then
// every document is turned into sheet files (ui/documents/import_file.h);
// a server project registers each document's sheets at once and queues
// their files, a local project adds all new sheets to its store in one go
// at the end. GUI thread only.
#pragma once

#include "core/records/import_file_entry.h"
#include "core/records/pdf_page_info.h"

#include <memory>
#include <string>
#include <vector>

struct session_info;
struct volume_record;
class wxWindow;

// Imports the `file_count` entries into the volume at `volume_index` of
// the project's volume table (`volume` is that entry). `quiet`: the caller
// shows its own progress, no yielding. True when every document was
// imported and registered, or when the run stopped for a PDF password and
// `allow_password_retry` handed the rest to the PDF Password dialog. The
// caller's list stays the caller's.
bool volume_import__add_files_to_plan_volume(session_info* session, bool allow_password_retry,
                                             const import_file_entry* files, int file_count,
                                             int volume_index, const volume_record* volume,
                                             bool force_mono, bool no_kdi, bool dpi_300,
                                             bool strip_number, bool quiet, wxWindow* window);

// Sort order of chosen paths: case-insensitive natural order of the paths
// with a final three-letter extension cut off (Sheet 2.pdf before Sheet
// 10.pdf; a.pdf and a.tif equal).
int volume_import_compare_names(const char* a, const char* b);

// Sorts `paths` by volume_import_compare_names (stable).
void volume_import_sort_paths(std::vector<std::string>* paths);

// Hands the files from `failed_index` on to the PDF Password dialog (after
// "This password did not work." when a password was tried). `unpacked`
// (may be null) holds the unpacked archive the files lie in: the dialog
// keeps it until its retry has run or was cancelled.
void volume_import_retry_password(session_info* session, int failed_index,
                                  const import_file_entry* files, int file_count, int volume_index,
                                  const volume_record* volume, bool force_mono, bool no_kdi,
                                  wxWindow* window, std::shared_ptr<void> unpacked);

// A sheet name as the import stores it: a final document extension
// removed, typographic dashes and quotes made plain, and with
// `strip_number` a leading "NNNN^" ordering prefix removed.
std::string volume_import_normalise_name(const char* name, bool strip_number);

// What unpacking one archive met besides its files.
struct import_zip_flags {
    bool directory_ignored = false;    // an entry in a folder (or a folder) was skipped
    bool name_not_reproduced = false;  // an entry's name could not become a file here
    bool too_large = false;            // unpacking stopped at the size limit
};

// The most bytes one archive may unpack to.
const long long IMPORT_ZIP_MAX_BYTES = 8LL * 1024 * 1024 * 1024;

// Unpacks the top-level file entries of the archive `zip_path` into
// `folder` (with a trailing separator), "NoSection_" cut from names longer
// than it; an entry in a folder, a name that is empty or starts with "."
// and anything past `max_bytes` in all are left out and noted in `flags`.
// The paths written, in stored order, go to `paths`. False when the
// archive cannot be opened.
bool volume_import_unzip(const char* zip_path, const char* folder, long long max_bytes,
                         std::vector<std::string>* paths, import_zip_flags* flags);

// Registers the sheet files that import_file made for one document of a
// server project (`pages` of a PDF, else the single `file_name`), all in
// `folder`, as new sheets of volume `volume_id`, and queues each file for
// upload (or puts it into the file cache when the server holds it). True
// when every sheet was registered and handed on.
bool volume_import__add_sheets_to_server(session_info* session, const char* file_name,
                                         const pdf_page_info* pages, int page_count,
                                         const char* name, int file_type, int rotation,
                                         const char* source_url, int source_size,
                                         const char* folder, int volume_id, bool quiet,
                                         wxWindow* window);

// Sheets registered in one registration request.
enum { IMPORT_SERVER_BATCH = 50 };
