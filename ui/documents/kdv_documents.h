// The document tree of a project link ("documents" in its project XML):
// folders, files and links become the link's volumes and sheets in
// session_info's kdv_volumes.
#pragma once

#include <string>
#include <vector>

struct session_info;

// Deepest level of the tree that is walked (0 is a child of "documents").
enum { KDV_DEPTH_MAX = 25 };

// The kind of the last entry the walk handled.
enum kdv_walk_kind { KDV_WALK_START, KDV_WALK_FOLDER, KDV_WALK_EXTERNAL_PDF, KDV_WALK_OTHER };

// The elements of the tree that the walk reads.
enum kdv_entry_kind { KDV_ENTRY_FILE, KDV_ENTRY_LINK, KDV_ENTRY_FOLDER };

// One "folder", "file" or "link" element as the reader keeps it: the
// attributes the walk reads and, for a file or link, its first text. Texts
// are byte offsets of NUL-terminated strings in kdv_entry_tree::text (0,
// the empty string, for an attribute that is absent).
struct kdv_entry {
    int kind = KDV_ENTRY_FILE;
    bool external = false;   // "Viewer" is "external" in any letter case
    int first_child = -1;    // entries only, in document order; -1 for none
    int next_sibling = -1;
    int last_child = -1;     // where the reader appends the next child
    int name = 0, created = 0, modified = 0, page_count = 0, rotation = 0, size = 0;
    int content = 0;
};

// The entries of one child of "documents" and everything below it; the
// walk needs a folder's children together for its three passes.
struct kdv_entry_tree {
    std::vector<kdv_entry> entries;
    std::string text = std::string(1, '\0');

    const char* at(int offset) const { return text.data() + offset; }
};

// Walks entry `index` of `tree` (at `depth`) into the link's volume list:
// a folder walks its children in three passes (files the program shows,
// then external files and links, then folders); a file or link appends a
// sheet, to a new volume when it is an external PDF, when the last entry
// was no plain file or link, or when it lies at another depth.
// `last_kind` and `last_depth` carry the walk's state between calls;
// `display_path` and `folder_path` are the texts of the entry's level (a
// file at a level without one makes both "Documents"); `created` and
// `modified` the enclosing folder's dates. A top-level folder sets
// *top_name_length to its name's length in bytes. Clears kdv_sizes_known
// for an entry without a size. Addresses other than https:// (or http:// to
// this machine) are not kept. Stops without a record when memory runs out.
void file_load_documents(session_info* session, int depth, int* last_kind, int* last_depth,
                         int* top_name_length, const kdv_entry_tree& tree, int index,
                         std::string& display_path, std::string& folder_path,
                         const std::string& created, const std::string& modified);

// Helpers of the walk, plain functions of the attribute texts:
// "PageCount" and "Rotation": a decimal integer after optional white space
// and nothing after it, else (or out of range) 0.
int kdv_read_count(const char* text);
// "Size": "<number> kb" x 1000, "<number> mb" x 1000000, "<digits>b", in
// bytes; 0 for any other form, a result below 1 or one out of range.
long long kdv_read_size(const char* text);
// The sheet description of an entry's name: the extension dropped, white
// space trimmed, cut to 200 bytes; "File" when nothing is left.
std::string kdv_sheet_description(const std::string& name);
