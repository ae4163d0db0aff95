// Least stand-in of exploring a PDF (see pdf_page_info_pending.h).
#include "volume/pdf_page_info_pending.h"

#include "core/records/pdf_page_info.h"
#include "core/report_log.h"
#include "core/util_line_reader.h"
#include "core/util_string.h"
#include "imaging/pdf_fetch_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A page count above this is not believed (the list is allocated from it).
const int MAX_PAGES = 100000;

// Reads the layout file: "Sheets=N", then per page a "Title=" line and a
// size line. The list, or null when the file is not whole.
pdf_page_info* read_layout(const char* path, int* count, int* password_needed)
{
    FILE* file = fopen(path, "r");
    if (!file)
        return nullptr;
    char line[1100];
    pdf_page_info* pages = nullptr;
    int n = 0;
    // Only a first line that was read but lacks "Sheets=" sets the password flag. An empty layout
    // file also gives no list, but leaves the flag at 0.
    if (util_read_line(file, line, sizeof line) > 0) {
        if (strncmp(line, "Sheets=", 7) == 0) {
            n = atoi(line + 7);
            // A count that is zero, negative, not a number (atoi gives 0) or above the limit
            // leaves the list null, which skips the page loop.
            if (n > 0 && n <= MAX_PAGES)
                pages = (pdf_page_info*)calloc((size_t)n, sizeof(pdf_page_info));
        } else if (password_needed) {
            *password_needed = 1;
        }
    }
    for (int i = 0; pages && i < n; i++) {
        bool whole = util_read_line(file, line, sizeof line) > 0 && strncmp(line, "Title=", 6) == 0;
        if (whole)
            util_strncpy(pages[i].title, line + 6, sizeof pages[i].title);
        // The size line is read only to move past it and to prove the page is complete. Clearing
        // the pointer after the free also ends the loop, so a file that stops after page 2 of 3
        // gives no list at all.
        if (!whole || util_read_line(file, line, sizeof line) <= 0) {
            free(pages);
            pages = nullptr;
        }
    }
    fclose(file);
    if (pages)
        *count = n;
    return pages;
}

} // namespace

pdf_page_info* pdf_get_page_info(const char* converter, const char* working_folder, int,
                                 const char* pdf_path, int, int* page_count, int render_dpi,
                                 int* first_big_page, const char* log_path, int* password_needed,
                                 void*, wxWindow*)
{
    *page_count = 0;
    if (first_big_page)
        *first_big_page = 0;
    if (password_needed)
        *password_needed = 0;
    if (!converter || !working_folder || !pdf_path)
        return nullptr;
    // mkstemp replaces the X characters in this string, so the same string later names the file
    // for the converter, the reader and unlink.
    std::string layout = std::string(working_folder) + "/layout_XXXXXX";
    int fd = mkstemp(&layout[0]);
    if (fd < 0)
        return nullptr;
    close(fd);
    // A resolution of zero or less becomes 200. The string must outlive the converter run, since
    // argv only points into it.
    std::string dpi = std::to_string(render_dpi > 0 ? render_dpi : 200);
    const char* argv[] = {converter, "explore", pdf_path, dpi.c_str(), "0", layout.c_str(),
                          nullptr};
    report__log(log_path, __FILE__, __LINE__, REPORT_TRACE, "pdf_get_page_info, explore", pdf_path);
    int status = pdf_run_converter(argv, nullptr, PDF_PAGE_TIMEOUT_SECONDS);
    pdf_page_info* pages = read_layout(layout.c_str(), page_count, password_needed);
    unlink(layout.c_str());
    // A list that parsed whole is still dropped when the converter reports failure, and the count
    // goes back to 0 with it. The password flag keeps what the reader set.
    if (status != 0 && pages) {
        free(pages);
        pages = nullptr;
        *page_count = 0;
    }
    return pages;
}
