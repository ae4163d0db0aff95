// Turning one document picked for a plan volume into sheet files: a PDF
// into one sheet file per page (split off, or rendered by the PDF
// converter), an image file into one sheet file (copied, converted,
// dithered or kept in colour), and, in the two PDF plan formats, each sheet
// image wrapped into a one-page PDF. GUI thread only; every failure is told
// to the user in a message box before the call returns false.
#pragma once

#include "core/records/pdf_page_info.h"

#include <string>

struct session_info;
class wxString;
class wxWindow;

// The file name of sheet `number` of an import: `base_name`, "_", the
// number in at least four digits, then `extension` (with its dot, or "").
std::string import_sheet_file_name(const char* base_name, int number, const char* extension);

// What one import_file call is given and hands back.
struct import_file_call {
    const char* source_folder = "";  // the document's folder, with a trailing separator
    const char* source_name = "";    // its file name with extension
    bool force_mono = false;         // every sheet black and white
    bool no_kdi = false;             // make no KDI sheet files
    bool dpi_300_max = false;        // the import resolution setting is "300 dpi max"
    const char* dest_folder = "";    // receives the sheet files, trailing separator
    const char* base_name = "";      // first part of every sheet file name
    bool quiet = false;              // the explore run keeps the GUI handling events
    bool several_files = false;      // the import holds more than one file
    wxWindow* parent = nullptr;      // the main frame: progress in its status bar, parent of messages

    // in and out
    int sheet_number = 1;            // the next sheet file's number; a PDF advances it per page
    bool photo_kept = false;         // a colour photo stayed in colour under force_mono; never cleared here
    bool scaled_warned = false;      // the "scaled down" notice was shown; never cleared here

    // out
    char out_name[164] = "";         // an image file's stored sheet file (name only)
    pdf_page_info* pages = nullptr;  // a PDF's pages (the caller frees it with free())
    int page_count = 0;
    bool password_needed = false;    // the PDF asks for a password not given or not accepted
    int exif_turned = 0;             // 1 when a JPEG copied unchanged had a turning orientation
};

// Stores the document as sheet files. True when it was stored, and also
// when only password_needed was set; false after a failure (told to the
// user). `pages` belongs to the caller whenever it is not null, also after a
// failure that left it in place.
bool import_file(session_info* session, import_file_call* call);

// The sheet name of page `index` (from 0) of a PDF of `page_count` pages:
// the converter's title, or the file stem for a single page, "Page 1, " and
// the stem for the first page, "Page N" for a later untitled page; plain
// punctuation, a leading "- " removed once, at most 200 characters.
wxString volume_import_name_pages(int page_count, int index, const pdf_page_info* page,
                                  bool several_files, const char* source_name);

// Wraps the sheet image `image_path` (any sheet format) into a one-page
// PDF titled `title` at the same path with ".pdf", whose path goes to
// `pdf_path` (1,024 bytes), and deletes the image. Progress "Converting
// image to PDF, %d of %d" (`index` of `count`), or for `index` -1 the
// status text so far and " - Converting to PDF". True when written.
bool volume_import_images_to_pdf(session_info* session, const char* image_path, const char* title,
                                 int index, int count, char* pdf_path, wxWindow* parent);
