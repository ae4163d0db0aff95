// Choices of internet sheet loading: which copy (quarter, half, full) a
// zoom asks for, and an internet project whose sheets are multi-page PDFs
// turned into one document volume per such sheet.
#pragma once

struct frame_info;
struct init_view;
struct session_info;
struct vector;
struct view;
struct volume_record;

// The address to fetch, its cache suffix ("", ".50", ".25") and the
// reduction it gives (1, 2, 4).
struct kdv_copy {
    const char* url;
    const char* suffix;
    int divisor;
};

// The reduction the initial view's zoom asks for: none 4; 0 gives 1; up to
// 0.25 gives 4; up to 0.5 gives 2; above 1; -1 gives 4, other negatives 1.
int volume_kdv__target_divisor(const init_view* initial);

// The copy to load for `target_div`: the quarter copy for 4 when offered,
// the half copy for 4 or 2 when offered, else the full-resolution address
// when known, else `source_url`.
kdv_copy volume_kdv__choose_copy(int target_div, const char* full, const char* half,
                                 const char* quarter, const char* source_url);

// Builds the volume table in which every volume whose sheets are all PDFs
// ("pdf" extension, any case) becomes one document volume per sheet; spec
// volumes and volumes of other sheets are copied whole (sheets included);
// empty volumes are left out; ids run 1, 2, 3 ... `*new_index` gets the
// entry that sheet `sheet_index` of volume `volume_index` became (-1 when
// none). 1 with the new table (the old one untouched), 0 when a volume
// mixes PDF and other sheets or memory ran out.
int volume_kdv__expanded_table(int count, const volume_record* volumes, int volume_index,
                               int sheet_index, volume_record** table, int* table_count,
                               int* new_index);

// Replaces the internet project's volumes by their expanded table, makes
// the volume of the asked-for sheet current and loads its document at page
// 1. 1 loaded; 0 when a volume mixes PDF and other sheets (nothing
// changed) or the load failed.
int volume_kdv__expand_pdf_sheets(session_info* session, frame_info* frame, view* v, vector* vec,
                                  int volume_index, int sheet_index, int peek,
                                  const init_view* initial);
