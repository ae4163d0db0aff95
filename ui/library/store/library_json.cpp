// Reading the account's JSON files (production rates, hides, phrase
// replacements) with jsmn: a first pass counts the tokens, the second
// fills an array of exactly that many; only one level of member objects
// is looked into.
#include "ui/library/store/library_json.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_sql.h"

#define JSMN_STATIC
#include <jsmn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

enum { MAX_TOKENS = 1000000, NAME_LIMIT = 100, HIDE_TEXT_LIMIT = 252 };
// What a hide keeps of its item number and description.
enum { HIDE_ITEM_NUM_BYTES = 16, HIDE_ITEM_DESC_BYTES = 250 };

static const char* const labor_count_marker = "Code Count ********************";

// A tokenised JSON text.
struct json_doc {
    const char* text;
    std::vector<jsmntok_t> tokens;
};

// Tokenises `text` in two passes. false when the token count is outside
// 1..MAX_TOKENS, the text does not parse, or the first token is no object.
static bool json_parse(const char* text, int length, json_doc* doc)
{
    if (!text || length <= 0)
        return false;
    jsmn_parser parser;
    jsmn_init(&parser);
    int count = jsmn_parse(&parser, text, (size_t)length, nullptr, 0);
    if (count < 1 || count > MAX_TOKENS)
        return false;
    doc->text = text;
    doc->tokens.resize((size_t)count);
    jsmn_init(&parser);
    int parsed = jsmn_parse(&parser, text, (size_t)length, doc->tokens.data(), (unsigned)count);
    return parsed == count && doc->tokens[0].type == JSMN_OBJECT;
}

// Index of the token after the subtree that starts at `i`.
static size_t json_skip(const json_doc& doc, size_t i)
{
    size_t pending = 1;
    while (pending > 0 && i < doc.tokens.size()) {
        const jsmntok_t& t = doc.tokens[i];
        if (t.type == JSMN_OBJECT)
            pending += (size_t)t.size * 2; // each member is a name and a value
        else if (t.type == JSMN_ARRAY)
            pending += (size_t)t.size;
        --pending;
        ++i;
    }
    return i;
}

// The token's text; empty when it is `limit` bytes or longer.
static std::string json_text(const json_doc& doc, const jsmntok_t& t, int limit)
{
    int length = t.end - t.start;
    if (length < 0 || length >= limit)
        return std::string();
    return std::string(doc.text + t.start, (size_t)length);
}

static bool is_scalar(const jsmntok_t& t)
{
    return t.type == JSMN_STRING || t.type == JSMN_PRIMITIVE;
}

static bool begins_with(const std::string& name, const char* prefix)
{
    return name.compare(0, strlen(prefix), prefix) == 0;
}

// Calls `member(name token, value token)` for each member of the object at
// `object`; the walk steps over each value's subtree.
template <typename F>
static void json_members(const json_doc& doc, size_t object, F member)
{
    int members = doc.tokens[object].size;
    size_t i = object + 1;
    for (int m = 0; m < members && i + 1 < doc.tokens.size(); ++m) {
        member(i, i + 1);
        i = json_skip(doc, i + 1);
    }
}

// Reads the whole file and tokenises it; false when either fails.
static bool json_load(const char* path, char** text, json_doc* doc)
{
    int length = 0;
    *text = util_read_file(path, &length);
    if (!*text)
        return false;
    if (!json_parse(*text, length, doc)) {
        free(*text);
        *text = nullptr;
        return false;
    }
    return true;
}

int library_json__check(const char* text, int length)
{
    json_doc doc;
    return json_parse(text, length, &doc) ? 1 : 0;
}

int library_db__load_labor_json(sqlite3** db, const char* path)
{
    char* text = nullptr;
    json_doc doc;
    if (!json_load(path, &text, &doc))
        return 0;
    int expected = -1;
    json_members(doc, 0, [&](size_t n, size_t v) {
        const jsmntok_t& name_token = doc.tokens[n];
        const jsmntok_t& value_token = doc.tokens[v];
        if (name_token.type != JSMN_STRING || name_token.size != 1 || !is_scalar(value_token))
            return;
        std::string name = json_text(doc, name_token, NAME_LIMIT + 1);
        std::string value = json_text(doc, value_token, NAME_LIMIT + 1);
        if (name == labor_count_marker) {
            expected = atoi(value.c_str());
            return;
        }
        char literal[50];
        if (!item_db__quote(name.c_str(), literal, sizeof literal))
            return; // too long an item number
        // A second rate of an item number fails its insert: the first stands.
        library_db__insert_prod_rate_text(db, name.c_str(), value.c_str());
    });
    free(text);
    return expected >= 0 &&
           library_db_count(db, "SELECT count ( item_num ) FROM prod_rates") == expected;
}

// A text cut to at most `bytes` bytes on a character boundary.
static std::string cut(const std::string& text, int bytes)
{
    return text.substr(0, (size_t)util_utf8_prefix_length(text.c_str(), bytes));
}

int library_db__load_hides_json(sqlite3** db, const char* path)
{
    char* text = nullptr;
    json_doc doc;
    if (!json_load(path, &text, &doc))
        return 0;
    int expected = -1, skipped = 0;
    json_members(doc, 0, [&](size_t n, size_t v) {
        std::string name = json_text(doc, doc.tokens[n], HIDE_TEXT_LIMIT);
        const jsmntok_t& value = doc.tokens[v];
        if (is_scalar(value)) {
            if (begins_with(name, "count"))
                expected = atoi(json_text(doc, value, HIDE_TEXT_LIMIT).c_str());
            return;
        }
        if (value.type != JSMN_OBJECT)
            return;
        int lib_id = -1;
        std::string item_num, item_desc;
        json_members(doc, v, [&](size_t in, size_t iv) {
            if (!is_scalar(doc.tokens[iv]))
                return;
            std::string inner = json_text(doc, doc.tokens[in], HIDE_TEXT_LIMIT);
            std::string text_value = json_text(doc, doc.tokens[iv], HIDE_TEXT_LIMIT);
            if (begins_with(inner, "lib_id"))
                lib_id = atoi(text_value.c_str());
            else if (begins_with(inner, "item_num"))
                item_num = cut(text_value, HIDE_ITEM_NUM_BYTES);
            else if (begins_with(inner, "item_desc"))
                item_desc = cut(text_value, HIDE_ITEM_DESC_BYTES);
        });
        char literal[500];
        if (lib_id <= 0 || item_num.empty() || item_desc.empty() ||
            !item_db__quote(item_num.c_str(), literal, 60) ||
            !item_db__quote(item_desc.c_str(), literal, 500) ||
            !library_db__insert_hide(db, lib_id, item_num.c_str(), item_desc.c_str()))
            ++skipped;
    });
    free(text);
    // A hide left out (no library, an empty text, the same hide twice once
    // cut) is still one of the server's count: the others hold all the same.
    return expected >= 0 &&
           library_db_count(db, "SELECT count ( item_num ) FROM entry_hides") + skipped == expected;
}

// Whether `text` is non-empty, at most `bytes` long and written into the
// hides file as it is (nothing JSON escapes).
static bool kept_whole(const char* text, size_t bytes)
{
    const size_t length = strlen(text);
    if (length == 0 || length > bytes)
        return false;
    for (const char* c = text; *c; c++)
        if (*c == '"' || *c == '\\' || (unsigned char)*c < 0x20)
            return false;
    return true;
}

int library_db__hide_loads_back(const char* item_num, const char* item_desc)
{
    return item_num && item_desc && kept_whole(item_num, HIDE_ITEM_NUM_BYTES) &&
           kept_whole(item_desc, HIDE_ITEM_DESC_BYTES);
}

int parse_lib_subst(const char* path, lib_subst* substs, int* count)
{
    if (substs)
        memset(substs, 0, sizeof(lib_subst) * LIB_SUBST_MAX);
    if (count)
        *count = 0;
    if (!substs || !count)
        return 0;
    char* text = nullptr;
    json_doc doc;
    if (!json_load(path, &text, &doc))
        return 0;
    int expected = -1;
    json_members(doc, 0, [&](size_t n, size_t v) {
        std::string name = json_text(doc, doc.tokens[n], NAME_LIMIT + 1);
        const jsmntok_t& value = doc.tokens[v];
        if (is_scalar(value)) {
            if (begins_with(name, "count"))
                expected = atoi(json_text(doc, value, HIDE_TEXT_LIMIT).c_str());
            return;
        }
        if (value.type != JSMN_OBJECT)
            return;
        long index = strtol(name.c_str(), nullptr, 10);
        if (index < 0 || index >= LIB_SUBST_MAX)
            return;
        lib_subst* record = &substs[index];
        json_members(doc, v, [&](size_t in, size_t iv) {
            if (doc.tokens[iv].type != JSMN_STRING)
                return;
            std::string inner = json_text(doc, doc.tokens[in], NAME_LIMIT + 1);
            std::string text_value = cut(json_text(doc, doc.tokens[iv], HIDE_TEXT_LIMIT),
                                         LIB_SUBST_TEXT_SIZE - 1);
            if (begins_with(inner, "search"))
                util_strncpy(record->search, text_value.c_str(), LIB_SUBST_TEXT_SIZE);
            else if (begins_with(inner, "replace"))
                util_strncpy(record->replace, text_value.c_str(), LIB_SUBST_TEXT_SIZE);
        });
    });
    free(text);
    int complete = 0;
    while (complete < LIB_SUBST_MAX && substs[complete].search[0] && substs[complete].replace[0])
        ++complete;
    if (complete != expected)
        return 0;
    *count = complete;
    return 1;
}

int load_lib_subst(const char* path, lib_subst* substs, int* count)
{
    if (!substs || !count)
        return 0;
    return parse_lib_subst(path, substs, count);
}
