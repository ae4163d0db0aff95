// Zip archives handed to the open dispatcher: a project archive is checked
// out, an old project export imported once the user agrees; documents
// inside archives are not viewed.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

// True when the archive at `path` was handled (opened, imported, or left
// alone on purpose); false when the dispatcher should say that archives
// cannot be viewed. Only a top-level "project.xml" or
// "project_information.txt" is recognised; the first in archive order
// decides.
bool file_open_zip(session_info* session, frame_info* frame, view* v, vector* vec,
                   const char* path, wxWindow* parent);
