// Loading all libraries of the account from the server; see the header.
#include "ui/library/store/library_load.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_gzip.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "imaging/symbol_text.h"
#include "measure/model/library_paths.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "ui/library/store/library_json.h"
#include "ui/library/store/library_sql.h"
#include "volume/kds_library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

static const char* const source_name = "library";
static const char* const load_caption = "Kendavor Load";

static void trace(session_info* s, int line, const char* message, const char* extra = nullptr)
{
    report__log(s->log_path, source_name, line, REPORT_TRACE, message, extra);
}

static void tell(const char* message, wxWindow* parent)
{
    if (parent)
        MessageBox_replace(message, load_caption, MB_OK | MB_ICON_INFORMATION, parent);
}

// "<what> does not exists or is empty" or "<size_label> = %d" for the file.
static void trace_file_size(session_info* s, const char* path, const char* missing,
                            const char* size_label)
{
    long long size = util_file_size(path);
    if (size <= 0) {
        trace(s, __LINE__, missing);
    } else {
        char line[128];
        snprintf(line, sizeof line, "%s = %d", size_label, (int)size);
        trace(s, __LINE__, line);
    }
}

// Expands `gz_path` into `text_path` when the text file is missing or
// older. On failure writes the trace lines of the shared or own library,
// reports, tells, deletes the compressed file and gives false.
static bool expand_if_stale(session_info* s, const char* gz_path, const char* text_path, bool own,
                            wxWindow* parent)
{
    long long text_time = util_file_mtime(text_path);
    if (text_time >= 0 && text_time >= util_file_mtime(gz_path))
        return true;
    if (util_wx_gunzip_file(s->log_path, gz_path, text_path))
        return true;
    trace(s, __LINE__, own ? "Failed to unzip main user library file" : "Failed to unzip user library file");
    trace(s, __LINE__, "Input:");
    trace(s, __LINE__, gz_path);
    trace_file_size(s, gz_path,
                    own ? "vector->library_path_z does not exists or is empty"
                        : "gz_path does not exists or is empty",
                    "gz_path size");
    trace(s, __LINE__, "Output:");
    trace(s, __LINE__, text_path);
    trace_file_size(s, text_path,
                    own ? "vector->library_path does not exists or is empty"
                        : "pch does not exists or is empty",
                    own ? "vector->library_path size" : "pch size");
    report__issue(s, "Failed to unzip user library file", 1, 0);
    tell("Failed to unzip user library file.", parent);
    util_unlink(gz_path);
    return false;
}

// Whether the tables or `library_saved` still hold a library.
static bool library_present(session_info* s, vector* v)
{
    int own = 0, shared = 0, own_aliases = 0, shared_aliases = 0;
    library_db__count_entries(&s->item_db, &own, &shared);
    library_db__count_aliases(&s->item_db, &own_aliases, &shared_aliases);
    int all = library_db_count(&s->item_db, "SELECT count ( * ) FROM entries");
    return own || shared || all || own_aliases || shared_aliases ||
           (v->library && v->library->symbol_count > 0);
}

// Reads the next element of the reply; it must be `tag`.
static bool next_tag(const char* reply, int* position, int length, const char* tag, char* value,
                     int value_size)
{
    char name[31];
    return util_next_tag_value(reply, position, length, name, sizeof name, value, value_size) &&
           strcmp(name, tag) == 0;
}

// Downloads, expands and loads one shared library. false after telling.
static bool load_shared(session_info* s, vector* v, int user_id, const char* name, bool global,
                        const lib_subst* substs, int subst_count, wxWindow* parent)
{
    char* text_path = get_user_library_path(user_id, s->server_cache_path);
    if (!text_path)
        return false;
    std::string gz_path = std::string(text_path) + ".gz";
    bool ok = false;
    int pulled = kds_pull_library(s, user_id, gz_path.c_str(), parent);
    if (pulled < 0) {
        // Its owner never saved a library: it is in use, with no entries.
        // Copies cached from an earlier library of the owner go too.
        trace(s, __LINE__, "library_load_all, shared library not on the server: empty");
        util_unlink(text_path);
        util_unlink(gz_path.c_str());
        library_db__insert_shared_name(&s->item_db, user_id, name);
        ok = true;
    } else if (!pulled) {
        report__issue(s, "Failed to retreive user library file from Kendavor Server", 1, 0);
        tell("Failed to retreive user library file from Kendavor Server", parent);
    } else if (expand_if_stale(s, gz_path.c_str(), text_path, false, parent)) {
        if (!load_library(&s->item_db, v, text_path, user_id, global ? 1 : 0, substs, subst_count,
                          parent, s->log_path)) {
            char message[128];
            snprintf(message, sizeof message, "Failed to parse user library file. lib_user_id = %d",
                     user_id);
            report__issue(s, message, 0, 0);
            tell("Failed to parse user library file. (contact support)", parent);
            util_unlink(text_path);
            util_unlink(gz_path.c_str());
        } else {
            library_db__insert_shared_name(&s->item_db, user_id, name);
            ok = true;
        }
    }
    free(text_path);
    return ok;
}

// Replaces a heap path of `vec` by a copy of `path`.
static void set_path(char** field, const char* path)
{
    free(*field);
    *field = path ? strdup(path) : nullptr;
}

// Downloads, expands and loads the own library; deletes its text file.
static bool load_own(session_info* s, vector* v, wxWindow* parent)
{
    char* text_path = get_user_library_path(s->user_id, s->server_cache_path);
    if (!text_path) {
        trace(s, __LINE__, "library_load_all, no own library path");
        return false;
    }
    set_path(&v->library_path, text_path);
    set_path(&v->library_path_z, (std::string(text_path) + ".gz").c_str());
    free(text_path);
    int pulled = kds_pull_library(s, s->user_id, v->library_path_z, parent);
    if (!pulled) {
        trace(s, __LINE__, "library_load_all, failed to retrieve own library");
        tell("Failed to retreive user library file from Kendavor Server", parent);
        return false;
    }
    if (pulled < 0 && util_file_mtime(v->library_path) < 0) {
        // A new account: nothing saved yet is an empty library, which the
        // first save uploads. (A text file a save left behind is newer than
        // anything the server holds, and is read as below.)
        trace(s, __LINE__, "library_load_all, no own library on the server: empty");
        return library__start_empty_own(v) == 1;
    }
    if (pulled > 0 && !expand_if_stale(s, v->library_path_z, v->library_path, true, parent))
        return false;
    if (!load_library(&s->item_db, v, nullptr, 0, 0, nullptr, 0, parent, s->log_path)) {
        char message[128];
        snprintf(message, sizeof message, "Failed to parse user library file. user_id = %d",
                 s->user_id);
        report__issue(s, message, 0, 0);
        tell("Failed to parse user library file. (contact support)", parent);
        util_unlink(v->library_path);
        util_unlink(v->library_path_z);
        return false;
    }
    // Only the compressed copy stays; the writer makes the text anew. A
    // text the server never got is kept by the next save's upload.
    util_unlink(v->library_path);
    if (pulled < 0)
        library__set_changed(v);
    return true;
}

// Reads the libraries-in-use reply and loads each shared library once.
static bool load_shared_libraries(session_info* s, vector* v, const lib_subst* substs,
                                  int subst_count, wxWindow* parent)
{
    int length = 0;
    char* reply = kds_get_libusing(s, &length, parent);
    if (!reply) {
        trace(s, __LINE__, "library_load_all, kds_get_libusing failure");
        return false;
    }
    int position = 0;
    char value[1001];
    if (!next_tag(reply, &position, length, "lib_use_count", value, sizeof value)) {
        free(reply);
        return false;
    }
    int count = atoi(value);
    std::set<int> loaded;
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        char line[64];
        snprintf(line, sizeof line, "library_load_all, lib %d", i);
        trace(s, __LINE__, line);
        char user_text[1001], name[1001], global[1001];
        if (!next_tag(reply, &position, length, "user_id", user_text, sizeof user_text) ||
            !next_tag(reply, &position, length, "name", name, sizeof name) ||
            !next_tag(reply, &position, length, "global", global, sizeof global)) {
            trace(s, __LINE__, "library_load_all");
            ok = false;
            break;
        }
        int user_id = atoi(user_text);
        if (user_id <= 0) {
            // No file can be named for it: leave it out, and say so.
            snprintf(line, sizeof line, "failed to create path for shared library: %d", user_id);
            trace(s, __LINE__, line);
            report__issue(s, line, 0, 0);
            continue;
        }
        if (!loaded.insert(user_id).second) {
            snprintf(line, sizeof line, "library_load_all, lib %d listed again", user_id);
            trace(s, __LINE__, line);
            continue;
        }
        name[util_utf8_prefix_length(name, 243)] = 0; // the display name's width
        ok = load_shared(s, v, user_id, name, strcmp(global, "t") == 0, substs, subst_count, parent);
    }
    free(reply);
    return ok;
}

// Computes the checksum of every library symbol. false on the first failure.
static bool checksum_symbols(session_info* s, vector* v)
{
    library_saved* saved = v->library;
    int count = saved ? saved->symbol_count : 0;
    for (int i = 0; i < count; ++i) {
        if (!symbol__compute_checksum(&saved->symbols[i])) {
            char line[96];
            snprintf(line, sizeof line, "returning on failed symbol_cksum, symbol %d of %d", i, count);
            trace(s, __LINE__, line);
            return false;
        }
    }
    return true;
}

// Replaces the company production rates with the server's.
static void load_labor(session_info* s, wxWindow* parent)
{
    if (!item_db__exec(&s->item_db, "DELETE FROM prod_rates"))
        return;
    char* path = get_account_labor_path(s->account_id, s->server_cache_path);
    if (path && kds_get_account_labor(s, path, parent))
        library_db__load_labor_json(&s->item_db, path);
    free(path);
}

int library__load_hides(session_info* session, int fetch, wxWindow* parent)
{
    if (!session)
        return 0;
    item_db__exec(&session->item_db, "DELETE FROM entry_hides");
    char* path = get_account_hides_path(session->account_id, session->server_cache_path);
    int ok = 0;
    if (path && (!fetch || kds_get_account_hides(session, path, parent)))
        ok = library_db__load_hides_json(&session->item_db, path);
    else if (fetch) {
        free(path);
        return 0;
    }
    free(path);
    if (ok) {
        library_db__apply_hides(&session->item_db);
    } else {
        // Hides that did not read whole hide nothing, also what an
        // earlier load had hidden.
        item_db__exec(&session->item_db, "UPDATE entries SET show = 1");
    }
    return ok;
}

int library_load_all(session_info* session, vector* vec, wxWindow* frame, wxWindow* parent)
{
    (void)frame;
    if (!session || !vec)
        return 0;
    session_info* s = session;
    trace(s, __LINE__, "library_load_all, top");
    vec->lib_selected_source_id = -1;
    vec->lib_selected_entry_id = -1;
    vec->lib_selected_alias_rowid = -1;
    if (library_present(s, vec)) {
        trace(s, __LINE__, "library not unloaded at top of lib_load_all");
        report__issue(s, "library not unloaded at top of lib_load_all", 0, 0);
        unload_library(s, vec);
    }
    lib_subst substs[LIB_SUBST_MAX];
    int subst_count = 0;
    memset(substs, 0, sizeof substs);
    char* subst_path = get_account_lib_subst_path(s->account_id, s->server_cache_path);
    if (subst_path) {
        kds_get_lib_subst(s, subst_path, parent);
        parse_lib_subst(subst_path, substs, &subst_count);
        free(subst_path);
    }
    if (!load_shared_libraries(s, vec, substs, subst_count, parent))
        return 0;
    if (!load_own(s, vec, parent))
        return 0;
    if (!checksum_symbols(s, vec))
        return 0;
    load_labor(s, parent);
    library__load_hides(s, 1, parent);
    trace(s, __LINE__, "library_load_all, bottom");
    return 1;
}
