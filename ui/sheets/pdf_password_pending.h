// Least stand-in of the PDF Password dialog's plan-import mode, which the
// import hands the rest of its list to when a PDF asks for a password. It
// records its call (app/pending_calls.h) and does nothing else; the module
// that builds the dialog replaces it.
#pragma once

struct import_file_entry;
struct volume_record;
class wxWindow;

// Keeps its own copy of the `count` entries (and of the other values) and
// shows the PDF Password dialog in `mode` (2: plan import); the caller may
// free its list afterwards.
void m_pdf_password_dlg(wxWindow* window, int mode, const import_file_entry* files, int count,
                        int volume_index, const volume_record* volume, bool force_mono,
                        bool no_kdi);
