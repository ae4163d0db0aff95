// One document that the user picked for a plan volume, handed to the
// importer in lists that their caller allocates zero-filled and frees.
// Plain data; texts are terminated UTF-8.
#pragma once

struct import_file_entry {
    char name[201];         // the sheet name to use; empty: the file's name
    char source_url[2048];  // where the document came from; passed on to its sheets
    char path[1024];        // the document's file
};
