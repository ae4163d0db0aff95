// Turning a whole local project into another form of itself: exporting it
// as a ".zad" archive, packing a project folder into an archive (KDI sheet
// images as JPEG) and extracting an archive into a new project folder. The
// source project is never changed, and no target is replaced until its
// successor reads back whole.
#pragma once

struct project_record;
struct session_info;
class wxWindow;

// Exports the project as an archive: into a file the user picks in a save
// dialog (starting in /UserPreferences/ZadUserDir; the working directory
// is kept), or silently into `folder` under a name no file has (" (1)" to
// " (99)" added). Refuses to write over the project itself. True when the
// archive was written and verified; the interactive form tells the user
// how it went.
bool __zad_export(session_info* session, const project_record* project, const char* folder,
                  wxWindow* parent);

// Packs the project folder into the archive `archive_path`: sheet images,
// documents, measurement files and every member project.xml names (KDI
// images converted to JPEG ".jpg" members through `temp_folder`, and
// project.xml rewritten to name them), then verifies every member against
// its file. True when the archive is in place; on false nothing is left at
// the path and an earlier file there is kept.
bool volume_zad_copy__folder_to_zad(const char* folder, const char* archive_path,
                                    const char* temp_folder);

// Packs a folder project into a new archive in the file-server folder.
bool volume_zad_copy__to_zad(session_info* session, const project_record* project);

// Extracts an archive project into a new project folder: only plain
// top-level members, each written whole, and the folder must hold the whole
// project, else it is removed. True when the folder is complete.
bool volume_zad_copy__zad_to_folder(session_info* session, const project_record* project);
