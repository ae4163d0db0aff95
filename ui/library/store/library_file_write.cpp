// Writing the own library as a version 11 library file, and unloading the
// library from the item database and memory.
#include "ui/library/store/library_file.h"

#include "core/records/session_info.h"
#include "core/text_buffer.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "core/records/vector.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file_services.h"
#include "ui/library/store/library_limits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The lines of the file, built in memory and written in one piece.
struct library_text {
    // Borrowed: save_library creates it and must pass it to textbuf_release itself, since this
    // struct frees nothing.
    text_buffer* buffer;
    // Stays false once one line could not be added. Later lines are then skipped, so the write
    // functions need not check each call and save_library tests it once at the end.
    bool ok;

    void line(const char* text) { ok = ok && textbuf_add_line(text, buffer); }
    void key(const char* key, const char* value)
    {
        // A std::string joins the two parts, so a long value is not cut here; the limits are
        // applied to the records beforehand.
        std::string text = key;
        text += value;
        line(text.c_str());
    }
    void integer(const char* key, int value)
    {
        // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes hold
        // every value.
        char text[16];
        snprintf(text, sizeof text, "%d", value);
        this->key(key, text);
    }
    void number(const char* key, double value)
    {
        char text[400];
        this->key(key, util_format_number(value, text, sizeof text));
    }
};

// Writes one entry within the reader's limits (`e` is the writer's copy).
static void write_entry(library_text* out, measure_item* e)
{
    // Shortens the texts in place, so it has to run before the first line is written and only on a
    // copy.
    library_limits__fit_entry(e);
    out->line("entry:");
    out->integer("entry_id=", e->entry_id);
    out->key("raw_units=", e->raw_units);
    out->key("raw_desc=", e->raw_what);
    out->number("mult_1=", e->mult_1);
    out->key("mult_var_1=", e->mult_var_1);
    out->number("mult_2=", e->mult_2);
    out->key("mult_var_2=", e->mult_var_2);
    out->number("div_1=", e->divisor_1);
    out->key("div_var_1=", e->divisor_var_1);
    out->number("div_2=", e->divisor_2);
    out->key("div_var_2=", e->divisor_var_2);
    out->number("addend=", e->addend);
    out->key("addend_var=", e->addend_var);
    out->number("labor_unit=", e->labor_unit);
    out->integer("prec=", e->precision);
    out->integer("round=", e->round_up);
    out->key("tag1=", e->tag_1);
    out->key("tag2=", e->tag_2);
    out->key("tag3=", e->tag_3);
    out->key("item_num=", e->item_num);
    out->key("desc=", e->description);
    out->key("var_desc=", e->var_desc);
    out->key("units=", e->units);
    out->number("line_width=", e->line_width);
    out->key("line_width_var=", e->line_width_var);
    // An entry without a color still gets its "color=" line with nothing after it, so every entry
    // block has the same lines in the same order.
    if (e->has_color) {
        char color[48];
        snprintf(color, sizeof color, "color=%d,%d,%d", e->r, e->g, e->b);
        out->line(color);
    } else {
        out->line("color=");
    }
    out->integer("symbol_id=", e->symbol_id);
    out->line("end_entry");
}

// Returns false when the query fails or a row does not parse. The count line is already in the
// buffer by then, so the text is unusable and the caller must drop it.
static bool write_entries(library_text* out, sqlite3** db)
{
    item_db_rows rows;
    int count = library_db__select_own(db, &rows, 1);
    if (count < 0)
        return false;
    out->integer("entry_count=", count);
    // One heap entry serves all rows in turn, because a measure_item is several kilobytes.
    // write_entry may alter it, as the next row is parsed into it anew.
    measure_item* entry = (measure_item*)malloc(sizeof *entry);
    bool ok = entry != nullptr;
    for (int i = 0; ok && i < count; ++i) {
        ok = library_db__parse_entry_row(0, rows.rows[i], entry) == 1;
        if (ok)
            write_entry(out, entry);
    }
    free(entry);
    item_db__free_rows(&rows);
    return ok;
}

static void write_symbols(library_text* out, const library_saved* saved)
{
    // The count line comes before the symbols, so they are counted first. Both loops must use the
    // same test: sources 0, 3, 0 give symbol_count=2 and two blocks.
    int count = 0;
    for (int i = 0; i < saved->symbol_count; ++i)
        count += saved->symbols[i].source == 0;
    out->integer("symbol_count=", count);
    for (int i = 0; i < saved->symbol_count; ++i) {
        const symbol_def* symbol = &saved->symbols[i];
        if (symbol->source != 0)
            continue;
        out->line("symbol:");
        out->integer("symbol_id=", symbol->symbol_id);
        // Works on a local copy because the loaded library is const here. The last byte is set to
        // zero so that a name filling its whole array still ends before it is fitted.
        char name[sizeof symbol->name];
        std::memcpy(name, symbol->name, sizeof name);
        name[sizeof name - 1] = 0;
        library_limits__fit_symbol_name(name);
        out->key("symbol_name=", name);
        int areas = symbol->area_count;
        // Keeps the count within the areas array, so -1 becomes 0 and anything above
        // VS_SYMBOL_AREAS becomes that limit. The written area_count then equals the number of
        // area lines that follow.
        if (areas < 0)
            areas = 0;
        if (areas > VS_SYMBOL_AREAS)
            areas = VS_SYMBOL_AREAS;
        out->integer("area_count=", areas);
        for (int a = 0; a < areas; ++a) {
            char text[360];
            symbol_area__format(&symbol->areas[a], text, sizeof text);
            out->key("area=", text);
        }
        out->line("end_symbol");
    }
}

// Only descriptions with from_library equal to 0 are written. As with symbols, the counting loop
// and the writing loop must agree on that test.
static void write_generics(library_text* out, const library_saved* saved)
{
    int count = 0;
    for (int i = 0; i < saved->generic_count; ++i)
        count += saved->generics[i].from_library == 0;
    out->integer("generic_desc_count=", count);
    for (int i = 0; i < saved->generic_count; ++i) {
        const generic_desc* generic = &saved->generics[i];
        if (generic->from_library)
            continue;
        // Fitting changes the texts, so it is done on a copy and the description in memory keeps
        // its full wording.
        generic_desc fitted = *generic;
        library_limits__fit_generic(&fitted);
        out->line("generic:");
        out->key("item_num=", fitted.item_num);
        out->key("desc=", fitted.desc);
        out->line("end_generic");
    }
}

static bool write_aliases(library_text* out, sqlite3** db)
{
    item_db_rows rows;
    int count = library_db__select_own_aliases(db, &rows);
    if (count < 0)
        return false;
    out->integer("alias_count=", count);
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        library_alias alias;
        ok = library_db__parse_alias_row(rows.rows[i], &alias) == 1;
        // Leaves before "alias:" is written, but through the end of the function, so the rows are
        // still freed.
        if (!ok)
            break;
        out->line("alias:");
        out->integer("source_id=", alias.entry_source_id);
        out->integer("entry_id=", alias.entry_id);
        out->key("tag1=", alias.tag_1);
        out->key("tag2=", alias.tag_2);
        out->key("tag3=", alias.tag_3);
        out->line("end_alias");
    }
    item_db__free_rows(&rows);
    return ok;
}

// Builds the whole text before touching the disk: if a query, a row or a buffer append fails, the
// file already at library_path is left as it was. Returns 1 only when every byte was written.
int save_library(session_info* session, vector* vec)
{
    if (!session || !vec || !vec->library || !vec->library_path || !*vec->library_path)
        return 0;
    library_text out = {textbuf_create(1 << 16), true};
    if (!out.buffer)
        return 0;
    out.integer("library_ver=", LIBRARY_FILE_VERSION);
    out.integer("next_entry_id=", vec->library->next_entry_id);
    bool ok = write_entries(&out, &session->item_db);
    if (ok) {
        write_symbols(&out, vec->library);
        write_generics(&out, vec->library);
        ok = write_aliases(&out, &session->item_db);
    }
    // Added even after a failure, which does no harm because ok then keeps the text from being
    // written.
    out.line("end_library");
    int length = 0;
    // Runs on the failure path too, since it ends the buffer's use and hands over the text, which
    // is freed below.
    char* text = textbuf_release(out.buffer, &length);
    // The order matters: the write comes last, so it happens only if everything before it
    // succeeded. A write shorter than length counts as failure.
    ok = ok && out.ok && text && util_write_file(vec->library_path, length, text) == length;
    free(text);
    return ok ? 1 : 0;
}

// Clears the database rows first, when there is a session, then frees the two arrays before the
// struct that points to them. The null pointer makes a second call return at once and save_library
// refuse; library_path is kept.
void unload_library(session_info* session, vector* vec)
{
    if (!vec || !vec->library)
        return;
    if (session)
        library_db__clear(&session->item_db, 1);
    free(vec->library->symbols);
    free(vec->library->generics);
    free(vec->library);
    vec->library = nullptr;
}
