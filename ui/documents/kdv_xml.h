// The project XML of a project link: the link's description and, through
// the document tree, its volumes and sheets.
#pragma once

struct frame_info;
struct session_info;

// Largest reply that is parsed, bytes, and deepest element nesting; a reply
// beyond either is refused as malformed.
enum { KDV_XML_MAX_BYTES = 32 * 1024 * 1024, KDV_XML_MAX_DEPTH = 64 };

// Reads the project XML `reply` (`length` bytes, NUL-terminated, or null)
// fetched from `url` with HTTP status `status` into the link description of
// `session` and appends its documents to session->kdv_volumes. The reply is
// read as it is parsed, without a tree of the whole document, and freed
// with free() on every path. A 404 fails silently; a reply beginning with
// "error" (any case) is shown to the user (parent: frame->window); a reply
// that is not XML, too large or too deeply nested is traced whole and
// reported, and leaves the session as it was. True when the reply parsed
// and its root is "project" in any letter case. *top_name_length (set to 0
// by the caller) gets the byte length of a top-level folder's name.
bool load_kdv_url(session_info* session, frame_info* frame, const char* url, char* reply,
                  int length, int status, int* top_name_length);

