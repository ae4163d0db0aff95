// What the download dialog does around its own controls: finding the
// project an internet project is downloaded into, and the two closings
// that lead elsewhere (a new project for the download, the .zad export).
#pragma once

class KendavorFrame;

// Looks up the project of the user's list that the open internet project
// was published from (kdv_server_project). False when the dialog must not
// open.
bool download_open_target(KendavorFrame* frame);
// Opens the new-project dialog for a download into a new project.
void download_new_project_for_internet(KendavorFrame* frame);
// Exports the open project as a .zad file (the user picks the file). False
// when a project edited through its working copy could not be opened again.
bool download_export_zad(KendavorFrame* frame);
