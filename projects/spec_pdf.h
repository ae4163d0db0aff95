// Adding a PDF to the open project: kept whole as a specification volume
// when small and of letter-like pages, else handed to the plan-volume
// importer; and the page-size class of a PDF.
#pragma once

struct new_document_list;
struct session_info;
class wxFrame;
class wxWindow;

// Page-size classes of volume_aux__classify_pdf_pages: 6 letter pages only
// (or none), 5 letter and tabloid with at least half letter, 4 letter and
// tabloid with fewer, 3 tabloid only, 2 large with some letter, 1 large and
// tabloid, 0 large only; -1 when the file cannot be explored.
//
// Letter: shorter side <= 10 in and longer <= 15 in; tabloid: <= 13 and
// <= 19 and not letter; large: the rest. *page_count gets the pages;
// `reason` (of `reason_size` bytes) tells why a file gives -1.
int volume_aux__classify_pdf_pages(const char* path, int* page_count, const char* converter,
                                   const char* work_folder, int flag, char* reason, int reason_size,
                                   const char* log_path, wxWindow* parent);

// Adds the PDF at `path` named `name`: a file of at most `spec_max_mb` MiB
// whose class reaches `spec_min_class` becomes a specification volume (a
// server project registers and uploads it; a local project keeps it in
// `pending` until volume_aux__flush_new_files); any other PDF becomes a new
// plan volume through the importer. A file that cannot be explored shows
// "Can not process file:" with the reason. 1 on success.
int volume_aux__add_spec_pdf(session_info* session, const char* name, const char* source_url,
                             const char* path, new_document_list* pending, wxFrame* frame,
                             wxWindow* parent);

// Adds the pending documents to the open local project as specification
// volumes and frees the list. 1 when added (or none were pending).
int volume_aux__flush_new_files(session_info* session, new_document_list* pending);
