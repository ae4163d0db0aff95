// Reading and writing one day's index file of the dated disk cache. Only the
// parts of the configuration-file format that the index uses are read: the
// root value Next_Index and the groups Entry/<n>; comments, other groups and
// other keys are skipped and are not written back.
#include "imaging/file_cache_index.h"

#include "core/util_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A name (group path or key) with its backslash escapes removed.
static std::string unescape_name(const std::string& text)
{
    std::string name;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size())
            i++;
        name += text[i];
    }
    return name;
}

// A value as the configuration-file format stores it: an optional pair of
// enclosing quotes and the escapes \n \r \t \\ and \".
static std::string unescape_value(const std::string& text)
{
    std::string value;
    size_t i = 0;
    bool quoted = !text.empty() && text[0] == '"';
    if (quoted)
        i = 1;
    for (; i < text.size(); i++) {
        char c = text[i];
        if (c == '\\') {
            if (++i == text.size())
                break;  // a trailing backslash is dropped
            switch (text[i]) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            default: value += text[i]; break;
            }
        } else if (c == '"' && quoted && i == text.size() - 1) {
            // the closing quote
        } else {
            value += c;
        }
    }
    return value;
}

static std::string escape_value(const std::string& value)
{
    bool quoted = !value.empty() && (is_blank(value[0]) || value[0] == '"' ||
                                     is_blank(value[value.size() - 1]));
    std::string text;
    if (quoted)
        text += '"';
    for (char c : value) {
        switch (c) {
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        case '\\': text += "\\\\"; break;
        case '"':
            text += quoted ? "\\\"" : "\"";
            break;
        default: text += c; break;
        }
    }
    if (quoted)
        text += '"';
    return text;
}

// A whole decimal number within int; false for anything else.
static bool parse_whole_int(const std::string& text, int* value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long long number = strtoll(text.c_str(), &end, 10);
    if (errno || *end || end == text.c_str() || number < INT_MIN || number > INT_MAX)
        return false;
    *value = (int)number;
    return true;
}

// A stored 64-bit time: the leading decimal number of the text; -1 when it
// has none or it is out of range.
static long long parse_time(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    long long number = strtoll(text.c_str(), &end, 10);
    if (errno || end == text.c_str())
        return -1;
    return number;
}

// Entry number of a group path "Entry/<n>", or 0 when it is not one.
static int entry_group_number(const std::string& group)
{
    static const char prefix[] = "Entry/";
    if (group.compare(0, sizeof prefix - 1, prefix) != 0)
        return 0;
    std::string digits = group.substr(sizeof prefix - 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int number;
    if (!parse_whole_int(digits, &number) || number < 1)
        return 0;
    return number;
}

// The entry numbered `number`, created in number order when missing.
static file_cache_index_entry* entry_slot(file_cache_index* index, int number)
{
    auto at = std::lower_bound(index->entries.begin(), index->entries.end(), number,
                               [](const file_cache_index_entry& e, int n) { return e.number < n; });
    if (at != index->entries.end() && at->number == number)
        return &*at;
    file_cache_index_entry entry{number, std::string(), -1, -1};
    return &*index->entries.insert(at, entry);
}

void file_cache_index__parse(const char* text, int length, file_cache_index* index)
{
    index->next_index = 1;
    index->entries.clear();
    if (!text || length <= 0)
        return;
    size_t pos = 0, end = (size_t)length;
    if (end >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;
    bool in_root = true;
    int group_number = 0;  // the Entry group being read, 0 for any other group
    while (pos < end) {
        size_t stop = pos;
        while (stop < end && text[stop] != '\n')
            stop++;
        std::string line(text + pos, stop - pos);
        pos = stop + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = 0;
        while (start < line.size() && is_blank(line[start]))
            start++;
        if (start == line.size() || line[start] == ';' || line[start] == '#')
            continue;
        if (line[start] == '[') {
            size_t close = start + 1;
            while (close < line.size() && line[close] != ']') {
                if (line[close] == '\\')
                    close++;
                close++;
            }
            in_root = false;
            group_number = 0;
            if (close >= line.size())
                continue;  // an unclosed group line: its keys are skipped
            std::string group = unescape_name(line.substr(start + 1, close - start - 1));
            while (!group.empty() && group[0] == '/')
                group.erase(0, 1);
            if (group.empty())
                in_root = true;
            else
                group_number = entry_group_number(group);
            continue;
        }
        size_t equal = start;
        while (equal < line.size() && line[equal] != '=') {
            if (line[equal] == '\\')
                equal++;
            equal++;
        }
        if (equal >= line.size())
            continue;
        std::string raw_key = line.substr(start, equal - start);
        while (!raw_key.empty() && is_blank(raw_key.back()))
            raw_key.pop_back();
        std::string key = unescape_name(raw_key);
        size_t value_start = equal + 1;
        while (value_start < line.size() && is_blank(line[value_start]))
            value_start++;
        std::string value = unescape_value(line.substr(value_start));
        if (in_root) {
            if (key == "Next_Index") {
                int number;
                index->next_index = parse_whole_int(value, &number) ? number : 1;
            }
        } else if (group_number > 0) {
            file_cache_index_entry* entry = entry_slot(index, group_number);
            if (key == "URL")
                entry->url = value;
            else if (key == "mtime")
                entry->mtime = parse_time(value);
            else if (key == "mtime_checked")
                entry->mtime_checked = parse_time(value);
        }
    }
}

std::string file_cache_index__path(const char* folder, const char* day)
{
    return std::string(folder) + day + "_index.txt";
}

int file_cache_index__read(const char* path, file_cache_index* index)
{
    index->next_index = 1;
    index->entries.clear();
    if (util_file_size(path) < 0)
        return -1;
    int length = 0;
    char* text = util_read_file(path, &length);
    if (!text)
        return util_file_size(path) == 0 ? 1 : 0;  // an empty file is an empty index
    file_cache_index__parse(text, length, index);
    free(text);
    return 1;
}

std::string file_cache_index__format(const file_cache_index* index)
{
    std::string text = "Next_Index=" + std::to_string(index->next_index) + "\n";
    for (const file_cache_index_entry& entry : index->entries) {
        text += "[Entry/" + std::to_string(entry.number) + "]\n";
        text += "URL=" + escape_value(entry.url) + "\n";
        text += "mtime=" + std::to_string(entry.mtime) + "\n";
        text += "mtime_checked=" + std::to_string(entry.mtime_checked) + "\n";
    }
    return text;
}

int file_cache_index__write(const char* path, const file_cache_index* index)
{
    std::string text = file_cache_index__format(index);
    if (text.size() > (size_t)INT_MAX)
        return 0;
    return util_write_file(path, (int)text.size(), text.data()) == (int)text.size() ? 1 : 0;
}

file_cache_index_entry* file_cache_index__find(file_cache_index* index, const char* key)
{
    if (!key)
        return nullptr;
    for (file_cache_index_entry& entry : index->entries) {
        if (entry.number >= index->next_index)
            break;
        if (entry.url == key)
            return &entry;
    }
    return nullptr;
}

file_cache_index_entry* file_cache_index__entry(file_cache_index* index, int number)
{
    for (file_cache_index_entry& entry : index->entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

file_cache_index_entry* file_cache_index__add(file_cache_index* index, const char* key,
                                              long long mtime, long long mtime_checked)
{
    // Worked out in 64 bits: the last entry read may be numbered INT_MAX.
    long long number = index->next_index < 1 ? 1 : index->next_index;
    if (!index->entries.empty() && index->entries.back().number >= number)
        number = (long long)index->entries.back().number + 1;  // beyond a lowered Next_Index
    if (number >= INT_MAX)
        return nullptr;
    index->next_index = (int)number + 1;
    index->entries.push_back(
        file_cache_index_entry{(int)number, key ? key : "", mtime, mtime_checked});
    return &index->entries.back();
}

int file_cache_index__remove(file_cache_index* index, int number)
{
    for (size_t i = 0; i < index->entries.size(); i++) {
        if (index->entries[i].number == number) {
            index->entries.erase(index->entries.begin() + (long)i);
            return 1;
        }
    }
    return 0;
}
