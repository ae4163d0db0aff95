// The page list, splitting and text extraction: one converter run each.
#include "ui/documents/pdf_read.h"

#include "core/bridge_converter_events.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_process_figures.h"
#include "ui/documents/pdf_converter.h"
#include "ui/documents/pdf_layout_read.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Each operation checks for the converter, fills a pdf2image_call, makes one run and judges what
// came of it. The page list and the text extraction get their result through a file of fixed name
// in the work folder: the old file is deleted before the run, so a file found afterwards is this
// run's, and the exit code is not consulted. Splitting reads nothing back and goes by the exit
// code alone. Arrays and texts handed out are the caller's to free with free().
const char* const PDF_LAYOUT_FILE = "pdf2image_layout.txt";
const char* const PDF_WORDS_FILE = "pdf.txt";

namespace {

// The smallest words file that can hold a page.
enum { WORDS_MIN_BYTES = 10 };

void trace(const char* log_path, int line, const char* message)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, message, nullptr);
}

// The figures logged at the top of the long operations, cut to 120 bytes.
void trace_figures(const char* log_path, int line, const char* format)
{
    char text[120];
    snprintf(text, sizeof text, format, util_memory_load(), util_handle_count());
    trace(log_path, line, text);
}

// No separator is put between the parts, so the folder must already end in a slash: "/tmp/w/"
// gives "/tmp/w/pdf.txt". A null folder gives the bare name, which is relative to the current
// directory.
std::string folder_file(const char* folder, const char* name)
{
    return std::string(folder ? folder : "") + name;
}

} // namespace

pdf_page_info* pdf_get_page_info(const char* converter, const char* work_folder, bool responsive,
                                 const char* pdf_path, bool forced_mode, uint8_t mode,
                                 int* page_count, int resolution, int* first_oversized,
                                 const char* log_path, uint8_t* password_needed,
                                 const char* password, wxWindow* parent, std::string* reason)
{
    trace(log_path, __LINE__, "pdf_get_page_info");
    if (reason)
        reason->clear();
    *first_oversized = 0;
    *password_needed = 0;
    trace_figures(log_path, __LINE__,
                  "top of pdf_get_page_info, free memory = %g, file handles = %d");
    *page_count = 0;
    int colour_mode = forced_mode ? 3 : mode;
    if (!pdf2image_check(converter, parent))
        return nullptr;
    std::string layout = folder_file(work_folder, PDF_LAYOUT_FILE);
    // Without this, a run that fails before writing would leave an earlier PDF's layout to be read
    // as this one's.
    unlink(layout.c_str());

    pdf2image_call call;
    call.log_path = log_path;
    call.trace_text = "reading pdf, command line:";
    call.argv = {converter, "explore", pdf_path ? pdf_path : "", std::to_string(resolution),
                 std::to_string(colour_mode), layout};
    call.password = password;
    call.events = responsive ? CONVERTER_RESPONSIVE : CONVERTER_NO_EVENTS;
    call.parent = parent;
    call.scratch_output = true;  // read here at once, deleted before the next run
    call.reason = reason;
    // The return value is not used: a locked PDF is recognised by the first line of the layout
    // file, so the file is looked for however the run ended.
    pdf2image_run(call);

    FILE* file = fopen(layout.c_str(), "rb");
    if (!file)
        return nullptr;
    pdf_page_info* pages = pdf_layout_read(file, page_count, first_oversized, password_needed);
    fclose(file);
    return pages;
}

bool pdf_split_page(const char* converter, const char* work_folder, const char* pdf_path,
                    const char* output_pdf, int page, const char* log_path, const char* password,
                    wxWindow* parent)
{
    if (page < 1)
        return false;
    if (!pdf2image_check(converter, parent))
        return false;
    pdf2image_call call;
    call.log_path = log_path;
    call.trace_text = "separating pdf page, command line:";
    call.argv = {converter, "split", pdf_path ? pdf_path : "", std::to_string(page), "1",
                 output_pdf ? output_pdf : ""};
    call.password = password;
    call.events = CONVERTER_WINDOWS_OFF;
    call.parent = parent;
    return pdf2image_run(call) == PDF2IMAGE_EXIT_OK;
}

char* pdf_extract_text(const char* converter, const char* work_folder, const char* pdf_path,
                       int resolution, int32_t* text_length, const char* log_path,
                       const char* password, wxWindow* parent)
{
    *text_length = 0;
    if (!pdf2image_check(converter, parent))
        return nullptr;
    std::string words = folder_file(work_folder, PDF_WORDS_FILE);
    unlink(words.c_str());
    pdf2image_call call;
    call.log_path = log_path;
    call.trace_text = "extracting pdf text, command line:";
    call.argv = {converter, "extract_text", pdf_path ? pdf_path : "", std::to_string(resolution),
                 words};
    call.password = password;
    call.events = CONVERTER_NO_EVENTS;
    call.parent = parent;
    pdf2image_run(call);

    long long size = util_file_size(words.c_str());
    // The length is a 32-bit figure: a larger file is no words file.
    if (size < WORDS_MIN_BYTES || size > 0x7ffffffeLL)
        return nullptr;
    FILE* file = fopen(words.c_str(), "rb");
    if (!file)
        return nullptr;
    // The extra byte holds the closing NUL. The upper limit of 0x7ffffffe checked above keeps even
    // size + 1 within a signed 32-bit figure.
    char* text = static_cast<char*>(malloc((size_t)size + 1));
    // A failed allocation and a short read share this branch, since free() accepts null.
    if (!text || fread(text, 1, (size_t)size, file) != (size_t)size) {
        free(text);
        fclose(file);
        return nullptr;
    }
    fclose(file);
    text[size] = 0;
    // Not a page line first, or the password line: no text.
    if (text[0] != 'p' || text[1] == 'a') {
        // "password required..." has 'p' and then 'a', so the second test sends it here, as it
        // would any text starting with "pa". Both bytes exist because at least 10 were read.
        free(text);
        return nullptr;
    }
    trace(log_path, __LINE__, "pdf_extract_text, words read");
    *text_length = (int32_t)size;
    return text;
}
