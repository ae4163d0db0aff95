// The rules of the volume and sheet lists (see sheet_list_rules.h).
#include "ui/sheets/sheet_list_rules.h"

#include "app/app_names.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"

#include <cstdio>

namespace {

// Turns sheet and volume records into the rows, marks, titles and labels that the lists and the
// Select Sheet dialog show, as plain values. For sheet rows the name filter runs first, then the
// phase count and the peek flag choose the layout. Every entry keeps the index of its sheet in the
// source table, so a caller can get from a row back to the record. Phase numbers are checked
// against 0 to 11 before a mark or a phase name is looked up.
bool name_matches(const sheet_record& sheet, const char* filter)
{
    return !filter || !filter[0] || util_stristr(sheet.description, filter);
}

bool marked_in(const sheet_record& sheet, int phase)
{
    // An out-of-range phase counts as unmarked; otherwise a non-empty mark text is what makes the
    // sheet marked.
    return phase >= 0 && phase < 12 && sheet.phase_marks[phase][0];
}

const char* phase_name_of(const session_info* s, int phase)
{
    return phase >= 0 && phase < 12 ? s->phases[phase].name : "";
}

int phase_count_of(const session_info* s)
{
    // Clamped to 0 to 12 so that loops over the phases stay within the range the lookups accept: a
    // count of 15 gives 12, a negative one 0.
    return s->phase_count < 0 ? 0 : (s->phase_count > 12 ? 12 : s->phase_count);
}

} // namespace

std::vector<sheet_list_entry> sheet_list__rows(const session_info* s, const sheet_record* sheets,
                                               int count, bool unuploaded_applies,
                                               const char* filter, bool with_meas_only,
                                               bool peek_layout)
{
    std::vector<sheet_list_entry> rows;
    if (!sheets)
        return rows;
    const int phases = phase_count_of(s);
    const int editing = s->working_phase;
    for (int i = 0; i < count; i++) {
        const sheet_record& sheet = sheets[i];
        if (!name_matches(sheet, filter))
            continue;
        const bool not_uploaded = unuploaded_applies && !sheet.uploaded;
        // With one phase or none a sheet gets a single row under phase 0, unshaded and without a
        // phase name. The "X" of a sheet not uploaded takes precedence over the "*".
        if (phases <= 1) {
            if (with_meas_only && !sheet.has_marks)
                continue;
            rows.push_back({i, 0, not_uploaded ? "X" : (marked_in(sheet, 0) ? "*" : ""), false,
                            sheet.description, ""});
            continue;
        }
        // Shading follows the sheet's index, not the row number, so all rows of one sheet share a
        // shade. A filtered list can therefore show neighbours of the same shade.
        const bool shaded = (i % 2) == 1;
        bool any_marked = false;
        for (int j = 0; j < phases; j++)
            any_marked = any_marked || marked_in(sheet, j);
        if (peek_layout) {
            for (int j = 0; j < phases; j++)
                if (marked_in(sheet, j))
                    rows.push_back({i, j, not_uploaded ? "X" : "*", shaded, sheet.description,
                                    phase_name_of(s, j)});
            // Phase -1 tells the readers of the row that it stands for the sheet as a whole.
            if (!any_marked && !with_meas_only)
                rows.push_back({i, -1, not_uploaded ? "X" : "", shaded, sheet.description, ""});
            continue;
        }
        long editing_row = -1;
        for (int j = 0; j < phases; j++) {
            const bool marked = marked_in(sheet, j);
            // Another phase needs marks to get a row; the editing phase gets one regardless,
            // unless only marked sheets are wanted. With three phases, phase 1 being edited and
            // marks only in phase 2, phase 0 is skipped and rows for phases 1 and 2 remain.
            if (j != editing ? !marked : (with_meas_only && !marked))
                continue;
            // Taken before the push, so the size is the index that the new row is about to get.
            if (j == editing && !marked)
                editing_row = (long)rows.size();
            rows.push_back({i, j, not_uploaded ? "X" : (marked ? "*" : ""), shaded,
                            sheet.description, marked ? phase_name_of(s, j) : ""});
        }
        // An unmarked editing row names its phase when another phase of
        // the sheet has marks, so the two rows tell apart.
        if (editing_row >= 0 && any_marked)
            rows[editing_row].phase_name = phase_name_of(s, editing);
    }
    return rows;
}

std::vector<sheet_list_entry> sheet_list__plain_rows(const sheet_record* sheets, int count,
                                                     const char* filter)
{
    std::vector<sheet_list_entry> rows;
    // A null table gives an empty list whatever the count says.
    for (int i = 0; sheets && i < count; i++)
        if (name_matches(sheets[i], filter))
            rows.push_back({i, -1, "", false, sheets[i].description, ""});
    return rows;
}

std::string sheet_list__count_text(int rows, int total)
{
    char text[64];
    // Rows are compared with sheets, and several phases can give more rows than sheets: 12 rows of
    // 10 sheets read "  (10)".
    if (rows < total)
        snprintf(text, sizeof text, " - Showing %d of %d", rows, total);
    else
        snprintf(text, sizeof text, "  (%d)", total);
    return text;
}

std::string sheet_list__cut_utf8(const std::string& text, size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    // The text is longer than the limit here, so this index is readable. For "aé", the bytes 61 C3
    // A9, and a limit of 2, the cut lands on A9, steps back to C3 and leaves "a".
    size_t end = max_bytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && ((unsigned char)text[end] & 0xC0) == 0x80)
        end--;
    return text.substr(0, end);
}

std::string volume_list__mark(const volume_record& volume)
{
    // The two marks add up: a PDF document with measurements shows "*p".
    std::string mark = volume.has_meas[0] == 't' ? "*" : "";
    if (volume.spec)
        mark += "p";
    return mark;
}

bool volume_list__is_documents(const session_info* s, const volume_record& volume)
{
    return s->kdv_loaded > 0 ? volume.doc_volume != 0 : true;
}

bool select_sheet__volume_flags(const session_info* s, const frame_info* f, int index,
                                bool* document, bool* external)
{
    // Cleared before any return, so a caller can read both flags even when the index names no
    // volume.
    if (document)
        *document = false;
    if (external)
        *external = false;
    if (index < 0)
        return false;
    const int kind = s->project_kind;
    if (kind >= 1 && kind <= 4) {
        // For these kinds only a document volume is locked, and the external flag stays false.
        if (!f->tmp_volumes || index >= f->tmp_volume_ct || !f->tmp_volumes[index].spec)
            return false;
        if (document)
            *document = true;
        return true;
    }
    if (s->kdv_loaded > 0) {
        // An index outside the link's volumes names no volume: nothing is set.
        if (s->kdv_volumes && index < s->kdv_volume_count) {
            const volume_record& v = s->kdv_volumes[index];
            if (document)
                *document = v.spec != 0;
            if (external)
                *external = v.doc_volume == 0;
        }
        // With a link loaded, every index from 0 up is reported as locked, also one beyond the
        // volume table.
        return true;
    }
    return false;
}

std::string select_sheet__title(const session_info* s, bool volume_pdf)
{
    const std::string word = document_description_name(s->document_description);
    switch (s->project_kind) {
    case 1:
        return "Select Sheet - Kendavor Server " + word;
    case 2:
        return word;
    case 3:
        return "Select Sheet - Kendavor Local " + word;
    case 4:
        return "Select Sheet - Kendavor File Server " + word;
    case 5:
        return "Select Sheet - Internet " + word + (s->kdv_limited ? ": Preview Mode" : "");
    case 6:
        return volume_pdf ? "Select Sheet - PDF Document" : "Select Sheet - Image File";
    default:
        return "";
    }
}

std::string select_sheet__project_info(const char* name, const char* note)
{
    std::string text = name ? name : "";
    if (note && note[0])
        text += std::string("  -  ") + note;
    std::string doubled;
    // Runs over the joined text, so an "&" in the note is doubled as well as one in the name.
    for (char c : text) {
        doubled += c;
        if (c == '&')
            doubled += '&';
    }
    return doubled;
}

bool select_sheet__phase_button_shown(const session_info* s)
{
    return s->phase_count > 0 && !s->basic_mode && s->user_id >= 0;
}

std::string select_sheet__editing_label(const session_info* s)
{
    if (!select_sheet__phase_button_shown(s))
        return "";
    // A working phase outside 0 to 11 has no name and leaves just the "Editing: " prefix.
    return std::string("Editing: ") + phase_name_of(s, s->working_phase);
}
