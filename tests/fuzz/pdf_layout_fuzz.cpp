// Feeds arbitrary bytes to the reader of the PDF converter's layout file:
// either no pages or a consistent page list with positive sizes.
#include "ui/documents/pdf_layout_read.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    FILE* file = fmemopen(size ? bytes.data() : nullptr, size ? size : 1, "rb");
    if (!file)
        return 0;
    int count = -1, oversized = 0;
    uint8_t password = 0;
    pdf_page_info* pages = pdf_layout_read(file, &count, &oversized, &password);
    fclose(file);
    assert((pages == nullptr) == (count == 0));
    for (int i = 0; i < count; i++) {
        assert(pages[i].width > 0 && pages[i].height > 0 && pages[i].dpi > 0);
        assert(memchr(pages[i].title, 0, sizeof pages[i].title));
    }
    assert(oversized >= 0);
    free(pages);
    return 0;
}
