// Page titles from the PDF's page labels.
#include "tools/pdf2image/page_title.h"

#include "core/util_string.h"

#include <cassert>
#include <cstdio>
#include <poppler/cpp/poppler-page.h>
#include <string>

int page_title_get(const poppler::page* page, int page_number, char* title, int size)
{
    assert(size > PAGE_TITLE_MAX);
    poppler::byte_array utf8 = page->label().to_utf8();
    std::string label(utf8.begin(), utf8.end());
    for (char& c : label)
        if ((unsigned char)c < 32 || c == 127)
            c = ' ';
    // A PDF without labels gives the page number itself: nothing to tell.
    if (util_is_blank(label.c_str()) || util_all_digits(label.c_str())) {
        std::snprintf(title, size, "Page %d", page_number);
        return 1;
    }
    int keep = util_utf8_prefix_length(label.c_str(), PAGE_TITLE_MAX);
    label.resize(keep);
    util_strncpy(title, label.c_str(), size);
    return 0;
}
