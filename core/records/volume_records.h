// The volume and sheet records: one volume of a project (a plan set or a
// specification document) and one sheet of a volume. Plain data; arrays of
// them are zero-filled with the C allocator and freed with free() by their
// owner (the frame's volume table, an internet project's volume list, the
// local store's list, a volume's sheet list). Texts are UTF-8, always
// terminated; a new record is all zero.
#pragma once

#include <cstdint>

struct sheet_record;

struct volume_record {
    int32_t volume_id;         // server id; local ids from the local store; internet volumes from 1
    int32_t created_by;        // user id of the creator
    int32_t spec_file_id;      // server file id of the specification document; 0 for a plan volume
    uint8_t valid;             // the entry is complete (lists show its counts only then)
    uint8_t spec;              // a specification volume: one PDF shown page by page
    uint8_t pages_loaded;      // internet volume shown as one document: its page list is built
    uint8_t new_file;          // local specification volume: document added since the last full save
    uint8_t is_document;       // internet volume opened as one document with its own address
    uint8_t in_update;         // listed in the file-server update copy
    char name[400];
    char full_name[400];       // internet volumes: the full name from the project description
    char path_name[400];       // internet volumes: the "/"-joined folder names (at most 399 characters)
    int32_t dup_number;        // 0 for the first volume of a name, 1, 2, ... for later ones
    char file_base[164];       // base of the member file names of a local volume (at most 40 used)
    char old_file_name[164];   // local spec volume: member name still stored, when it differs
    char created[11];          // creation date text
    char modified[11];         // modification date text
    char has_meas[2];          // "t" when the volume has measurement or annotation blocks, else "f"
    char source_url[2048];     // address the volume's document came from
    char doc_path[1024];       // local path of its document once available; empty when none
    char spec_sha1[41];        // SHA-1 (hex) of the specification document
    uint64_t file_time;        // remote modification time of a downloaded internet document
    int64_t member_time;       // the spec PDF's archive member time; -1 unknown, 0 unmatched
    int32_t member_size;       // the spec PDF's archive member size in bytes
    int32_t page_count;        // sheets or pages as the source lists them
    int32_t sheet_capacity;    // capacity of `sheets`
    int32_t sheet_count;       // entries in `sheets` (a server volume: the server's count)
    sheet_record* sheets;      // owned; null when not loaded
    int32_t sort;              // sort number a volume sort request sends (position from 1)

    // internet project: the document tree of a project link
    int32_t volume_number;     // position in the link's volume list, from 1
    uint8_t doc_volume;        // documents the program shows; clear for external files
};

struct sheet_record {
    int32_t sheet_id;          // id within the volume; for a PDF's pages: the page number from 1
    int32_t file_id;           // server file id of the sheet image
    int32_t rotation;          // stored rotation, quarter turns 0..3
    int64_t file_size;         // internet sheets: file size in bytes from the project description; 0 none
    double width_in;           // local sheets: page width in inches, 0 when unknown
    double height_in;          // local sheets: page height in inches, 0 when unknown
    uint8_t phase_marks[12][2];  // per phase: [0] measurements or annotations, [1] measurements
    uint8_t has_marks;         // measurements or annotations in any phase
    uint8_t uploaded;          // server sheets: the server reports the file as uploaded
    uint8_t run_image;         // internet sheets: the loaded image was rendered from a PDF page
    uint8_t kdv_flag;          // internet sheets: set by the project-link loader
    uint8_t new_file;          // local sheets: image added since the last full save
    uint64_t file_time;        // remote modification time of a downloaded internet sheet file
    char description[204];     // the sheet's name as shown (at most 200 characters)
    int32_t dup_number;        // 0 for the first sheet of a name in its volume, 1, 2, ... later
    char file_name[164];       // member file name of a local sheet (at most 40 characters)
    char old_file_name[164];   // local sheets: member name still stored, when it differs
    char source_url[2048];     // where the file came from; key of prefetch and cache look-ups
    char sha1[41];             // SHA-1 (hex) of the sheet file
    char full_res_sha2[65];    // internet sheets: SHA-256 (hex) of the full-resolution image
    int64_t member_time;       // the archive member's time; -1 unknown, 0 unmatched
    int32_t member_size;       // the archive member's (or copied file's) size in bytes
    int32_t sort;              // sort number a sort request sends (position from 1)

    // internet project: the document tree of a project link
    uint8_t is_link;           // the sheet is a link to an address, not a document
};

// An internet document downloaded for its page list.
struct fetched_document {
    char url[2048];            // the document's address
    char path[1024];           // its local file
    int32_t page_count;
};
