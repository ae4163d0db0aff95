// The library exchange text: header, writer and readers; see the header.
#include "ui/library/kdl_text.h"

#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/records/rgb_color.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "ui/library/store/library_load.h"
#include "ui/library/store/library_upload.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <strings.h>
#include <vector>

// Columns are numbered from 1, as in the messages to the user, so arrays over them have
// COLUMN_COUNT + 1 places and leave place 0 unused. COLUMN_MAX bounds a column's bytes before
// trimming.
enum { COLUMN_COUNT = 22, COLUMN_MAX = 2000 };

// A first line beginning with this announces one more column in front of every line; walk_lines
// steps over it so the readers see the plain 22 columns.
static const char* const layer_prefix = "layer_num (int)\t";

// Both the writer's first line and the text header_line compares against, so a change of wording
// here makes files written earlier unreadable. It carries no line end; kdl_text__write adds it.
void kdl_text__header(std::string* text)
{
    // A file format line: never translated.
    char header[640];
    snprintf(header, sizeof header,
             "raw_units (20)\traw_description (25)\ttag1 (%d)\ttag2 (%d)\ttag3 (%d)\titem_num "
             "(%d)\tdescription (%d)\tgeneric_desc(250)\tvar_desc(400)\tunits "
             "(20)\tmultiplier_1 (num)\tmultiplier_2 (num)\tdivisor_1 (num)\tdivisor_2 "
             "(num)\taddend (num)\tline_width (num)\tprecision (int)\tround_up "
             "(bool)\tsymbol_name (30)\tcolor (13)\tlabor_unit (num)\tprod_rate (num)",
             50, 50, 50, 16, 250);
    *text = header;
}

// ---- writing

// Appends a value with its tabs and line breaks as blanks, then `end`.
static void put(std::string* text, const char* value, const char* end = "\t")
{
    // The readers split at every tab and line end, so one left inside a value would shift the
    // columns after it or break the line in two.
    for (const char* c = value; *c; ++c)
        text->push_back(*c == '\t' || *c == '\n' || *c == '\r' ? ' ' : *c);
    *text += end;
}

static std::string number_text(double value)
{
    char buffer[64];
    return util_format_number(value, buffer, sizeof buffer);
}

// A factor column: its variable when there is one, else the number.
static void put_factor(std::string* text, const char* variable, double value)
{
    put(text, variable[0] ? variable : number_text(value).c_str());
}

// Appends the line of one entry; `alias_line` writes the line width as a
// number whatever its variable.
static void put_entry(std::string* text, vector* vec, const measure_item* e, bool alias_line)
{
    // The order of the columns from here to the end of the function must match the header and the
    // column numbers in read_line.
    const char* texts[] = {e->raw_units, e->raw_what, e->tag_1, e->tag_2, e->tag_3, e->item_num,
                           e->description};
    for (const char* value : texts)
        put(text, value);
    // The generic description is kept by item number, not in the entry, so it is looked up for
    // each line; none found leaves the column empty.
    char generic[VS_DESC_SIZE] = "";
    if (!library__get_generic_desc(vec, e->item_num, generic, sizeof generic, nullptr))
        generic[0] = 0;
    put(text, generic);
    put(text, e->var_desc);
    put(text, e->units);
    put_factor(text, e->mult_var_1, e->mult_1);
    put_factor(text, e->mult_var_2, e->mult_2);
    put_factor(text, e->divisor_var_1, e->divisor_1);
    put_factor(text, e->divisor_var_2, e->divisor_2);
    put_factor(text, e->addend_var, e->addend);
    // An empty variable makes put_factor fall through to the number.
    put_factor(text, alias_line ? "" : e->line_width_var, e->line_width);
    char numbers[64];
    snprintf(numbers, sizeof numbers, "%d\t%d\t", e->precision, e->round_up);
    *text += numbers;
    symbol_def symbol;
    // An id that finds no symbol gives an empty column, which reads back as an entry without a
    // symbol.
    put(text, e->symbol_id > 0 && library__get_symbol_by_id(vec, e->symbol_id, 0, &symbol)
                  ? symbol.name
                  : "");
    char color[48] = "";
    if (e->has_color)
        snprintf(color, sizeof color, "c=%d,%d,%d", e->r, e->g, e->b);
    put(text, color);
    // The last two columns say the same thing twice, as labour unit and as rate: 0.25 is written
    // with the rate 4. No labour leaves both empty, which also avoids the reciprocal of 0. The
    // rate ends the line, hence the line end instead of a tab.
    put(text, e->labor_unit != 0 ? number_text(e->labor_unit).c_str() : "");
    put(text, e->labor_unit != 0 ? number_text(group__reciprocal(e->labor_unit)).c_str() : "", "\n");
}

// Appends one line per row; false when a row cannot be read.
static bool put_rows(std::string* text, vector* vec, const item_db_rows* rows, bool alias_lines)
{
    // One entry serves all rows. A bad row ends the loop rather than returning, so the entry is
    // freed on either path.
    measure_item* entry = new measure_item;
    bool ok = true;
    for (int i = 0; ok && i < rows->count; ++i) {
        ok = library_db__parse_entry_row(0, rows->rows[i], entry) == 1;
        if (ok)
            put_entry(text, vec, entry, alias_lines);
    }
    delete entry;
    return ok;
}

// Writes the header, then the own entries, then the own alias entries. Nothing is returned: when a
// query or a row fails, the text keeps the header and the lines appended up to then.
void kdl_text__write(sqlite3** db, vector* vec, std::string* text)
{
    kdl_text__header(text);
    *text += "\n";
    item_db_rows rows;
    if (library_db__select_own(db, &rows, 0) < 0)
        return;
    bool ok = put_rows(text, vec, &rows, false);
    // Freed before `ok` is looked at, so a bad row does not leak the rows, and before the second
    // query fills the same struct.
    item_db__free_rows(&rows);
    if (!ok || library_db__select_own_alias_entries(db, &rows) < 0)
        return;
    put_rows(text, vec, &rows, true);
    item_db__free_rows(&rows);
}

// ---- reading one line

static void say(const char* message, wxWindow* parent)
{
    MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
}

// `format` must hold two %d, the line first and the field second. The result is always false, so a
// reader can show the message and give up in one return statement.
static bool refuse(const char* format, int line, int field, wxWindow* parent)
{
    char message[160];
    snprintf(message, sizeof message, format, line, field);
    say(message, parent);
    return false;
}

// With `left` false the leading blanks stay: " a " becomes " a". A text of blanks alone becomes
// empty either way.
static void trim(std::string* text, bool left = true)
{
    const char* blanks = " \t\r\n";
    size_t end = text->find_last_not_of(blanks);
    text->erase(end == std::string::npos ? 0 : end + 1);
    if (left)
        text->erase(0, text->find_first_not_of(blanks) == std::string::npos
                           ? text->size()
                           : text->find_first_not_of(blanks));
}

// Copies at most `keep` bytes, and at most size - 1 so that the closing zero fits. The length
// comes from the UTF-8 prefix helper, so a cut is not simply made at the byte limit.
static void copy_cut(char* field, int size, const std::string& text, int keep)
{
    int length = util_utf8_prefix_length(text.c_str(), keep < size - 1 ? keep : size - 1);
    memcpy(field, text.data(), (size_t)length);
    field[length] = 0;
}

// A factor column: a number, or else a variable name of at most 27 bytes.
static void read_factor(const std::string& text, double* value, char* variable)
{
    // Both results are cleared first, so exactly one of them can be set: "2.5" sets the value,
    // "?width" the variable. A longer text that is no number leaves 0 and no variable, without a
    // refusal.
    variable[0] = 0;
    *value = 0;
    double number = 0;
    if (util_parse_number(text.c_str(), &number) == 1) {
        *value = number;
        return;
    }
    if (text.size() <= 27)
        copy_cut(variable, VS_VAR_SIZE, text, 27);
}

// An integer as precision and round-up are read: -1 for an out-of-range one.
static int read_small_int(const std::string& text)
{
    // -1 can stand for a failure because precision, round-up and colour components are all refused
    // below 0 at the end of read_line.
    int value = -1;
    if (util_to_int(text.c_str(), &value) != 1)
        return -1;
    return value;
}

// "c=R,G,B": false when malformed; components may still be out of range.
static bool read_color(const std::string& text, int rgb[3])
{
    if (text.size() < 2 || (text[0] != 'c' && text[0] != 'C') || text[1] != '=')
        return false;
    std::string rest = text.substr(2);
    // Exactly two commas are required; a missing or a third one makes the colour malformed.
    size_t first = rest.find(','), second = first == std::string::npos ? first : rest.find(',', first + 1);
    if (second == std::string::npos || rest.find(',', second + 1) != std::string::npos)
        return false;
    std::string parts[3] = {rest.substr(0, first), rest.substr(first + 1, second - first - 1),
                            rest.substr(second + 1)};
    for (int i = 0; i < 3; ++i) {
        rgb[i] = read_small_int(parts[i]);
        // Tells a malformed component from one out of range: "c=10,,5" fails here, while
        // "c=300,0,0" passes and is refused by the range check at the end of read_line.
        if (parts[i].find_first_of("0123456789") == std::string::npos)
            return false;
    }
    return true;
}

// The byte limit of each column after trimming (0: none).
static const int column_limits[COLUMN_COUNT + 1] = {0,  83, 25, 50, 50, 50, 16, 250, 250, 400, 83, 0,
                                                    0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0};

// One entry line read and checked, not yet stored.
struct read_entry {
    measure_item item;
    symbol_def symbol;
    bool has_symbol;
    std::string generic;
    // The components as read, possibly out of range; read_line copies them into the item once they
    // are checked.
    int rgb[3];
};

// Reads entry line `line_number` (1 on) into *r and checks it as the import
// does; false after the refusal's message over `parent`.
static bool read_line(const char* line, int line_number, vector* vec, read_entry* r,
                      std::string* unmatched, wxWindow* parent)
{
    measure_item* e = &r->item;
    // Clears what the previous line left, as kdl_text__check reuses one read_entry for all lines,
    // and zeroes the fields no column sets.
    memset(e, 0, sizeof *e);
    std::string columns[COLUMN_COUNT + 1];
    const char* p = line;
    for (int c = 1; c <= COLUMN_COUNT; ++c) {
        // Columns 1 to 21 must end in a tab, while the last takes the rest of the line, further
        // tabs included. A line with two tabs is refused at field 3, the first one without its
        // tab.
        const char* end = c < COLUMN_COUNT ? strchr(p, '\t') : p + strlen(p);
        if (!end) {
            return refuse("Data contains incorrect number of fields. Line %d, field %d", line_number, c,
                          parent);
        }
        if (end - p > COLUMN_MAX) {
            return refuse("Field too wide. Line %d, field %d", line_number, c, parent);
        }
        columns[c].assign(p, (size_t)(end - p));
        p = end + (c < COLUMN_COUNT ? 1 : 0);
        std::string& text = columns[c];
        // Columns 16, 17, 18, 21 and 22 go to the number parsers as they stand; all others are
        // trimmed. Tags (3 to 5) lose only their trailing blanks.
        bool trimmed = !(c == 16 || c == 17 || c == 18 || c == 21 || c == 22);
        if (trimmed)
            trim(&text, !(c >= 3 && c <= 5));
        // Measured in bytes after trimming, so surrounding blanks do not count against the limit.
        if (column_limits[c] > 0 && (int)text.size() > column_limits[c]) {
            return refuse("Field too wide. Line %d, field %d", line_number, c, parent);
        }
        // Only the form is tested here and the numbers are dropped; they are read again below. A
        // malformed colour is therefore reported before any of the checks at the end, even when an
        // earlier column is invalid too.
        int rgb[3];
        if (c == 20 && !text.empty() && !read_color(text, rgb)) {
            return refuse("Field data invalid. Line %d, field %d", line_number, 20, parent);
        }
    }
    // The limit above lets 83 bytes through, but at most 51 are kept.
    copy_cut(e->raw_units, VS_UNITS_SIZE, columns[1], 51);
    copy_cut(e->raw_what, VS_RAW_WHAT_SIZE, columns[2], 25);
    // Judged on the text as the file has it, before normalizing may rewrite it; the refusal itself
    // waits for its turn among the checks below.
    bool raw_kind_ok = item_calc_unit_kind(e->raw_what) > 0;
    group__normalize_raw_what(e->raw_what, VS_RAW_WHAT_SIZE);
    copy_cut(e->tag_1, VS_TAG_SIZE, columns[3], 50);
    copy_cut(e->tag_2, VS_TAG_SIZE, columns[4], 50);
    copy_cut(e->tag_3, VS_TAG_SIZE, columns[5], 50);
    copy_cut(e->item_num, VS_ITEM_NUM_SIZE, columns[6], 16);
    copy_cut(e->description, VS_DESC_SIZE, columns[7], 250);
    // Kept apart from the item because it is stored under the item number, by
    // kdl_text__import_line.
    r->generic = columns[8];
    copy_cut(e->var_desc, VS_VAR_DESC_SIZE, columns[9], 400);
    copy_cut(e->units, VS_ITEM_UNITS_SIZE, columns[10], 83);
    read_factor(columns[11], &e->mult_1, e->mult_var_1);
    read_factor(columns[12], &e->mult_2, e->mult_var_2);
    read_factor(columns[13], &e->divisor_1, e->divisor_var_1);
    read_factor(columns[14], &e->divisor_2, e->divisor_var_2);
    read_factor(columns[15], &e->addend, e->addend_var);
    // Here a variable must begin with "?", unlike the factor columns, which take any text that is
    // no number as one. Anything else that does not parse becomes -1 and is refused below as field
    // 16, as is a negative width.
    if (!columns[16].empty() && columns[16][0] == '?') {
        copy_cut(e->line_width_var, VS_VAR_SIZE, columns[16], 111);
    } else if (util_parse_number(columns[16].c_str(), &e->line_width) != 1) {
        e->line_width = -1;
    }
    e->precision = read_small_int(columns[17]);
    e->round_up = read_small_int(columns[18]);
    r->has_symbol = false;
    if (!columns[19].empty()) {
        // An unknown symbol does not refuse the line: the entry goes on without one and the name
        // is collected for the closing message. kdl_text__check passes no list, so there the name
        // is ignored.
        r->has_symbol = library__get_symbol_by_name(vec, columns[19].c_str(), &r->symbol);
        if (!r->has_symbol && unmatched) {
            if (!unmatched->empty())
                *unmatched += ", ";
            *unmatched += columns[19];
        }
    }
    int* rgb = r->rgb;
    rgb[0] = rgb[1] = rgb[2] = 0;
    e->has_color = !columns[20].empty() && read_color(columns[20], rgb);
    // The labour unit wins; the rate counts only when the unit is 0 or unreadable. An empty column
    // 21 with "4" in column 22 gives 0.25. At most the first 29 bytes of the rate are parsed.
    double labor = 0;
    if (util_parse_number(columns[21].c_str(), &labor) != 1)
        labor = 0;
    if (labor == 0) {
        double rate = 0;
        if (util_parse_number(columns[22].substr(0, 29).c_str(), &rate) == 1)
            labor = group__reciprocal(rate);
    }
    e->labor_unit = labor;
    // Holds the number of the column to report, 0 for none. The first failing check decides, so
    // only one fault is shown per line: an empty raw unit with precision 5 is reported as field 1,
    // not 17. An item number or a description is enough; when both are empty, field 7 is named.
    int invalid = 0;
    if (!e->raw_units[0])
        invalid = 1;
    else if (!raw_kind_ok)
        invalid = 2;
    else if (!e->item_num[0] && !e->description[0])
        invalid = 7;
    else if (!e->units[0])
        invalid = 10;
    else if (e->line_width < 0)
        invalid = 16;
    else if (e->precision < 0 || e->precision > 3)
        invalid = 17;
    else if (e->round_up < 0 || e->round_up > 1)
        invalid = 18;
    else if (e->has_color && (rgb[0] < 0 || rgb[0] > 255 || rgb[1] < 0 || rgb[1] > 255 ||
                              rgb[2] < 0 || rgb[2] > 255))
        invalid = 20;
    if (invalid)
        return refuse("Field data invalid. Line %d, field %d", line_number, invalid, parent);
    e->r = rgb[0];
    e->g = rgb[1];
    e->b = rgb[2];
    return true;
}

// Line 0 must be the header (ASCII case ignored).
static bool header_line(const char* line, wxWindow* parent)
{
    // Built by the function the writer uses, so reader and writer cannot drift apart. The whole
    // line must match: a trailing blank or a missing column refuses the text.
    std::string header;
    kdl_text__header(&header);
    if (strcasecmp(header.c_str(), line) != 0) {
        say("Top line is not correct.", parent);
        return false;
    }
    return true;
}

bool kdl_text__import_line(const char* line, int line_number, sqlite3** db, vector* vec,
                          int* changed, std::string* unmatched, wxWindow* parent)
{
    if (changed)
        *changed = 0;
    if (!line)
        return false;
    if (line_number == 0)
        return header_line(line, parent);
    std::unique_ptr<read_entry> r(new read_entry());
    if (!read_line(line, line_number, vec, r.get(), unmatched, parent))
        return false;
    measure_item* e = &r->item;
    rgb_color color = {r->rgb[0], r->rgb[1], r->rgb[2]};
    // A null colour or symbol stands for an entry without one, including a symbol whose name was
    // not found.
    int stored = library__save_entry(db, vec, e->tag_1, e->tag_2, e->tag_3,
                                     e->has_color ? &color : nullptr, e->line_width,
                                     e->line_width_var, r->has_symbol ? &r->symbol : nullptr, e, 1,
                                     parent);
    if (changed)
        *changed = stored ? 1 : 0;
    // An empty column leaves an existing generic description alone, and an equal one is not
    // written again. Setting it does not count in *changed.
    if (!r->generic.empty()) {
        char current[VS_DESC_SIZE];
        if (!library__get_generic_desc(vec, e->item_num, current, sizeof current, nullptr) ||
            r->generic != current)
            library__set_generic_desc(vec, e->item_num, r->generic.c_str());
    }
    return true;
}

// ---- reading a whole text

// Splits the text into its non-empty lines by the LF/CR rule: lines end at
// the more frequent of LF and CR (LF on a tie), the other is dropped. A
// text without any line end gives no line.
static std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t lf = 0, cr = 0;
    for (char c : text) {
        lf += c == '\n';
        cr += c == '\r';
    }
    if (lf == 0 && cr == 0)
        return lines;
    // "a\r\nb\r\n" has two of each, so LF ends the lines and CR is dropped. "a\rb\rc\n" has more
    // CR, so it gives a, b and c with the LF dropped.
    char end = lf >= cr ? '\n' : '\r';
    char dropped = end == '\n' ? '\r' : '\n';
    std::string line;
    for (char c : text) {
        if (c == dropped)
            continue;
        if (c == end) {
            // Empty lines vanish here, so the line numbers in messages count the non-empty lines,
            // not the lines an editor shows.
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // The last line may lack its line end.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Hands each line of the text to `each` (its number, 0 the header, and the
// line without the dropped layer column) until one is refused. The number
// of the refused line, or 0 when every line passed (the header cannot be
// refused quietly: its refusal gives -1).
static int walk_lines(const std::string& text, wxWindow* parent,
                      const std::function<bool(const char*, int)>& each)
{
    std::vector<std::string> lines = split_lines(text);
    bool layered = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const char* line = lines[n].c_str();
        // Only the first line can announce the extra column; from then on every line is treated as
        // having it.
        if (n == 0 && lines[n].compare(0, strlen(layer_prefix), layer_prefix) == 0) {
            layered = true;
            line += strlen(layer_prefix);
        } else if (n > 0 && layered) {
            // A line too short to carry the dropped column has no first field.
            if (lines[n].size() < 2) {
                refuse("Field data invalid. Line %d, field %d", (int)n, 1, parent);
                return (int)n;
            }
            // Steps over two bytes, a one-character value and its tab, without looking at them.
            // The size check above keeps this inside the line.
            line += 2;
        }
        // A refused header has the number 0, which already means that every line passed, hence -1.
        if (!each(line, (int)n))
            return n == 0 ? -1 : (int)n;
    }
    return 0;
}

// A dry run of the import: the same reading and checks, but nothing is saved. Returns 0 when all
// lines pass, -1 for a bad or absent header, else the number of the first refused line.
int kdl_text__check(const std::string& text, vector* vec, wxWindow* parent)
{
    std::unique_ptr<read_entry> r(new read_entry());
    int lines = 0;
    int refused = walk_lines(text, parent, [&](const char* line, int n) {
        lines++;
        return n == 0 ? header_line(line, parent)
                      : read_line(line, n, vec, r.get(), nullptr, parent);
    });
    // Without any line walk_lines also returns 0 and header_line has not run, so the count is
    // needed to tell an empty text from a good one, and the message is shown here.
    if (refused == 0 && lines == 0) {
        say("Top line is not correct.", parent);
        return -1;
    }
    return refused;
}

kdl_import_result kdl_text__import(session_info* session, vector* vec, const std::string& text,
                                   wxWindow* main_frame, wxWindow* library_window,
                                   wxWindow* parent)
{
    kdl_import_result result = {0, 0, false, false, false};
    // Nothing is read and no message shown; the result is all zero and false.
    if (!session || !vec)
        return result;
    std::string unmatched;
    // Stops at the first refused line; entries saved from the lines before it stay. The header
    // counts as processed too, so a header with three entries gives 4, and `added` rises only for
    // lines that stored something.
    result.refused = walk_lines(text, parent, [&](const char* line, int n) {
        int changed = 0;
        if (!kdl_text__import_line(line, n, &session->item_db, vec, &changed, &unmatched, parent))
            return false;
        result.processed++;
        result.added += changed;
        return true;
    }) != 0;
    report__log(session->log_path, "library_io", __LINE__, REPORT_TRACE, "kdl_text__import, lines read",
                nullptr);
    // The user has already seen the refusal's message and no entry was stored, so there is nothing
    // to upload or reload.
    if (result.refused && result.added == 0)
        return result;
    // Also reached after a refusal, when earlier lines were stored: those entries must reach the
    // server as well.
    if (result.added > 0) {
        if (!library__upload(session, vec, parent)) {
            // Reloading would bring back the server's copy without the new
            // entries: keep the library as it is.
            result.upload_failed = true;
        } else {
            // The order matters: the upload has succeeded by now, the old records go before the
            // new ones are loaded, and the list is filled last from what was loaded.
            unload_library(session, vec);
            library_load_all(session, vec, main_frame, parent);
            library__fill_entries_list(session, vec, false, library_window);
            result.reloaded = true;
        }
    }
    // No summary after a refusal, whose message was already shown; the caller finds the counts and
    // flags in the result.
    if (result.refused)
        return result;
    // Counted after the reload, so the total shown is that of the library as it now stands,
    // aliases included.
    int own = 0, own_aliases = 0;
    library_db__count_entries(&session->item_db, &own, nullptr);
    library_db__count_aliases(&session->item_db, &own_aliases, nullptr);
    char summary[256];
    snprintf(summary, sizeof summary,
             "Import: processed %d lines, %d library entries added or updated.\nNew total: %d",
             result.processed, result.added, own + own_aliases);
    // A string from here on, since the list of unmatched symbols can outgrow the fixed buffer.
    std::string message = summary;
    if (result.upload_failed)
        message += "\n\nThe library could not be saved to the server: the new entries are kept "
                   "here and go to the server with the next save.";
    if (!unmatched.empty())
        message += "\n\nThe following symbols were not matched up (ERROR):\n" + unmatched;
    say(message.c_str(), parent);
    return result;
}
