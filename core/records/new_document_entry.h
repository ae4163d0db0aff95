// One document to add to a local project: a specification PDF or a
// prepared sheet image, filled by the imports and consumed by the project
// store. Plain data; texts are terminated UTF-8.
#pragma once

#include <cstdint>

struct new_document_entry {
    int32_t page_count;        // a PDF's pages
    char name[101];            // the volume's name
    char path[1024];           // the document's file
    char description[201];     // a sheet's name
    char source_url[2048];
    char cached_name[42];      // a prepared sheet image's name in the server cache folder
    int32_t sheet_id;
    int32_t rotation;          // quarter turns
    double width_in;           // inches, used when the image states no resolution
    double height_in;
    uint8_t remove_after;      // delete the file once it is added
};

// The documents a batch import keeps for the open local project until it
// ends (owned by the caller; entries allocated with the C allocator).
struct new_document_list {
    new_document_entry* entries;
    int32_t count;
    int32_t capacity;
};
