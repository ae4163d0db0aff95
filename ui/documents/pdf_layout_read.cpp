// The converter's layout file, read line by line.
#include "ui/documents/pdf_layout_read.h"

#include "core/util_array.h"
#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"

#include <cstdlib>
#include <cstring>

namespace {

enum { LINE_SIZE = 510, TITLE_LINE_MAX = 206, TITLE_MAX = 200, FIRST_PAGES = 1000 };

const char PASSWORD_LINE[] = "password required or incorrect";

bool starts_with(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// After the comma at or after *at: `key` right after it, then an integer.
// Moves *at to that comma.
bool keyed_int(const char* line, const char** at, const char* key, int* value)
{
    const char* comma = strchr(*at, ',');
    if (!comma || !starts_with(comma + 1, key))
        return false;
    *at = comma + 1;
    return util_to_int(comma + 1 + strlen(key), value) == 1;
}

// The same with a decimal number.
bool keyed_number(const char* line, const char** at, const char* key, double* value)
{
    const char* comma = strchr(*at, ',');
    if (!comma || !starts_with(comma + 1, key))
        return false;
    *at = comma + 1;
    const char* number = comma + 1 + strlen(key);
    // A key with nothing after it is not a number (the reader calls an
    // empty text 0).
    if (*number == 0 || *number == ',')
        return false;
    return util_parse_number(number, value) == 1;
}

// One page's two lines into `page`.
bool read_page(FILE* file, pdf_page_info* page)
{
    char line[LINE_SIZE];
    int length = util_read_line(file, line, sizeof line);
    if (length <= 0 || length > TITLE_LINE_MAX || !starts_with(line, "Title="))
        return false;
    const char* title = line + strlen("Title=");
    int keep = util_utf8_prefix_length(title, TITLE_MAX);
    memcpy(page->title, title, (size_t)keep);
    page->title[keep] = 0;

    if (util_read_line(file, line, sizeof line) <= 0 || !starts_with(line, "DefaultTitle="))
        return false;
    int value = 0;
    if (util_to_int(line + strlen("DefaultTitle="), &value) != 1)
        return false;
    page->default_title = value != 0;
    const char* at = line;
    int dpi = 0, mono = 0, scaled = 0;
    if (!keyed_number(line, &at, "Width=", &page->width) ||
        !keyed_number(line, &at, "Height=", &page->height) ||
        !keyed_int(line, &at, "Dpi=", &dpi) || !keyed_int(line, &at, "Mono=", &mono) ||
        !keyed_int(line, &at, "Scaled=", &scaled))
        return false;
    // A page without a size or a resolution cannot be rendered or measured.
    if (!(page->width > 0) || !(page->height > 0) || dpi <= 0)
        return false;
    page->dpi = dpi;
    page->mono = mono != 0;
    page->scaled = scaled != 0;
    return true;
}

} // namespace

pdf_page_info* pdf_layout_read(FILE* file, int* page_count, int* first_oversized,
                               uint8_t* password_needed)
{
    *page_count = 0;
    char line[LINE_SIZE];
    if (!file || util_read_line(file, line, sizeof line) <= 0)
        return nullptr;
    if (strcmp(line, PASSWORD_LINE) == 0) {
        *password_needed = 1;
        return nullptr;
    }
    int n = 0;
    if (!starts_with(line, "Sheets=") || util_to_int(line + strlen("Sheets="), &n) != 1 ||
        n <= 0)
        return nullptr;
    // A damaged count must not reserve gigabytes before the lines run out:
    // the array starts at a bounded size and grows with the pages read.
    int capacity = n < FIRST_PAGES ? n : FIRST_PAGES;
    pdf_page_info* pages = static_cast<pdf_page_info*>(calloc((size_t)capacity, sizeof *pages));
    if (!pages)
        return nullptr;
    for (int i = 0; i < n; i++) {
        pdf_page_info page = {};
        if (!read_page(file, &page) || !util_array_reserve(i + 1, &pages, &capacity)) {
            free(pages);
            return nullptr;
        }
        pages[i] = page;
        if (pages[i].width * pages[i].height > PDF_OVERSIZED_AREA && *first_oversized == 0)
            *first_oversized = i + 1;
    }
    *page_count = n;
    return pages;
}
