// The PDF Password dialog: asks for the password of a protected PDF met
// while opening a document (mode 1) or importing documents into a plan
// volume (mode 2), keeps it for the rest of the run, and repeats the
// interrupted work. Handlers are KendavorFrame methods.
#pragma once

#include <memory>
#include <string>

struct import_file_entry;
struct volume_record;
class wxFrame;
class wxWindow;

// Keeps its own copy of the `count` entries and of the other values, then
// shows the dialog for the first entry's path. `volume_index`, `volume`,
// `force_mono` and `no_kdi` are handed back to the importer unchanged in
// mode 2. The caller may free its list afterwards. `keep` (may be null)
// is held until the repeated import has run or the dialog was cancelled:
// the files of an unpacked archive live as long as it; without one, a
// dialog asked for while a repeated import runs holds that import's.
void m_pdf_password_dlg(wxWindow* window, int mode, const import_file_entry* files, int count,
                        int volume_index, const volume_record* volume, bool force_mono,
                        bool no_kdi, std::shared_ptr<void> keep = nullptr);

// Mode 1: asks for the password of the document at `path` and opens it
// again with it.
void m_pdf_password_dlg(wxFrame* main_frame, const char* path);

// The longest password, in bytes of UTF-8.
const int PDF_PASSWORD_MAX_BYTES = 32;

// Whether `typed` (UTF-8) fits the converter's password: at most 32
// bytes. A longer one is refused rather than cut, which would send
// another password.
bool pdf_password__fits(const std::string& typed);
