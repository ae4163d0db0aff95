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
    int32_t volume_id;         // server id (or the local store's id)
    int32_t sort;              // sort number a sort request sends (position from 1)

    // the local project store
    int32_t created_by;
    uint8_t present;
    uint8_t new_file;          // specification volumes: added since the last full save
    uint8_t in_update;         // listed in the file-server update copy
    char old_file_name[41];    // member name in its archive when it differs from file_base
    char has_meas[2];          // "t", "f" or empty
    int32_t page_count;        // a specification PDF's pages
    sheet_record* sheets;      // owned array of sheet_count; freed with the volume list
    int64_t member_time;       // the PDF member's archive time; -1 unknown, 0 not matched
    int32_t member_size;       // the PDF member's uncompressed size

    // internet project: the document tree of a project link
    int32_t volume_number;     // position in the link's volume list, from 1
    uint8_t doc_volume;        // documents the program shows; clear for external files
    char folder_path[400];     // "/"-joined folder names
    char created[11];          // the folder's dates as the server writes them; "" none
    char modified[11];
    int32_t sheet_capacity;

    // sheet files: fetching the volume's document
    int32_t spec_file_id;      // server file id of the specification document; 0 for a plan volume
    char spec_sha1[41];        // SHA-1 (hex) of the specification document
    uint64_t file_time;        // remote modification time of a downloaded internet document
    char full_name[400];       // internet volumes: the full name from the project description
};

struct sheet_record {
    int32_t sheet_id;          // for a PDF's pages: the page number from 1
    char description[201];     // the sheet's title
    char source_url[2048];     // key of prefetch and cache look-ups
    int32_t rotation;          // stored rotation, quarter turns
    int32_t file_id;           // server file id of the sheet image
    int32_t sort;              // sort number a sort request sends (position from 1)

    // the local project store
    char file_name[41];        // the sheet image's member name
    char old_file_name[41];    // member name in its archive when it differs from file_name
    uint8_t new_file;          // added since the last full save
    double width_in;           // inches, 0 when unknown
    double height_in;
    int64_t member_time;       // the image member's archive time; -1 unknown, 0 not matched
    int32_t member_size;       // the image member's uncompressed size
    uint8_t phase_marks[12][2];  // per phase: [0] measurements or annotations, [1] measurements

    // internet project: the document tree of a project link
    int64_t file_size;         // bytes; 0 when the server states none
    uint8_t is_link;           // the sheet is a link to an address, not a document

    // sheet files: fetching the sheet's file
    uint64_t file_time;        // remote modification time of a downloaded internet sheet file
};

// An internet document downloaded for its page list.
struct fetched_document {
    char url[2048];            // the document's address
    char path[1024];           // its local file
    int32_t page_count;
};
