// Least stand-in of the document importer's entry point that turns a PDF
// into the sheet images of a plan volume (the import completes it).
#pragma once

struct session_info;
class wxWindow;

// One document to import into a plan volume.
struct plan_import_entry {
    char path[1024];
    char source_url[2048];
    int volume_id;
    char volume_name[400];
};

// Imports the documents into the plan volume (`volume_index` in the local
// store, -1 for a server project). 1 when imported.
int volume_import__add_files_to_plan_volume(session_info* session, int mode,
                                            const plan_import_entry* entries, int count,
                                            int volume_index, void* status, int a, int b, int c,
                                            int d, int e, wxWindow* parent);
