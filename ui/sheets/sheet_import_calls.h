// What the sheet dialogs call in the document-import module, which sits
// above this one (defined in ui/documents and projects, declared again
// here with the same signatures so this layer does not include theirs).
#pragma once

#include <string>

#include <wx/string.h>

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

// Asks for files and imports them into volume `volume_index` of the
// frame's volume table (ui/documents/new_volume_dlg.cpp).
void volume_import__add_sheets(session_info* s, frame_info* f, view* v, vector* vec,
                               int volume_index, bool force_mono, bool no_kdi, wxWindow* window);

// Replaces the photograph of sheet `position` (from 1) of a server volume
// by the JPEG at `path` (ui/documents/replace_photo.cpp). True when done.
bool volume_import__replace_photo_file(session_info* s, const char* file_base, int volume_id,
                                       int position, int sheet_id, const char* path,
                                       wxWindow* parent);

// Replaces the image of sheet `sheet_index` of local volume `volume_index`
// by the file at `path` (projects/add_documents.cpp). 1 when replaced.
int volume_zad__replace_sheet_file(session_info* session, int volume_index, int sheet_index,
                                   const char* path);

// The file-dialog filter of the document imports (ui/documents).
wxString document_wildcard();

struct import_file_entry;
struct volume_record;

// Imports `files` into the plan volume `volume` (ui/documents/volume_import.cpp);
// a PDF that asks for a password hands the rest to the PDF Password dialog.
bool volume_import__add_files_to_plan_volume(session_info* session, bool allow_password_retry,
                                             const import_file_entry* files, int file_count,
                                             int volume_index, const volume_record* volume,
                                             bool force_mono, bool no_kdi, bool dpi_300,
                                             bool strip_number, bool quiet, wxWindow* window);

// Pauses and resumes the upload thread of a server project (ui/session).
int upload__pause(session_info* session);
void upload__resume(session_info* session);

// Fixes the letter case of a sheet name in place (ui/documents,
// autotype_correct.cpp): the sheet number in capitals, the title words
// capitalised and corrected.
void sheet_name_fix_case(std::string& name);
