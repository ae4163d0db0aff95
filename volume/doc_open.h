// Opening documents in other programs: a PDF file in the default PDF
// viewer, and "Load External": a local copy of a volume's document or of an
// internet project's sheet file, under a readable name in a private
// temporary folder, opened with the default program of its type.
//
// Documents go to the desktop's opener ("xdg-open") as one argument, never
// through a shell, and only documents of a known document type are handed
// over at all (core/platform_doc_types.h).
#pragma once

struct session_info;
struct frame_info;
class wxFrame;
class wxWindow;

// Fills a command line with a document: the first "%1" of `command` is
// replaced by `document`; without "%1", a blank and the document in double
// quotes are appended. Result in `out` (of `size` bytes, cut to fit).
void platform_fill_command(const char* command, const char* document, char* out, int size);

// The part of a handler's command line before its first '/', without
// trailing blanks; the whole line when that leaves 2 characters or fewer.
// Result in `out` (of `size` bytes).
void platform_handler_prefix(const char* command, char* out, int size);

// The file name under which a document is copied for opening: the part of
// `document_name` (a path or an address) before any '?' and '#', after the
// last '/', cleaned of the characters file names must not hold; a name that
// would be hidden or empty gets a leading "_", and the extension
// `extension` (".xlsx" or "xlsx") is appended unless the name already ends
// with it. Result in `out` (of `size` bytes).
void platform_document_file_name(const char* document_name, const char* extension, char* out,
                                 int size);

// Opens the PDF file at `path` (UTF-8) in the default PDF viewer. 1 when a
// viewer is set up (it is then started, unchecked), 0 when none is
// (nothing happens, nothing is shown). `session` gives the trace log.
int platform_run_handler(session_info* session, const char* path);

// "Load External": volume `volume_index` of the open project (of the
// internet project's list when one is open, else of `frame`'s volume
// table), sheet `sheet_index` (or -1 for the volume's own document) of an
// internet volume, with document extension `extension`. Fetches the file
// when needed, copies it to a private temporary folder and opens the copy
// in the default program of its type. A copy of the same name that a
// program still holds open is left as it is: the new copy goes beside it
// as "name (2).ext" and so on. Shows its own messages over
// `parent`; progress goes to `main_frame`'s status bar. No result.
void platform_open_external(session_info* session, frame_info* frame, int volume_index,
                            int sheet_index, const char* extension, wxFrame* main_frame,
                            wxWindow* parent);
