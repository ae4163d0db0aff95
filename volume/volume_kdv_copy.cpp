// Choosing an internet sheet's copy by zoom, and expanding multi-page PDF
// sheets into document volumes.
#include "volume/volume_kdv_copy.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/records/view.h"
#include "core/util_string.h"
#include "volume/volume_list_free.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Picks which resolution of an internet sheet to fetch, and turns volumes made of PDF sheets into
// one document volume per sheet. The zoom gives a divisor, and the divisor gives a copy, falling
// back to larger copies when a smaller one is not offered. For the expansion,
// volume_kdv__expanded_table builds a separate table from the old one, and
// volume_kdv__expand_pdf_sheets swaps it into the session, makes the wanted entry current through
// volume__set and loads its file.
bool is_pdf_name(const char* text)
{
    size_t n = strlen(text);
    // The length test must come first, or text + n - 4 would point before the start of a short
    // name.
    return n >= 4 && strcasecmp(text + n - 4, ".pdf") == 0;
}

// 1 when every sheet is a PDF, 0 when none is, -1 when they mix.
int pdf_sheets(const volume_record& volume)
{
    int pdfs = 0;
    for (int i = 0; i < volume.sheet_count; i++)
        if (is_pdf_name(volume.sheets[i].source_url) || is_pdf_name(volume.sheets[i].file_name))
            pdfs++;
    // Zero is tested before the comparison below, so a volume without sheets gives 0 and not 1.
    // Two PDFs among three sheets give -1.
    if (pdfs == 0)
        return 0;
    return pdfs == volume.sheet_count ? 1 : -1;
}

} // namespace

int volume_kdv__target_divisor(const init_view* initial)
{
    if (!initial)
        return 4;
    double z = initial->zoom;
    if (z == 0)
        return 1;
    // -1 has to be tested before the other negatives, which ask for the full copy.
    if (z == -1)
        return 4;
    if (z < 0)
        return 1;
    if (z <= 0.25)
        return 4;
    return z <= 0.5 ? 2 : 1;
}

kdv_copy volume_kdv__choose_copy(int target_div, const char* full, const char* half,
                                 const char* quarter, const char* source_url)
{
    if (target_div == 4 && quarter && quarter[0])
        return {quarter, ".25", 4};
    // The divisor returned is that of the copy found, not the one asked for: target 4 with only a
    // half copy gives ".50" and 2. Null and empty addresses both count as not offered.
    if ((target_div == 4 || target_div == 2) && half && half[0])
        return {half, ".50", 2};
    return {full && full[0] ? full : source_url, "", 1};
}

int volume_kdv__expanded_table(int count, const volume_record* volumes, int volume_index,
                               int sheet_index, volume_record** table, int* table_count,
                               int* new_index)
{
    *table = nullptr;
    *table_count = 0;
    *new_index = -1;
    // This pass sizes the table and rejects mixed volumes before anything is allocated. A spec
    // volume, one with three PDF sheets, an empty one and one with two image sheets give 1 + 3 + 0
    // + 1 = 5. The filling pass below must choose entries by the same tests.
    int total = 0;
    for (int i = 0; i < count; i++) {
        const volume_record& volume = volumes[i];
        if (volume.spec)
            total++;
        else if (volume.sheet_count > 0 && volume.sheets) {
            int kind = pdf_sheets(volume);
            if (kind < 0)
                return 0;
            total += kind ? volume.sheet_count : 1;
        }
    }
    // Zeroed memory leaves the sheets of the document entries null, which freeing the list relies
    // on. At least one entry is asked for, so that a null result means failure even when total is
    // 0.
    volume_record* out = (volume_record*)calloc(total > 0 ? total : 1, sizeof(volume_record));
    if (!out)
        return 0;
    int n = 0;
    for (int i = 0; i < count; i++) {
        const volume_record& volume = volumes[i];
        bool whole = volume.spec || (volume.sheet_count > 0 && volume.sheets &&
                                     pdf_sheets(volume) == 0);
        if (whole) {
            out[n] = volume;
            // The struct copy also copied the sheets pointer. It is cleared and replaced by an own
            // array, because the caller frees the old table with its sheets.
            out[n].sheets = nullptr;
            if (volume.sheets && volume.sheet_count > 0) {
                size_t bytes = sizeof(sheet_record) * volume.sheet_count;
                out[n].sheets = (sheet_record*)malloc(bytes);
                if (!out[n].sheets) {
                    // n has not advanced yet, so this frees the sheet arrays of the finished
                    // entries and then the table.
                    volume_aux__free_volume_list(&n, &out);
                    return 0;
                }
                memcpy(out[n].sheets, volume.sheets, bytes);
                out[n].sheet_capacity = volume.sheet_count;
            }
            if (i == volume_index)
                *new_index = n;
            // Ids follow the position in the new table, starting at 1, so ids from the old table
            // no longer apply.
            out[n].volume_id = n + 1;
            n++;
            continue;
        }
        if (!volume.sheets || volume.sheet_count <= 0)
            continue;
        for (int s = 0; s < volume.sheet_count; s++) {
            const sheet_record& sheet = volume.sheets[s];
            volume_record& doc = out[n];
            doc.valid = 1;
            doc.spec = 1;
            util_strncpy(doc.source_url, sheet.source_url, sizeof doc.source_url);
            // Volume "Plans" with sheet "A1" gives the name "Plans - A1.pdf". snprintf cuts text
            // that is too long for the field.
            snprintf(doc.name, sizeof doc.name, "%s - %s.pdf", volume.name, sheet.description);
            snprintf(doc.path_name, sizeof doc.path_name, "%s/%s.pdf", volume.path_name,
                     sheet.description);
            if (i == volume_index && s == sheet_index)
                *new_index = n;
            doc.volume_id = n + 1;
            n++;
        }
    }
    *table = out;
    *table_count = n;
    return 1;
}

int volume_kdv__expand_pdf_sheets(session_info* session, frame_info* frame, view* v, vector* vec,
                                  int volume_index, int sheet_index, int peek,
                                  const init_view* initial)
{
    volume_record* table = nullptr;
    int count = 0, index = -1;
    // The new table is built while the old one still exists, so a failure here returns with the
    // session unchanged.
    if (!volume_kdv__expanded_table(session->kdv_volume_count, session->kdv_volumes, volume_index,
                                    sheet_index, &table, &count, &index))
        return 0;
    volume_aux__free_volume_list(&session->kdv_volume_count, &session->kdv_volumes);
    session->kdv_volumes = table;
    session->kdv_volume_count = count;
    session->kdv_volume_capacity = count;
    v->sheet_id = 1;
    frame->volume_doc_path[0] = 0;
    // New ids may equal the old volume's id. With -1 here volume__set sees a different volume and
    // does the full switch.
    frame->volume_id = -1;
    session->kdv_pdf_expanded = 1;
    // The frame's table came from the old volumes. Freeing it makes volume__set fill it again from
    // the expanded ones.
    volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
    // index is -1 when the asked-for sheet became no entry. The session already holds the expanded
    // table by now and keeps it when 0 is returned.
    if (index < 0 ||
        !volume__set(session, frame, v, vec, index, 0, frame->window,
                     bridge_frame_window(frame->window)))
        return 0;
    return load_kdv_volume_file(session, frame, v, vec, index, 1, peek, &v->images, initial);
}
