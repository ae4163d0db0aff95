// The commands that bring documents into a project: the New Volume dialog
// (a new plan volume of the documents picked, or the specification-PDF
// import), importing more documents into an existing volume, the
// specification import itself and replacing a photograph sheet of a server
// project. GUI thread only.
#pragma once

#include <string>
#include <vector>

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorFrame;
class wxWindow;

// m_new_volume_dlg (declared in app/sheet_calls.h, which the
// Select Sheet dialog includes) sets up and shows DLG_NewVolume.

// The file-dialog filter of the import commands.
wxString document_wildcard();

// The volume name the dialog proposes: "Plans" for a project without
// volumes, else nothing.
std::string new_volume_proposed_name(int volume_count);

// The number of volumes of the open project (the store's for a local
// project, the listed ones otherwise).
int new_volume_project_volume_count(const session_info* s, const frame_info* f);

// The picked `paths` (already sorted) as a new plan volume named `name`:
// creates the volume (server or local), reloads the volume list, selects it
// for the Select Sheet dialog and imports the files into it. Nothing for a
// project of another kind. True when the volume was created.
bool new_volume_import(KendavorFrame* frame, const std::string& name, bool force_mono,
                       const std::vector<std::string>& paths);

// Asks for files and imports them into volume `volume_index` of the
// frame's volume table (the Add to Volume and Arrange Sheets imports).
void volume_import__add_sheets(session_info* s, frame_info* f, view* v, vector* vec,
                               int volume_index, bool force_mono, bool no_kdi, wxWindow* window);

// The specification import: PDFs checked, then each one a new
// specification volume (see spec_volumes.cpp).
void m_volume_add_specs(KendavorFrame* frame, int required_level, int max_mb, int recommended_mb);

// Replaces the photograph of sheet `position` (from 1) of a server volume
// by the JPEG at `path`: the copy is queued as "<file base>_NNNN.jpg".
// True when the server accepted it.
bool volume_import__replace_photo_file(session_info* s, const char* file_base, int volume_id,
                                       int position, int sheet_id, const char* path,
                                       wxWindow* parent);
