// Production rates and item numbers of the library; see the header.
#include "ui/library/library_item_numbers.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_string.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "volume/kds_library.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

// Keeps production rates in step between the server, the company table and the library entries,
// and finds out which item numbers are taken. A rate fetched from the server passes through
// keep_company_rate, both on a plain request and after a new default has been sent. To find a free
// item number, the library and the measurement stores are read into a set of folded texts, and
// candidates from the session's generator are tested against that set. The generator's next number
// moves on during the search, so a later search continues where this one stopped.
enum { MAX_TRIES = 250000 };

// Keeps the company rate the server gave in the company table. A rate the
// table cannot take is told: the library list would go on showing the rate
// it had.
static void keep_company_rate(session_info* session, const char* item_num, double rate,
                              wxWindow* parent)
{
    // A false from the setter is not yet a failure, as the table may hold the wanted rate already.
    // With a server rate of 0 and no local rate, the lookup gives 0, equal to the wanted 0, and no
    // message appears. A negative rate is compared as 0 too.
    if (library_db__set_prod_rate(&session->item_db, item_num, rate) ||
        library_db__get_prod_rate(&session->item_db, item_num) == (rate > 0 ? rate : 0))
        return;
    std::string message = std::string("The company Production Rate of Item # ") + item_num +
                          " could not be kept in the Kenda-Library on this computer.";
    MessageBox_replace(message.c_str(), "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
}

double library__labor_from_server(session_info* session, const char* item_num, wxWindow* parent)
{
    double rate = 0;
    if (!session || !kds_read_labor_unit(session, item_num, &rate, parent))
        return 0; // no answer: the local rate stays as it is
    // An answer of 0 is the company having no rate: the local one goes.
    keep_company_rate(session, item_num, rate, parent);
    return rate > 0 ? rate : 0;
}

static bool ask_keep_rate(wxWindow* parent)
{
    return MessageBox_replace("Would you like to save the Production Rate as Item default?",
                              "Kendavor", MB_YES_NO | MB_ICON_QUESTION, parent) == MB_YES;
}

void library__offer_default_prod_rate(session_info* session, vector* vec, const char* item_num,
                                      double rate, wxWindow* parent)
{
    if (!session || !vec || !item_num)
        return;
    item_db_rows rows;
    if (library_db__select_by_item_num(&session->item_db, item_num, &rows) <= 0)
        return;
    // all_shared_global starts true, and one shared entry that is not global turns it false for
    // good. With no shared entry it stays true, which is why `shared` is tested beside it.
    bool own_without_rate = false, shared = false, all_shared_global = true;
    measure_item entry;
    for (int i = 0; i < rows.count; ++i) {
        if (!library_db__parse_entry_row(0, rows.rows[i], &entry))
            continue;
        if (entry.source_id == 0 && entry.labor_unit == 0)
            own_without_rate = true;
        if (entry.source_id > 0) {
            shared = true;
            all_shared_global = all_shared_global && entry.global;
        }
    }
    // An own entry without a labour unit takes precedence: the company rate is then not
    // considered, even if the user answers No. In the other branch the question is the last
    // condition, so it is asked only once the rest hold.
    if (own_without_rate) {
        if (ask_keep_rate(parent)) {
            for (int i = 0; i < rows.count; ++i) {
                // The rows are parsed again because the first pass reused one entry for all of
                // them. The same two tests apply, so shared entries and own entries with a labour
                // unit keep what they have.
                if (!library_db__parse_entry_row(0, rows.rows[i], &entry) || entry.source_id != 0 ||
                    entry.labor_unit != 0)
                    continue;
                entry.labor_unit = rate;
                if (!library_db__update_entry(&session->item_db, &entry))
                    break;
                library__set_changed(vec);
            }
        }
    } else if (shared && all_shared_global &&
               library_db__get_prod_rate(&session->item_db, item_num) == 0 && ask_keep_rate(parent)) {
        kds_set_labor_unit(session, item_num, rate, parent);
        double stored = 0;
        // What the server now holds, 0 included; a failed read leaves the
        // local rate.
        if (kds_read_labor_unit(session, item_num, &stored, parent))
            keep_company_rate(session, item_num, stored, parent);
    }
    item_db__free_rows(&rows);
}

// The current phase's measurement store; null when none.
static const vector_saved* current_store(vector* vec)
{
    if (!vec || !vec->phase_stores || vec->current_phase < 0)
        return nullptr;
    return vec->phase_stores[vec->current_phase];
}

// An item number as compared: ASCII letters in lower case.
static std::string folded(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return out;
}

int item_num_in_use(session_info* session, vector* vec, const char* item_num)
{
    if (!session || !item_num)
        return 0;
    item_db_rows rows;
    int found = library_db__select_by_item_num(&session->item_db, item_num, &rows);
    item_db__free_rows(&rows);
    if (found > 0)
        return 1;
    const vector_saved* store = current_store(vec);
    if (!store)
        return 0;
    std::string wanted = folded(item_num);
    int count = vector_saved__item_count(store);
    measure_item* item = new measure_item;
    int used = 0;
    // An item that cannot be read ends the search as in use, so a doubtful number is not reported
    // as free.
    for (int i = 0; i < count && !used; ++i)
        used = !vector_saved__get_item(store, i, item) || folded(item->item_num) == wanted;
    delete item;
    return used;
}

// Every item number in use, folded: the shown library entries' and the
// stores'. false when one cannot be read (then every number counts as in
// use).
static bool used_numbers(session_info* session, const vector_saved* const* stores,
                         int store_count, std::unordered_set<std::string>* used)
{
    item_db_rows rows;
    if (item_db__query(&session->item_db,
                       "SELECT item_num FROM entries WHERE show = 1 AND item_num IS NOT NULL",
                       &rows) < 0)
        return false;
    for (int i = 0; i < rows.count; ++i)
        used->insert(folded(rows.rows[i]));
    item_db__free_rows(&rows);
    measure_item* item = new measure_item;
    bool ok = true;
    for (int s = 0; s < store_count && ok; ++s) {
        const vector_saved* store = stores[s];
        int count = vector_saved__item_count(store);
        for (int i = 0; i < count && ok; ++i) {
            ok = vector_saved__get_item(store, i, item) == 1;
            if (ok)
                used->insert(folded(item->item_num));
        }
    }
    delete item;
    return ok;
}

// Tries numbers upwards from next_number. With prefix "A", next number 7 and a7 and a8 in `used`,
// the result is "A9" and next_number stays at 9. The number found is not added to `used`, so a
// caller giving out several must insert its folded form before the next call, or it gets A9 again.
bool item_num_next_free_among(session_info* session, const std::unordered_set<std::string>& used,
                              bool readable)
{
    if (!session)
        return false;
    item_number_generator* gen = &session->item_num_gen;
    gen->result[0] = 0;
    if (!gen->prefix[0] || gen->next_number <= 0)
        return false;
    for (int tries = 0; tries < MAX_TRIES; ++tries) {
        snprintf(gen->result, sizeof gen->result, "%s%d", gen->prefix, gen->next_number);
        if (readable && used.count(folded(gen->result)) == 0)
            return true;
        // Stops before the increment, since going past INT_MAX would overflow a signed int.
        if (gen->next_number == INT_MAX)
            break;
        gen->next_number++;
    }
    gen->result[0] = 0;
    return false;
}

bool item_num_next_free_in(session_info* session, const vector_saved* const* stores,
                           int store_count)
{
    if (!session)
        return false;
    // One look at the library and the stores, then the candidates in memory.
    std::unordered_set<std::string> used;
    bool readable = used_numbers(session, stores, store_count, &used);
    return item_num_next_free_among(session, used, readable);
}

bool item_num_used_set(session_info* session, vector* vec, std::unordered_set<std::string>* used)
{
    const vector_saved* store = current_store(vec);
    return session && used_numbers(session, &store, store ? 1 : 0, used);
}

std::string item_num_folded(const char* item_num)
{
    return folded(item_num);
}

bool item_num_next_free(session_info* session, vector* vec)
{
    // Without a store the count is 0, so the null pointer behind &store is not read.
    const vector_saved* store = current_store(vec);
    return item_num_next_free_in(session, &store, store ? 1 : 0);
}
