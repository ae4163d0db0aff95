// Duplicates and renumbering of the own library; see the header.
#include "ui/library/library_dupes.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_item_copy.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// Lists own entries whose item numbers are missing or shared by differing descriptions, and gives
// the own library new numbers. The search groups entries by item number with ASCII case folded and
// compares each group with its first entry. The regen functions fill the session's generator from
// the typed fields and show its result, which renumbering then gives to the first entry.
// Renumbering pairs a database savepoint with a copy of the generator, so that both go back
// together on failure.
std::string lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return out;
}

// Reads a line of library_db__select_own_in_tag_order into *entry; false
// for a hidden entry or a line that does not read, as reading the entry
// alone would fail.
bool read_shown_entry(const char* line, measure_item* entry)
{
    int position = 0;
    char shown[16];
    // The first field is the shown flag; reading it moves `position` past it, so the entry's own
    // columns are parsed from there.
    return util_next_field(line, &position, shown, sizeof shown) && strcmp(shown, "1") == 0 &&
           library_db__parse_entry_row(0, line + position, entry) == 1;
}

} // namespace

void library_dupes__add_row(std::vector<dupe_row>* rows, const std::string& item_num,
                            const std::string& description)
{
    // Two empty texts form the separator between groups, which may occur many times, so no equal
    // row is sought for them. Other rows are compared exactly, case included.
    if (!item_num.empty() || !description.empty())
        for (const dupe_row& row : *rows)
            if (row.item_num == item_num && row.description == description)
                return;
    rows->push_back(dupe_row{item_num, description});
}

bool library_dupes__search(sqlite3** db, std::vector<dupe_row>* rows)
{
    rows->clear();
    item_db_rows result;
    if (library_db__select_own(db, &result, 1) < 0)
        return false;
    std::vector<dupe_row> entries((size_t)result.count);
    std::unique_ptr<measure_item> item(new measure_item());
    bool ok = true;
    for (int i = 0; ok && i < result.count; i++) {
        ok = library_db__parse_entry_row(0, result.rows[i], item.get()) == 1;
        if (ok)
            entries[(size_t)i] = dupe_row{item->item_num, item->description};
    }
    item_db__free_rows(&result);
    if (!ok)
        return false;
    // The entries of each item number, in entry-id order.
    std::unordered_map<std::string, std::vector<size_t>> groups;
    // Indexes go in ascending, so the front of a group is its earliest entry. Entries 0 "A1", 1
    // "B2" and 2 "a1" give "a1" the indexes 0 and 2, and "b2" the index 1.
    for (size_t i = 0; i < entries.size(); i++)
        if (!entries[i].item_num.empty())
            groups[lower(entries[i].item_num)].push_back(i);
    // Rows seen, so that equal rows are added once without a search.
    std::set<std::pair<std::string, std::string>> seen;
    auto add = [&](const dupe_row& row) {
        if (seen.insert({row.item_num, row.description}).second)
            rows->push_back(row);
    };
    for (size_t i = 0; i < entries.size(); i++) {
        const dupe_row& e = entries[i];
        if (e.item_num.empty()) {
            add(e);
            continue;
        }
        const std::vector<size_t>& group = groups[lower(e.item_num)];
        // A group is handled once, at its first entry. Testing that entry for "---" covers the
        // others, since their numbers differ at most in case.
        if (group.front() != i || e.item_num.find("---") != std::string::npos)
            continue;
        bool first = true;
        for (size_t k = 1; k < group.size(); k++) {
            const dupe_row& d = entries[group[k]];
            if (strcasecmp(d.description.c_str(), e.description.c_str()) == 0)
                continue;
            // With "Pipe", "Elbow" and "pipe" under one number, the third matches the first, so
            // the list gets a separator if it has rows already, then "Elbow", then "Pipe".
            // Separators bypass `add`, which would let just one through.
            if (first && !rows->empty())
                rows->push_back(dupe_row());
            first = false;
            add(d);
        }
        if (!first)
            add(e);
    }
    return true;
}

void regen__take_prefix(session_info* session, const char* text)
{
    // The field holds five characters, and a character may take several
    // bytes: the cut counts characters.
    const char* typed = text ? text : "";
    std::string prefix(typed, (size_t)util_utf8_chars_length(typed, 5));
    if (!util_all_letters(prefix.c_str()))
        prefix.clear();
    util_strncpy(session->item_num_gen.prefix, prefix.c_str(), sizeof session->item_num_gen.prefix);
}

void regen__take_number(session_info* session, const char* text)
{
    const char* p = text ? text : "";
    char* end = nullptr;
    // "12abc" gives 12 and "-5" gives -5, while " 12", "+12" and "abc" give 0. Values too large
    // for an int also become 0, before the cast below.
    long value = strtol(p, &end, 10);
    // Leading blanks and '+' are not part of the number the field means.
    if (end == p || p[0] == ' ' || p[0] == '\t' || p[0] == '+' || value > 2147483647L ||
        value < -2147483647L)
        value = 0;
    session->item_num_gen.next_number = (int)value;
}

std::string regen__sample(const session_info* session, bool* valid)
{
    *valid = session->item_num_gen.result[0] != 0;
    return std::string("Next Item #: ") + (*valid ? session->item_num_gen.result : "<invalid>");
}

int library__renumber(session_info* session, vector* vec, wxWindow* parent)
{
    item_number_generator kept = session->item_num_gen;
    if (!item_db__exec(&session->item_db, "SAVEPOINT renumber"))
        return 0;
    bool ok = false;
    int count = -1;
    // Zeroed, like the updater, so that the free and close below get defined values when an
    // earlier step of the condition fails.
    item_db_rows own = {};
    int changed = 0;
    library_entry_updater updater = {};
    // Every own entry is read in one pass before any is numbered: each
    // update changes only its own row, so the rows read stay as they are.
    if (library_db__clear_item_nums(&session->item_db, &changed) &&
        (count = library_db__select_own_in_tag_order(&session->item_db, &own)) >= 0 &&
        library_db__updater_open(&session->item_db, &updater)) {
        std::unordered_set<std::string> used;
        // The old numbers are cleared before the used set is built, so that they can be given
        // again. When the set cannot be read, no entry is numbered and the run fails.
        const bool readable = item_num_used_set(session, vec, &used);
        ok = readable;
        library_item_ptr entry = library_item_new();
        for (int i = 0; ok && i < count; i++) {
            ok = session->item_num_gen.result[0] && entry &&
                 read_shown_entry(own.rows[i], entry.get()) &&
                 library__store_entry_item_num(&updater, vec, entry.get(),
                                               session->item_num_gen.result) == 1;
            if (ok) {
                // The number just given joins the used set before the next one is sought, so it is
                // not given twice.
                used.insert(item_num_folded(session->item_num_gen.result));
                // The last entry needs no number after it.
                ok = i + 1 == count || item_num_next_free_among(session, used, readable);
            }
        }
        // Moves the generator past the last number given. The result is not checked: with no
        // further number left, the run still counts as done.
        if (ok && count > 0)
            item_num_next_free_among(session, used, readable);
    }
    item_db__free_rows(&own);
    library_db__updater_close(&updater);
    if (!ok || count == 0) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow.
        // A library without own entries takes this path too, without a message, and returns -1.
        item_db__exec(&session->item_db, "ROLLBACK TO renumber");
        item_db__exec(&session->item_db, "RELEASE renumber");
        session->item_num_gen = kept;
        if (!ok)
            MessageBox_replace("The item numbers could not all be given, so none were changed: "
                               "your library keeps its old item numbers.",
                               "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
        return ok ? -1 : 0;
    }
    item_db__exec(&session->item_db, "RELEASE renumber");
    return 1;
}
