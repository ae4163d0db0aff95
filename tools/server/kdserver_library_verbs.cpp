// The item library's verbs of the stand-in server; see the header.
#include "tools/server/kdserver_library_verbs.h"

#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"

namespace {

std::string param(const kdserver_call& call, const char* key)
{
    // The first match wins, and names are compared with case. An absent parameter and one sent
    // empty both give an empty string.
    for (const auto& p : call.params)
        if (p.first == key)
            return p.second;
    return std::string();
}

int user_of(const kdserver_call& call)
{
    // The account of the call goes before the parameter: with account_id 7 and user_id=9 the
    // request acts for 7. The parameter counts only when the call has no account.
    return call.account_id > 0 ? call.account_id : kdserver_to_int(param(call, "user_id"));
}

std::string key(const char* family, int user_id)
{
    // For example, "library" and 7 give "library/7". Reading and writing verbs share this builder,
    // so what one stores the other finds.
    return std::string(family) + "/" + std::to_string(user_id);
}

void reply_tag(kdserver_reply* reply, const char* tag, const std::string& value)
{
    reply->form = kdserver_reply_form::tags;
    // Clearing first makes the tag the whole reply, whatever the body held before.
    reply->body.clear();
    kdserver_add_tag(&reply->body, tag, value);
}

} // namespace

void kdserver_verb_lib_uses(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string bytes;
    // The stored bytes are already a complete tag reply and go out unchanged, with the form the
    // reply came with. A missing file and a failed store both end in a count of 0.
    if (kdserver_store_get_file(store, key("lib_uses", user_of(call)), &bytes) == 1)
        reply->body = bytes;
    else
        kdserver_add_tag(&reply->body, "lib_use_count", 0);
}

void kdserver_verb_pull_library(kdserver_store* store, const kdserver_call& call,
                                kdserver_reply* reply)
{
    std::string bytes;
    // The library read is the one named by library_user_id, not the caller's own as in
    // kdserver_verb_push_library. The result code is kept because the cases differ: negative means
    // no such file, 0 a failed store.
    int rc = kdserver_store_get_file(
        store, key("library", kdserver_to_int(param(call, "library_user_id"))), &bytes);
    if (rc < 0) {
        // An account that never saved a library has none: not found.
        reply->status = 404;
        reply->form = kdserver_reply_form::text;
        reply->body = "No library\n";
        return;
    }
    if (rc != 1) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    kdserver_file_reply(call, bytes, reply);
}

void kdserver_verb_push_library(kdserver_store* store, const kdserver_call& call,
                                kdserver_reply* reply)
{
    // The check comes before the store is touched, so a damaged upload leaves the earlier library
    // in place. A request without sha1 fails here too, since an empty string equals no hash.
    if (kdserver_sha1_hex(call.body) != param(call, "sha1")) {
        reply_tag(reply, "error", "Checksum mismatch");
        return;
    }
    // The library is saved under the sender's id. Others reach it by passing that id as
    // library_user_id.
    if (kdserver_store_put_file(store, key("library", user_of(call)), call.body) != 1) {
        reply_tag(reply, "error", "Store failed");
        return;
    }
    reply_tag(reply, "success", "Library saved");
}

void kdserver_verb_lib_subst(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    // Here the lookup is left to kdserver_file_reply, which gets the store and the key.
    // kdserver_verb_pull_library reads the bytes itself because it answers 404 for a missing file.
    kdserver_file_reply(store, call, key("lib_subst", user_of(call)), "No replacements", reply);
}

void kdserver_verb_account_labor(kdserver_store* store, const kdserver_call& call,
                                 kdserver_reply* reply)
{
    kdserver_file_reply(store, call, key("account_labor", user_of(call)), "No rates", reply);
}

void kdserver_verb_account_hides(kdserver_store* store, const kdserver_call& call,
                                 kdserver_reply* reply)
{
    kdserver_file_reply(store, call, key("account_hides", user_of(call)), "No hides", reply);
}

void kdserver_verb_get_labor_unit(kdserver_store* store, const kdserver_call& call,
                                  kdserver_reply* reply)
{
    std::string bytes;
    // The item number follows the user id: code=AB12 for user 7 reads "labor_unit/7/AB12". The
    // stored text itself becomes the value of the success tag.
    if (kdserver_store_get_file(store, key("labor_unit", user_of(call)) + "/" + param(call, "code"),
                                &bytes) == 1)
        reply_tag(reply, "success", bytes);
    else
        reply_tag(reply, "error", "No labor unit");
}

void kdserver_verb_set_labor_unit(kdserver_store* store, const kdserver_call& call,
                                  kdserver_reply* reply)
{
    // The key must be built exactly as in kdserver_verb_get_labor_unit, or a saved unit would not
    // be found again. Saving the same code again replaces the earlier text.
    if (kdserver_store_put_file(store, key("labor_unit", user_of(call)) + "/" + param(call, "code"),
                                param(call, "labor_unit")) != 1) {
        reply_tag(reply, "error", "Store failed");
        return;
    }
    reply_tag(reply, "success", "Labor unit saved");
}
