// Least stand-in of exploring a PDF through the PDF converter, until the
// document opening module lands: the page list with the pages' titles.
#pragma once

struct pdf_page_info;
class wxWindow;

// Runs the converter (`converter`: its full path) with "explore" on
// `pdf_path` at `render_dpi`, its layout file in `working_folder`, and
// reads the page list from it. Returns a new page list (caller frees; one
// record per page, its title first) with *page_count, or null (*page_count
// 0) when the converter failed or the layout file is not whole;
// *password_needed (may be null) is set when the PDF asks for a password.
// *first_big_page gets 0. The other arguments are taken for the callers'
// sake.
pdf_page_info* pdf_get_page_info(const char* converter, const char* working_folder, int flag,
                                 const char* pdf_path, int page_switches, int* page_count,
                                 int render_dpi, int* first_big_page, const char* log_path,
                                 int* password_needed, void* none, wxWindow* parent);
