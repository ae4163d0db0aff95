// The project XML of a project link: the link's description and, through
// the document tree, its volumes and sheets.
#pragma once

struct frame_info;
struct session_info;

// Largest reply that is parsed, bytes, and deepest element nesting: the
// toolkit builds and frees the whole tree recursively.
enum { KDV_XML_MAX_BYTES = 32 * 1024 * 1024, KDV_XML_MAX_DEPTH = 64 };

// Reads the project XML `reply` (`length` bytes, NUL-terminated, or null)
// fetched from `url` with HTTP status `status` into the link description of
// `session` and appends its documents to session->kdv_volumes. The reply is
// freed with free() on every path. A 404 fails silently; a reply beginning
// with "error" (any case) is shown to the user (parent: frame->window); a
// reply that is not XML, too large or too deeply nested is traced whole
// and reported. True when the reply parsed and its root is "project" in
// any letter case. *top_name_length (set to 0 by the caller) gets the byte
// length of a top-level folder's name.
bool load_kdv_url(session_info* session, frame_info* frame, const char* url, char* reply,
                  int length, int status, int* top_name_length);

// True when the elements of `text` (`length` bytes) nest at most
// `max_depth` deep (comments, CDATA sections, processing instructions, the
// document type and quoted attribute values are skipped).
bool kdv_xml_depth_within(const char* text, int length, int max_depth);
