// Sheets of a volume made from the pages of its PDF document.
#include "core/util_pages_to_entries.h"

#include "core/util_string.h"
#include "core/records/pdf_page_info.h"
#include "core/records/volume_records.h"

#include <cassert>
#include <cstdlib>

// Replaces a sheet list with one built from page titles and takes over the page array, which is
// freed last because the titles are copied out of it; *sheets must be null or come from the malloc
// family.
void util_wx_pages_to_entries(int page_count, pdf_page_info** pages, int* sheet_count,
                              sheet_record** sheets)
{
    assert(pages && sheet_count && sheets);
    free(*sheets);
    *sheets = nullptr;
    if (!*pages) {
        *sheet_count = 0;
        return;
    }
    // A negative count becomes 0 here, before the cast to size_t could make it huge.
    int count = page_count > 0 ? page_count : 0;
    *sheet_count = 0;
    if (count > 0) {
        sheet_record* list = (sheet_record*)calloc((size_t)count, sizeof(sheet_record));
        if (list) {
            for (int i = 0; i < count; i++) {
                list[i].sheet_id = i + 1;
                util_strncpy(list[i].description, (*pages)[i].title, sizeof list[i].description);
            }
            *sheets = list;
            *sheet_count = count;
        }
    }
    free(*pages);
    *pages = nullptr;
}
