// Turning the page list the PDF converter reports into the sheet list of a
// volume.
#pragma once

struct pdf_page_info;
struct sheet_record;

// Frees the sheet list *sheets, then, when *pages is not null, makes a new
// zero-filled list of `page_count` sheets (sheet i has sheet_id i + 1 and
// page i's title as its description), stores it and its count, and frees
// the page list, setting *pages to null. A null *pages sets *sheet_count
// to 0 and leaves *sheets null. On a failed allocation both lists are gone
// and the count is 0. The caller frees the sheet list with free().
void util_wx_pages_to_entries(int page_count, pdf_page_info** pages, int* sheet_count,
                              sheet_record** sheets);
