// The rules of the Library Options dialog without its window; see the
// header.
#include "ui/library/library_options_rules.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/util_number.h"
#include "core/util_reply_tags.h"
#include "volume/kds_library.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads the next element when it is named `tag`; false otherwise.
bool next_tag(const char* reply, int length, int* position, const char* tag, std::string* value)
{
    // A value cannot be longer than the reply it is cut from, so length + 1 characters hold it
    // with its terminator.
    char name[64];
    std::vector<char> text(length + 1 > 0 ? length + 1 : 1);
    if (!util_next_tag_value(reply, position, length, name, sizeof name, text.data(),
                             (int)text.size()))
        return false;
    // The position is not put back after a wrong name, so the caller has to stop here and cannot
    // try another tag at the same place.
    if (strcmp(name, tag) != 0)
        return false;
    *value = text.data();
    return true;
}

// Everything but the word itself is false, including "1" and an empty value.
bool is_true(const std::string& value)
{
    return strcasecmp(value.c_str(), "true") == 0;
}

// Takes off blanks and tabs only; line breaks stay. A text of nothing but blanks has to return
// early, since substr would throw on npos.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// Works as one forward walk: `position` is shared by all the next_tag calls, so their order is the
// order the reply must have. *out is reset first, and each early return leaves `complete` false.
void library_options__parse_status(const char* reply, int length, lib_status_reply* out)
{
    *out = lib_status_reply();
    if (!reply || length <= 0)
        return;
    int position = 0;
    std::string value;
    if (!next_tag(reply, length, &position, "share_lib", &value))
        return;
    // Set apart from `complete`, so the sharing flag can still be used when the list after it
    // breaks off.
    out->share_lib_read = true;
    out->share_lib = is_true(value);
    if (!next_tag(reply, length, &position, "lib_count", &value))
        return;
    // With a count of 0 or less the loop does not run, and the reply is complete with an empty
    // list.
    int count = 0;
    util_to_int(value.c_str(), &count);
    // A count far beyond what was sent ends at the first missing tag.
    for (int i = 0; i < count; i++) {
        // Built up locally and added only after all six tags were read, so the list holds no
        // half-read library. A count of 3 with two libraries sent leaves those two in the list and
        // `complete` false.
        lib_status_library library;
        std::string user_id;
        if (!next_tag(reply, length, &position, "using", &value) ||
            !next_tag(reply, length, &position, "user_id", &user_id) ||
            !next_tag(reply, length, &position, "status", &library.status) ||
            !next_tag(reply, length, &position, "name", &library.name) ||
            !next_tag(reply, length, &position, "source", &library.source) ||
            !next_tag(reply, length, &position, "entry_count", &library.entry_count))
            return;
        // `value` still holds the "using" text here, because the five reads after it went into
        // other strings.
        library.in_use = is_true(value);
        util_to_int(user_id.c_str(), &library.user_id);
        out->libraries.push_back(library);
    }
    out->complete = true;
}

std::string library_options__line_text(const lib_status_library& library)
{
    std::string text = library.status + " - " + library.source + ",  " + library.name;
    // The count is compared as text, so an empty one is still written out. Status "On", source
    // "Web", name "Pipes" and count "12" give "On - Web,  Pipes      12 Entries".
    if (library.entry_count != "0")
        text += "      " + library.entry_count + " Entries";
    return text;
}

bool library_terms__must_show(const library_options_state* state, int own_account,
                              int publisher_account, const char* terms)
{
    if (publisher_account == own_account)
        return false;
    // The stored count is held to 0..100, the size of the array, so the loop stays inside it
    // whatever the state contains.
    const int agreed = std::min(std::max(state->terms_agreed_count, 0), 100);
    for (int i = 0; i < agreed; i++)
        if (state->terms_agreed[i] == publisher_account)
            return false;
    // Null terms count as not satisfied and are shown. The word must match exactly, capitals
    // included.
    return !terms || strcmp(terms, "satisfied") != 0;
}

void library_terms__remember(library_options_state* state, int publisher_account)
{
    // When all 100 places are taken the agreement is not kept, and library_terms__must_show goes
    // on asking for that account. Duplicates are not looked for: remembering an account twice uses
    // two places.
    if (state->terms_agreed_count >= 0 && state->terms_agreed_count < 100)
        state->terms_agreed[state->terms_agreed_count++] = publisher_account;
}

int library_custom__save_state(bool edit_mode, bool row_selected, const std::string& search,
                               const std::string& replace, const std::string& row_search,
                               const std::string& row_replace)
{
    // Compares the texts untrimmed. With the row "ft" / "feet", typing "ft " already counts as a
    // change and goes on to the test below, which gives 1.
    if (edit_mode && (!row_selected || (search == row_search && replace == row_replace)))
        return -1;
    // Trimming comes before the comparison, so " ft" and "ft " are the same phrase and give 0.
    const std::string s = trimmed(search), r = trimmed(replace);
    return !s.empty() && !r.empty() && s != r ? 1 : 0;
}

library_custom_save library_custom__save_pair(session_info* session, const char* path,
                                              const char* old_search, const char* old_replace,
                                              const char* search, const char* replace,
                                              wxWindow* parent)
{
    // Both old texts are needed for an edit; with either one null the call only adds.
    const bool edit = old_search && old_replace;
    // Adding a pair the list already holds and then deleting the "old" one
    // would remove it.
    if (edit && strcmp(old_search, search) == 0 && strcmp(old_replace, replace) == 0)
        return CUSTOM_UNCHANGED;
    // Returning here keeps the delete from running after a refused add, so the old pair survives.
    if (!kds_add_lib_subst(session, search, replace, path, parent)) {
        MessageBox_replace(edit ? "The phrase replacement could not be changed on the server; "
                                  "the old one is kept."
                                : "The phrase replacement could not be added on the server.",
                           "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
        return CUSTOM_ADD_FAILED;
    }
    // A plain add skips the delete through the first condition. When the delete fails, both pairs
    // are on the server, and the separate result tells the caller that the list did change.
    if (edit && !kds_del_lib_subst(session, old_search, old_replace, path, parent)) {
        MessageBox_replace("The new phrase replacement was added, but the old one could not be "
                           "removed from the server; delete it from the list.",
                           "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
        return CUSTOM_DELETE_FAILED;
    }
    return CUSTOM_SAVED;
}
