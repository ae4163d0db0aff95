// The project list: the project kinds and their predicates, building the
// merged list (local, old-format local, then the account's server
// projects), its sort comparison, the project-status look-ups, matching an
// internet project to its server project, and closing the current and the
// internet project.
#pragma once

#include "core/records/project_record.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

// Kinds 1 to 4: stores with volumes and measurement files.
bool projects_aux__is_project_kind(uint32_t kind);
// Kinds 5 and 6.
bool projects_aux__is_external_kind(uint32_t kind);
// Kinds 2 to 4.
bool projects_aux__is_local_kind(uint32_t kind);

// Rebuilds session->project_list: the local and file-server projects, the
// old-format local projects, then the server's list. 1 when the list was
// built (also when the server did not answer: the local records stay, and
// outside basic mode the user is told); 0 when the reply does not begin
// with archived_count and count (local records kept) or a project entry is
// broken (the whole list emptied).
int projects_aux__fetch_list(session_info* session, wxWindow* parent);

// Frees session->project_list and sets project_count to 0.
void projects_aux__free_list(session_info* session);

// The sort comparison for a general sort of the list, in the mode of a's
// sort_mode: negative puts a first. A strict weak order in every mode.
int projects_aux__compare(const project_record* a, const project_record* b);

// The bid-date stage of the comparison: -1, 0 or 1.
int projects_aux__compare_bid(const project_record* a, const project_record* b);

// Sorts the list in place with projects_aux__compare (every record carries
// the mode to sort by in sort_mode).
void projects_aux__sort(project_record* list, int count);

// The n-th (from 0) status name of a project-status-list reply into `out`
// (of `out_size` bytes), its escapes ("&amp;", "&lt;", ...) undone. 1 when
// found, else 0.
int projects_aux__status_text(const char* reply, int reply_length, int n, char* out, int out_size);

// The position of the status name `text` (exact, against the names with
// their escapes undone) in a project-status-list reply; 0 for an
// empty text, a reply not beginning with count or a count of 0 or less;
// -1 without a reply, when not found or when a tag is not project_status.
int projects_aux__status_index(const char* reply, int reply_length, const char* text);

// Clears the per-project choices (the Auto-Type options that are not
// stored preferences, review, scope and tour viewer codes and flags,
// keep-alive failures) when a document or a project is opened.
void projects_aux__reset_project_flags(session_info* session);

// Empties the link description that a project XML fills: the preview and
// no-measure flags, the sizes-known flag, the minimum version, the
// document to load first with its page and search term, the bid texts and
// the speed-image service's addresses.
void projects_aux__clear_kdv_description(session_info* session);

// Closes the internet project: clears its state (its description with
// projects_aux__clear_kdv_description) and frees its volumes;
// with `delete_document` also deletes the link file when the program
// fetched it (kdv_link_fetched; a user's own link file stays), forgets
// its path and frees the list of documents fetched for its volumes.
void projects_aux__unload_kdv(session_info* session, int delete_document);

// Closes the current project of any kind: the internet project (document
// deleted) or the local volume list, the loaded volume, and the project
// fields of session_info and frame_info.
void projects_aux__unload(session_info* session, frame_info* frame, view* v, vector* vec);

// Rebuilds the project list and copies the first project whose publisher
// address and id equal the internet project's into kdv_server_project
// (kind 0 when none); frees the list. 1 when one was found.
int volume_aux__match_kdv_project(session_info* session, wxWindow* parent);
