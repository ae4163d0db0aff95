// Reading a library file of any version up to 11 into the item database
// and `library_saved`. Reading is tolerant of the older keys and optional
// lines, and strict about everything else: a deviation fails the load.
#include "ui/library/store/library_file.h"

#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "core/records/vector.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_file_services.h"

#include <cstdlib>
#include <cstring>
#include <string>

enum {
    LINE_SIZE = 6000,
    MAX_ENTRIES = 1000000,
    MAX_ALIASES = 1000000,
    MAX_VAR_LENGTH = 27
};

static const char* const source_name = "library_io";

// The open file and its current line.
struct library_reader {
    FILE* file;
    char line[LINE_SIZE];
    bool pending; // `line` was put back and is the next line
    const char* log_path;
};

static void trace(const library_reader* r, const char* message, const char* extra = nullptr)
{
    report__log(r->log_path, source_name, __LINE__, REPORT_TRACE, message, extra);
}

// Reads the next line, skipping at most one blank line before it. 0 at the
// end of the file.
static int next_line(library_reader* r)
{
    if (r->pending) {
        r->pending = false;
        return 1;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (util_read_line(r->file, r->line, LINE_SIZE) <= 0)
            return 0;
        if (r->line[0])
            return 1;
    }
    return 1; // a second blank line is a line of its own (and matches no key)
}

// Reads the next line and, when it starts with one of the keys (the second
// may be null), returns its value. Otherwise null, with the line consumed.
static const char* take(library_reader* r, const char* key, const char* old_key = nullptr)
{
    if (!next_line(r))
        return nullptr;
    size_t length = strlen(key);
    if (strncmp(r->line, key, length) == 0)
        return r->line + length;
    if (old_key) {
        length = strlen(old_key);
        if (strncmp(r->line, old_key, length) == 0)
            return r->line + length;
    }
    return nullptr;
}

// As take, but a line without the key is put back for the next read.
static const char* take_optional(library_reader* r, const char* key, const char* old_key = nullptr)
{
    const char* value = take(r, key, old_key);
    if (!value && r->line[0])
        r->pending = true;
    return value;
}

// As take_optional, for the line before a block that another reader takes
// from the file itself: an absent line is put back into the file.
static const char* take_optional_before_block(library_reader* r, const char* key)
{
    if (r->pending)
        return take_optional(r, key); // cannot happen after a whole entry
    long position = ftell(r->file);
    const char* value = take(r, key);
    if (!value && position >= 0)
        fseek(r->file, position, SEEK_SET);
    return value;
}

// A line that must be exactly `text`.
static bool expect(library_reader* r, const char* text, const char* old_text = nullptr)
{
    if (!next_line(r))
        return false;
    return strcmp(r->line, text) == 0 || (old_text && strcmp(r->line, old_text) == 0);
}

static bool read_int(const char* value, int* result)
{
    return value && util_to_int(value, result) == 1;
}

static bool read_number(const char* value, double* result)
{
    return value && util_parse_number(value, result) == 1;
}

// A text value cut to its field; tags and variables lose trailing blanks.
static bool read_text(const char* value, char* field, int size, bool trim = false)
{
    if (!value)
        return false;
    util_strncpy(field, value, size);
    if (trim)
        util_trim_right(field);
    return true;
}

// A variable name of at most 27 characters. An optional line that is
// absent gives the empty text; a required one fails.
static bool read_var(library_reader* r, const char* key, char* field, bool required = false)
{
    const char* value = required ? take(r, key) : take_optional(r, key);
    if (!value) {
        field[0] = 0;
        return !required;
    }
    if (strlen(value) > MAX_VAR_LENGTH)
        return false;
    return read_text(value, field, VS_VAR_SIZE);
}

// "r,g,b" with each part clamped to 0..255; colour only when all three parse.
static void read_color(const char* value, measure_item* item)
{
    item->has_color = 0;
    int parts[3];
    const char* p = value;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        long part = strtol(p, &end, 0); // as util_to_int: C prefixes allowed
        if (end == p)
            return;
        if (part < 0)
            part = 0;
        if (part > 255)
            part = 255;
        parts[i] = (int)part;
        p = end;
        if (i < 2) {
            if (*p != ',')
                return;
            ++p;
        }
    }
    item->r = parts[0];
    item->g = parts[1];
    item->b = parts[2];
    item->has_color = 1;
}

// Replaces the first occurrence of each search text, in list order.
static void apply_substs(char* description, const lib_subst* substs, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!substs[i].search[0])
            continue;
        char* found = strstr(description, substs[i].search);
        if (!found)
            continue;
        std::string result(description, found - description);
        result += substs[i].replace;
        result += found + strlen(substs[i].search);
        util_strncpy(description, result.c_str(), VS_DESC_SIZE);
    }
}

// Reads the lines of one entry after its opening line into *item.
static bool read_entry_body(library_reader* r, measure_item* item)
{
    const char* value;
    if (!read_int(take(r, "entry_id=", "recipe_id="), &item->entry_id))
        return false;
    take_optional(r, "layer_num=");
    if (!read_text(take(r, "raw_units="), item->raw_units, VS_UNITS_SIZE) ||
        !read_text(take(r, "raw_desc="), item->raw_what, VS_RAW_WHAT_SIZE))
        return false;
    value = take(r, "mult_1=");
    if (!read_number(value, &item->mult_1)) {
        trace(r, "load_library failed, line =", r->line);
        return false;
    }
    if (!read_var(r, "mult_var_1=", item->mult_var_1)) {
        char id[32];
        snprintf(id, sizeof id, "entry_id = %d", item->entry_id);
        trace(r, id);
        trace(r, "load_library failed, mult var 1 too big");
        return false;
    }
    if (!read_number(take(r, "mult_2="), &item->mult_2) || !read_var(r, "mult_var_2=", item->mult_var_2) ||
        !read_number(take(r, "div_1=", "div="), &item->divisor_1) ||
        !read_var(r, "div_var_1=", item->divisor_var_1))
        return false;
    item->divisor_2 = 1;
    if ((value = take_optional(r, "div_2="))) {
        if (!read_number(value, &item->divisor_2) ||
            !read_var(r, "div_var_2=", item->divisor_var_2, true) ||
            !read_number(take(r, "addend="), &item->addend) ||
            !read_var(r, "addend_var=", item->addend_var, true))
            return false;
    }
    if ((value = take_optional(r, "labor_unit=", "prod_rate=")) && !read_number(value, &item->labor_unit))
        return false;
    if (!read_int(take(r, "prec="), &item->precision) || item->precision < 0 || item->precision > 3 ||
        !read_int(take(r, "round="), &item->round_up) || item->round_up < 0 || item->round_up > 1)
        return false;
    if (!read_text(take(r, "tag1=", "tag="), item->tag_1, VS_TAG_SIZE, true))
        return false;
    if ((value = take_optional(r, "tag2="))) {
        read_text(value, item->tag_2, VS_TAG_SIZE, true);
        if (!read_text(take(r, "tag3="), item->tag_3, VS_TAG_SIZE, true))
            return false;
    }
    if (!read_text(take(r, "item_num=", "code="), item->item_num, VS_ITEM_NUM_SIZE) ||
        !read_text(take(r, "desc="), item->description, VS_DESC_SIZE))
        return false;
    if ((value = take_optional(r, "var_desc=")))
        read_text(value, item->var_desc, VS_VAR_DESC_SIZE);
    if (!read_text(take(r, "units="), item->units, VS_ITEM_UNITS_SIZE))
        return false;
    take_optional(r, "value_set=");
    if (!read_number(take(r, "line_width=", "length_width="), &item->line_width) || item->line_width < 0)
        return false;
    if ((value = take_optional(r, "line_width_var=")))
        read_text(value, item->line_width_var, VS_VAR_SIZE, true);
    if (!(value = take(r, "color=")))
        return false;
    read_color(value, item);
    return read_int(take(r, "symbol_id=", "symbol="), &item->symbol_id) &&
           expect(r, "end_entry", "end_recipe");
}

// Reads the entry count line and every entry into the database.
static bool read_entries(library_reader* r, sqlite3** db, library_saved* saved, int source_id,
                         int global, const lib_subst* substs, int subst_count)
{
    int count = 0;
    if (!read_int(take(r, "entry_count=", "recipe_count="), &count) || count < 0 || count > MAX_ENTRIES)
        return false;
    measure_item* item = (measure_item*)malloc(sizeof *item);
    library_entry_inserter inserter;
    if (!item || !library_db__inserter_open(db, &inserter)) {
        free(item);
        return false;
    }
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        memset(item, 0, sizeof *item);
        item->source_id = source_id;
        item->global = global ? 1 : 0;
        ok = expect(r, "entry:", "recipe:") && read_entry_body(r, item);
        if (!ok)
            break;
        if (source_id == 0 && item->entry_id >= saved->next_entry_id && item->entry_id < 0x7fffffff)
            saved->next_entry_id = item->entry_id + 1;
        if (global && subst_count > 0)
            apply_substs(item->description, substs, subst_count);
        ok = library_db__inserter_add(&inserter, item) == 1;
    }
    library_db__inserter_close(&inserter);
    free(item);
    return ok;
}

// Reads the optional alias block; failed inserts (duplicates) are skipped.
static bool read_aliases(library_reader* r, sqlite3** db, int source_id, int global)
{
    const char* value = take_optional(r, "alias_count=");
    if (!value)
        return true;
    int count = 0;
    if (!read_int(value, &count) || count < 0 || count > MAX_ALIASES)
        return false;
    for (int i = 0; i < count; ++i) {
        int entry_source = 0, entry_id = 0;
        char tags[3][VS_TAG_SIZE];
        if (!expect(r, "alias:") || !read_int(take(r, "source_id="), &entry_source) ||
            !read_int(take(r, "entry_id="), &entry_id))
            return false;
        take_optional(r, "layer_num=");
        if (!read_text(take(r, "tag1="), tags[0], VS_TAG_SIZE, true) ||
            !read_text(take(r, "tag2="), tags[1], VS_TAG_SIZE, true) ||
            !read_text(take(r, "tag3="), tags[2], VS_TAG_SIZE, true) || !expect(r, "end_alias"))
            return false;
        int alias_source = source_id;
        if (source_id == 0) {
            alias_source = 0;
        } else if (entry_source == 0 || entry_source == source_id) {
            entry_source = source_id;
        } else if (!global) {
            continue; // an entry of a third library, kept only by global loads
        }
        library_db__insert_alias(db, alias_source, entry_source, entry_id, tags[0], tags[1], tags[2]);
    }
    return true;
}

// Converts a version 1 file; returns the path to read (empty on failure).
static std::string upgrade_version_1(const char* path, bool own)
{
    if (!legacy__upgrade_library(path))
        return "";
    std::string upgraded = std::string(path) + "_upgraded";
    if (!own)
        return upgraded;
    // The converted file takes the old one's place in one step.
    if (!util_rename_replace(path, upgraded.c_str()))
        return "";
    return path;
}

int library__start_empty_own(vector* vec)
{
    if (!vec)
        return 0;
    if (!vec->library) {
        vec->library = (library_saved*)calloc(1, sizeof(library_saved));
        if (!vec->library)
            return 0;
    }
    if (vec->library->next_entry_id <= 0)
        vec->library->next_entry_id = 1;
    return 1;
}

int load_library(sqlite3** db, vector* vec, const char* path, int source_id, int global,
                 const lib_subst* substs, int subst_count, wxWindow* parent, const char* log_path)
{
    report__log(log_path, source_name, __LINE__, REPORT_TRACE, "load_library, top", path);
    if (!vec)
        return 0;
    library_reader r;
    r.log_path = log_path;
    r.line[0] = 0;
    r.pending = false;
    bool own = !path;
    if (own) {
        source_id = 0;
        global = 0;
        path = vec->library_path;
        if (!path || !*path) {
            trace(&r, "load_library failed, library_path not set");
            return 0;
        }
    }
    r.file = fopen(path, "rb");
    if (!r.file) {
        trace(&r, own ? "load_library failed, could not open file:"
                      : "load_library failed, could not open shared library:",
              path);
        return 0;
    }
    if (!next_line(&r)) {
        fclose(r.file);
        trace(&r, "load_library failed");
        return 0;
    }
    if (strcmp(r.line, "empty") == 0) {
        fclose(r.file);
        // A new account's own library: empty, and ready for its first entry.
        return own ? library__start_empty_own(vec) : 1;
    }
    if (strncmp(r.line, "library_ver=", 12) != 0) {
        fclose(r.file);
        trace(&r, "load_library failed, expected 'library_ver='");
        return 0;
    }
    int version = 0;
    if (!read_int(r.line + 12, &version)) {
        fclose(r.file);
        trace(&r, "load_library failed");
        return 0;
    }
    if (version > LIBRARY_FILE_VERSION) {
        fclose(r.file);
        show_upgrade_required("The Kenda-Library has been updated by a newer version\nof Kendavor. "
                              "Please update Kendavor.",
                              0, parent);
        return 0;
    }
    std::string read_path = path;
    if (version == 1) {
        fclose(r.file);
        read_path = upgrade_version_1(path, own);
        r.file = read_path.empty() ? nullptr : fopen(read_path.c_str(), "rb");
        if (!r.file || !next_line(&r)) { // the converted file's version line
            if (r.file)
                fclose(r.file);
            trace(&r, "load_library failed");
            return 0;
        }
    }
    if (!vec->library) {
        vec->library = (library_saved*)calloc(1, sizeof(library_saved));
        if (!vec->library) {
            fclose(r.file);
            trace(&r, "failed to allocate library_saved");
            return 0;
        }
        trace(&r, "just allocated library_saved");
    }
    library_saved* saved = vec->library;
    // One transaction for the whole file; what was inserted before a
    // failure is committed all the same.
    bool in_transaction = item_db__exec(db, "BEGIN") == 1;
    bool ok = true;
    // Every library written by the writer has the line; only the own
    // library's counter takes it, a shared library's is passed over.
    const char* next = take_optional(&r, "next_entry_id=");
    if (own) {
        saved->next_entry_id = 1;
        if (next)
            ok = read_int(next, &saved->next_entry_id);
    }
    ok = ok && read_entries(&r, db, saved, source_id, global, substs, subst_count);
    if (ok) {
        const char* combo = take_optional_before_block(&r, "combo_count=");
        ok = !combo || strcmp(combo, "0") == 0;
    }
    ok = ok && symbols__read(nullptr, r.file, source_id, r.line, &saved->symbol_count, &saved->symbols,
                             &saved->symbol_capacity) == 1;
    ok = ok && mea_read__read_generics(nullptr, r.file, own ? 0 : 1, r.line, &saved->generic_count,
                                       &saved->generics, &saved->generic_capacity) == 1;
    ok = ok && read_aliases(&r, db, source_id, global);
    ok = ok && expect(&r, "end_library");
    fclose(r.file);
    if (in_transaction)
        item_db__exec(db, "COMMIT");
    if (!ok) {
        trace(&r, "load_library failed");
        return 0;
    }
    report__log(log_path, source_name, __LINE__, REPORT_TRACE, "load_library, bottom", nullptr);
    return 1;
}
