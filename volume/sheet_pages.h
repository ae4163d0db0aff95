// Page lists of document volumes: an internet volume kept as one PDF
// document becomes one sheet per page, and a server specification
// volume's PDF fills the frame's page list. Both make the document local
// first and list its pages through the PDF converter's explore command.
// GUI thread only.
#pragma once

#include "core/bridge_volume_fetch.h"

#include <cstdint>

struct frame_info;
struct session_info;
class wxFrame;
class wxWindow;

// Makes the specification PDF of tmp_volumes[volume_index] local
// (volume_get__spec_pdf; *needed_download set when it was fetched now) and
// turns its pages into the frame's `pending_sheets`. 1 with the document's
// path in `path` (1024 bytes), or 0 after telling `parent` why.
int volume_sheet__load_spec_pages(session_info* session, frame_info* frame, int volume_index,
                                  uint8_t* needed_download, char* path, wxFrame* status_window,
                                  wxWindow* parent);

// Appends (address, local path, page count) to the session's list of
// downloaded internet documents. 0 when memory runs out.
int volume_sheet__add_fetched_document(session_info* session, const char* url, const char* path,
                                       int page_count);

// Frees the list of downloaded internet documents and empties it.
void volume_sheet__free_fetched_documents(session_info* session);
