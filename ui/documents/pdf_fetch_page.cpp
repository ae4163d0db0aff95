// Rendering PDF pages to image files through the converter: one page, all
// pages in one run, or page by page with a progress text.
#include "imaging/pdf_fetch_page.h"

#include "core/bridge_converter_events.h"
#include "core/bridge_status_text.h"
#include "core/report_log.h"
#include "core/util_process_figures.h"
#include "core/util_sha.h"
#include "ui/documents/pdf_converter.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/intl.h>

namespace {

// Extensions of a numbered page's image, in the order they are looked for.
const char* const NUMBERED_EXTENSIONS[] = {".jpg", ".kdi", ".tif", ".pdf"};
// Extensions of a single page's image, in the order they are looked for.
const char* const SINGLE_EXTENSIONS[] = {".jpg", ".tif", ".kdi"};

// Time allowed to one page of a run of several.
enum { SECONDS_PER_PAGE = 150 };

bool file_exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void trace_figures(const char* log_path, int line, const char* format)
{
    char text[120];
    snprintf(text, sizeof text, format, util_memory_load(), util_handle_count());
    report__log(log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// output_base + "_" + "%04d" of number.
std::string numbered(const char* base, int number)
{
    char suffix[24];
    snprintf(suffix, sizeof suffix, "_%04d", number);
    return std::string(base) + suffix;
}

void delete_candidates(const std::string& name, bool with_pdf)
{
    for (const char* extension : NUMBERED_EXTENSIONS)
        if (with_pdf || std::string(extension) != ".pdf")
            unlink((name + extension).c_str());
}

// Fills `page`'s image size and SHA-1 from the first image of `name` that
// exists; leaves it as it is when there is none.
void record_image(const std::string& name, pdf_page_info* page)
{
    for (const char* extension : NUMBERED_EXTENSIONS) {
        std::string path = name + extension;
        if (!file_exists(path))
            continue;
        long long size = util_sha1_file_hex(path.c_str(), page->image_sha1);
        page->image_size = size > 0x7fffffffLL ? 0x7fffffff : (int)size;
        return;
    }
}

// Shows `text` in field 0 of the frame's status bar and repaints it now.
void status_now(wxFrame* frame, const char* text)
{
    bridge_status_text(frame, 0, text);
    if (frame)
        frame->Update();
}

pdf2image_call extract_call(const char* converter, const char* pdf_path, int resolution,
                            int colour_mode, const char* log_path, const char* password,
                            wxWindow* parent)
{
    pdf2image_call call;
    call.log_path = log_path;
    call.trace_text = "creating pdf image, command line:";
    call.argv = {converter, "extract", pdf_path, std::to_string(resolution),
                 std::to_string(colour_mode)};
    call.password = password;
    call.events = CONVERTER_NO_EVENTS;
    call.parent = parent;
    return call;
}

} // namespace

bool pdf_fetch_page_image(const char* converter, const char* work_folder, const char* pdf_path,
                          const char* output_base, int page, int first_number, bool forced_mode,
                          int mode, int resolution, int page_count, pdf_page_info* pages,
                          wxFrame* status_window, const char* log_path, const char* password,
                          wxWindow* parent)
{
    trace_figures(log_path, __LINE__,
                  "top of pdf_fetch_page_image, starting free memory = %g, file handles = %d");
    if (page < 0 || (page == 0 && first_number < 1) || !output_base || !output_base[0] ||
        !pdf_path)
        return false;
    if (!pdf2image_check(converter, parent))
        return false;
    int colour_mode = forced_mode ? 3 : mode;
    std::string base = output_base;

    if (page > 0) {
        delete_candidates(base, false);
        pdf2image_call call =
            extract_call(converter, pdf_path, resolution, colour_mode, log_path, password, parent);
        call.argv.push_back(std::to_string(page));
        call.argv.push_back(base);
        call.scratch_output = true;
        pdf2image_run(call);
        for (const char* extension : SINGLE_EXTENSIONS)
            if (file_exists(base + extension))
                return true;
        return false;
    }

    // A stale image of an earlier run under one of these names would be
    // taken for the new page: clear every candidate first.
    for (int i = 0; i < page_count; i++)
        delete_candidates(numbered(output_base, first_number + i), true);

    if (page_count < 2 || !status_window) {
        pdf2image_call call =
            extract_call(converter, pdf_path, resolution, colour_mode, log_path, password, parent);
        call.argv[1] = "extract_all";
        call.argv.push_back(std::to_string(first_number));
        call.argv.push_back(base);
        int pages_to_time = page_count > 1 ? page_count : 1;
        if (pages_to_time > PDF2IMAGE_RUN_SECONDS / SECONDS_PER_PAGE)
            call.timeout_seconds = pages_to_time * SECONDS_PER_PAGE;
        pdf2image_run(call);
        if (pages)
            for (int i = 0; i < page_count; i++)
                record_image(numbered(output_base, first_number + i), &pages[i]);
        return true;
    }

    for (int i = 0; i < page_count; i++) {
        trace_figures(log_path, __LINE__,
                      "top of pdf_fetch image loop, free memory = %g, file handles = %d");
        std::string name = numbered(output_base, first_number + i);
        wxString progress =
            wxString::Format(wxGetTranslation("Converting pdf page to image: %d of %d"), i + 1,
                             page_count);
        status_now(status_window, progress.utf8_str());
        pdf2image_call call =
            extract_call(converter, pdf_path, resolution, colour_mode, log_path, password, parent);
        call.events = CONVERTER_WINDOWS_OFF;
        call.argv.push_back(std::to_string(i + 1));
        call.argv.push_back(name);
        if (pdf2image_run(call) != PDF2IMAGE_EXIT_OK)
            break;
        if (pages)
            record_image(name, &pages[i]);
    }
    status_now(status_window, "");
    return true;
}
