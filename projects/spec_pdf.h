// Adding a PDF to the open project: kept whole as a specification volume
// when small and of letter-like pages, else handed to the plan-volume
// importer; and the page-size class of a PDF.
#pragma once

#include "ui/documents/bridge_import_store.h"

struct new_document_list;
struct session_info;
class wxFrame;
class wxWindow;

// volume_aux__classify_pdf_pages (the page-size level of a PDF) is
// declared with the import's bridges (ui/documents/bridge_import_store.h).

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
