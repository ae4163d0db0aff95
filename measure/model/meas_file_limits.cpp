// Bringing the store's texts within the measurement file's limits.
#include "measure/model/meas_file_limits.h"

#include "core/util_string.h"

// Texts are shortened and rewritten in place; the record functions pair fields with limits and
// leave the work to two shared ones. One-line texts are cut and then lose their line breaks, while
// annotation texts keep theirs and are measured by their escaped length. Both skip a null text.
void meas_limits__fit_line(char* text, int max_bytes)
{
    if (!text)
        return;
    text[util_utf8_prefix_length(text, max_bytes)] = 0;
    // Each break becomes one blank, so the length just cut to still holds; CR LF gives two blanks.
    for (char* c = text; *c; c++)
        if (*c == '\n' || *c == '\r')
            *c = ' ';
}

void meas_limits__fit_annot_text(char* text)
{
    if (!text)
        return;
    // Counted apart from out because a line feed takes one byte here but two when written: at
    // 1,999 it would make 2,001, so the text ends before it.
    int written = 0; // bytes of the escaped form so far
    char* out = text;
    for (const char* c = text; *c; c++) {
        char ch = *c;
        if (ch == '\r') {
            if (c[1] == '\n')
                continue; // the line feed that follows stands for both
            ch = '\n';
        }
        int need = ch == '\n' ? 2 : 1;
        if (written + need > MEAS_LIMIT_ANNOT_TEXT) {
            // Cut inside a character: drop the part of it already kept.
            if (((unsigned char)ch & 0xC0) == 0x80) {
                // With 1,998 bytes counted, a three-byte character overflows on its third byte;
                // the loop drops the second and the test after it the first, leaving 1,998.
                while (out > text && ((unsigned char)out[-1] & 0xC0) == 0x80)
                    out--;
                if (out > text)
                    out--;
            }
            break;
        }
        written += need;
        *out++ = ch;
    }
    *out = 0;
}

void meas_limits__fit_group(measure_group* g)
{
    meas_limits__fit_line(g->location, MEAS_LIMIT_LOCATION);
    meas_limits__fit_line(g->work_type, MEAS_LIMIT_WORK_TYPE);
    meas_limits__fit_line(g->units, MEAS_LIMIT_GROUP_UNITS);
    meas_limits__fit_line(g->line_width_var, MEAS_LIMIT_VARIABLE);
    meas_limits__fit_line(g->values, MEAS_LIMIT_VALUES);
}

void meas_limits__fit_item(measure_item* it)
{
    meas_limits__fit_line(it->raw_what, MEAS_LIMIT_RAW_WHAT);
    meas_limits__fit_line(it->raw_units, MEAS_LIMIT_ITEM_UNITS);
    meas_limits__fit_line(it->mult_var_1, MEAS_LIMIT_VARIABLE);
    meas_limits__fit_line(it->mult_var_2, MEAS_LIMIT_VARIABLE);
    meas_limits__fit_line(it->divisor_var_1, MEAS_LIMIT_VARIABLE);
    meas_limits__fit_line(it->divisor_var_2, MEAS_LIMIT_VARIABLE);
    meas_limits__fit_line(it->addend_var, MEAS_LIMIT_VARIABLE);
    meas_limits__fit_line(it->item_num, MEAS_LIMIT_ITEM_NUM);
    meas_limits__fit_line(it->description, MEAS_LIMIT_DESCRIPTION);
    meas_limits__fit_line(it->var_desc, MEAS_LIMIT_VAR_DESC);
    meas_limits__fit_line(it->units, MEAS_LIMIT_ITEM_UNITS);
    // This limit comes from the field's own size, less the closing zero byte.
    meas_limits__fit_line(it->quantity, VS_QUANTITY_SIZE - 1);
    meas_limits__fit_line(it->values, MEAS_LIMIT_VALUES);
}

void meas_limits__fit_generic(generic_desc* g)
{
    meas_limits__fit_line(g->item_num, MEAS_LIMIT_ITEM_NUM);
    meas_limits__fit_line(g->desc, MEAS_LIMIT_DESCRIPTION);
}

void meas_limits__fit_annot(saved_annot* a)
{
    meas_limits__fit_line(a->title, MEAS_LIMIT_ANNOT_TITLE);
    meas_limits__fit_annot_text(a->text);
    meas_limits__fit_line(a->ref_url_desc, MEAS_LIMIT_URL_DESC);
    // A null ref_urls ends the loop at once, whatever the count says.
    for (int i = 0; a->ref_urls && i < a->ref_url_count; i++) {
        meas_limits__fit_line(a->ref_urls[i].url, MEAS_LIMIT_URL);
        meas_limits__fit_line(a->ref_urls[i].desc, MEAS_LIMIT_URL_DESC);
    }
}
