// The volume and sheet records: one volume of a project (a plan set or a
// specification document) and one sheet of a volume. Plain data; arrays of
// them are zero-filled with the C allocator and freed with free() by their
// owner (the frame's volume table, an internet project's volume list, a
// volume's sheet list). Texts are UTF-8, always terminated.
#pragma once

#include <cstdint>

struct sheet_record;

struct volume_record {
    char name[400];
    char source_url[2048];     // address of an internet project's document
    char doc_path[1024];       // local path of its document; empty when none
    uint8_t is_spec;           // the volume is a specification document
    int32_t sheet_count;
    uint8_t is_document;       // internet volume opened as one document, not by sheets
    uint8_t pages_made;        // the document's pages have been made into sheets
    uint8_t zad_flag;          // how the project store finds the document
    char file_base[41];        // the volume's file base in the project store
    char doc_member[256];      // the document's member name in the project store

    // internet project: the document tree of a project link
    int32_t volume_number;     // position in the link's volume list, from 1
    uint8_t doc_volume;        // documents the program shows; clear for external files
    char folder_path[400];     // "/"-joined folder names
    char created[11];          // the folder's dates as the server writes them; "" none
    char modified[11];
    int32_t page_count;        // a PDF document's page count as the server states it
    int32_t sheet_capacity;
    sheet_record* sheets;      // owned array of sheet_count
};

struct sheet_record {
    int32_t sheet_id;          // for a PDF's pages: the page number from 1
    char description[201];     // the sheet's title
    char source_url[2048];     // key of prefetch and cache look-ups
    int32_t rotation;          // stored rotation, quarter turns

    // internet project: the document tree of a project link
    int64_t file_size;         // bytes; 0 when the server states none
    uint8_t is_link;           // the sheet is a link to an address, not a document
};
