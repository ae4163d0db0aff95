// What the download dialog does around its own controls: finding the
// project an internet project is downloaded into, and the two closings
// that lead elsewhere (a new project for the download, the .zad export).
#pragma once

class KendavorFrame;
struct session_info;

// Looks up the project of the user's list that the open internet project
// was published from (kdv_server_project) and reads its volumes
// (download_target.h). False when the dialog must not open.
bool download_open_target(KendavorFrame* frame);
// Fills the new-project texts from the open internet project: its name,
// publisher address and id, the bid date (up to its first blank, at most
// 10 characters) and, when it has a bid time, that time and zone.
void download_fill_new_project_request(session_info* s);
// Opens the new-project dialog for a download into a new project, filled
// from the open internet project.
void download_new_project_for_internet(KendavorFrame* frame);
// Exports the open project as a .zad file (the user picks the file). An
// archive being edited through its working copy is first saved whole
// (its measurements written), as closing it does, and opened again under
// its lock after the export; a save that fails says so and exports
// nothing. False when that project could not be opened again.
bool download_export_zad(KendavorFrame* frame);
