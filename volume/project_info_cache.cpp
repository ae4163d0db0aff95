// The project information cache files.
#include "volume/project_info_cache.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_sha.h"
#include "core/util_string.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The seconds by which a cache must be newer than its archive: an archive
// rewritten within that time of the cache could be missed by coarse file
// times.
const long long CACHE_MARGIN_SECONDS = 124;

// Splits at line feeds and drops every carriage return. Empty lines inside the text are kept,
// because the reader finds values by line position: "a\r\n\nb" gives "a", "" and "b". A last line
// without a line feed still counts.
std::vector<std::string> lines_of(const char* text, int length)
{
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < length; i++) {
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (text[i] != '\r') {
            line += text[i];
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The value of `line` when it starts with `key`; 0 when it does not (or is
// longer than the reader's 999 characters).
int value_of(const std::string& line, const char* key, std::string* value)
{
    size_t length = strlen(key);
    // The 999 limit applies to the whole line, key included. A line shorter than the key fails the
    // comparison, while a line that is just the key succeeds with an empty value.
    if (line.size() > 999 || line.compare(0, length, key) != 0)
        return 0;
    *value = line.substr(length);
    return 1;
}

// Text without leading digits gives 0 and is not reported as an error, so a damaged number does
// not by itself reject the cache.
long long number_of(const std::string& text)
{
    return strtoll(text.c_str(), nullptr, 10);
}

} // namespace

// The cache is named by the SHA-1 of the path's text, not of the archive's contents. The reader
// and the writer therefore meet only when both are given the same spelling of the path.
int volume_aux__info_cache_path(const session_info* session, const char* path, char* out, int size)
{
    if (!session || !session->server_cache_path[0] || !path || !out || size < 2)
        return 0;
    char digest[41];
    if (!util_sha1_hex(path, (uint32_t)strlen(path), digest))
        return 0;
    std::string cache = session->server_cache_path;
    if (cache.back() != '/')
        cache += '/';
    cache += "zad_info_cache/";
    cache += digest;
    // A result that fills `size` leaves no room for the terminator, so it is refused rather than
    // cut to a name that belongs to no cache.
    if ((int)cache.size() >= size)
        return 0;
    util_strncpy(out, cache.c_str(), size);
    return 1;
}

int volume_aux__read_project_info(session_info* session, const char* path, int file_server,
                                  long long reference_time, project_record* record)
{
    *record = project_record();
    char cache[2048];
    if (!path || strlen(path) >= sizeof record->path ||
        !volume_aux__info_cache_path(session, path, cache, sizeof cache))
        return 0;
    // A positive `reference_time` stands in for the archive's own modification time, which is then
    // not looked up.
    long long reference = reference_time > 0 ? reference_time : util_file_mtime(path);
    long long written = util_file_mtime(cache);
    // The comparison is strict: with a reference of 1000, a cache written at 1124 is refused and
    // one written at 1125 is used. A negative time on either side also refuses it.
    if (reference < 0 || written < 0 || written <= reference + CACHE_MARGIN_SECONDS)
        return 0;
    int length = 0;
    char* text = util_read_file(cache, &length);
    if (!text)
        return 0;
    std::vector<std::string> lines = lines_of(text, length);
    free(text);
    // Keys and fields are paired by index, and the keys must stand in the order in which
    // volume_aux__write_project_info writes them. A change to one list needs the same change in
    // the other and in the writer.
    const char* text_keys[] = {"project_name=", "proj_status=", "publisher=", "pub_id=",
                               "bid_date=",     "bid_time=",    "bid_zone=",  "note="};
    struct {
        char* field;
        int size;
    } text_fields[] = {{record->name, sizeof record->name},
                       {record->proj_status, sizeof record->proj_status},
                       {record->publisher_url, sizeof record->publisher_url},
                       {record->publisher_id, sizeof record->publisher_id},
                       {record->bid_date, sizeof record->bid_date},
                       {record->bid_time, sizeof record->bid_time},
                       {record->bid_zone, sizeof record->bid_zone},
                       {record->note, sizeof record->note}};
    // This line index runs on through all the loops below, so a missing, extra or reordered line
    // makes the next key fail and rejects the whole cache.
    size_t at = 0;
    std::string value;
    int ok = 1;
    for (int i = 0; i < 8 && ok; i++, at++) {
        ok = at < lines.size() && value_of(lines[at], text_keys[i], &value);
        if (ok)
            util_strncpy(text_fields[i].field, value.c_str(), text_fields[i].size);
    }
    const char* number_keys[] = {"created_by=", "created=", "worked_on=", "phases="};
    long long numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && ok; i++, at++) {
        ok = at < lines.size() && value_of(lines[at], number_keys[i], &value);
        if (ok)
            numbers[i] = number_of(value);
    }
    // The phase count is checked before the loop below uses it to index `record->phases`.
    if (ok && (numbers[3] < 0 || numbers[3] > 12))
        ok = 0;
    // Phase lines carry no key, only the bare name, so an empty name is accepted as an empty line.
    for (int i = 0; ok && i < numbers[3]; i++, at++) {
        ok = at < lines.size() && lines[at].size() <= 999;
        if (ok) {
            util_strncpy(record->phases[i].name, lines[at].c_str(), sizeof record->phases[i].name);
            record->phases[i].old_index = i;
        }
    }
    if (ok)
        ok = at < lines.size() && value_of(lines[at], "volume_count=", &value);
    // The text fields and phase names were filled while parsing, so a late failure must clear the
    // record again to leave no half-read data with the caller.
    if (!ok) {
        *record = project_record();
        return 0;
    }
    record->volume_count = (int32_t)number_of(value);
    record->created_by = (int32_t)numbers[0];
    record->created = numbers[1];
    record->worked_on = numbers[2];
    record->phase_count = (int32_t)numbers[3];
    // An empty status is valid in the file and reads back as "New".
    if (!record->proj_status[0])
        util_strncpy(record->proj_status, "New", sizeof record->proj_status);
    record->kind = file_server ? 4 : 3;
    record->zipped = 1;
    record->project_id = -1;
    record->user_id = -1;
    util_strncpy(record->path, path, sizeof record->path);
    return 1;
}

void volume_aux__write_project_info(session_info* session, const char* path,
                                    const project_record* record)
{
    char cache[2048];
    if (!record || !volume_aux__info_cache_path(session, path, cache, sizeof cache))
        return;
    std::string text;
    auto add = [&text](const char* key, const std::string& value) {
        text += key;
        text += value;
        text += '\n';
    };
    add("project_name=", record->name);
    add("proj_status=", record->proj_status);
    add("publisher=", record->publisher_url);
    add("pub_id=", record->publisher_id);
    add("bid_date=", record->bid_date);
    add("bid_time=", record->bid_time);
    add("bid_zone=", record->bid_zone);
    add("note=", record->note);
    add("created_by=", std::to_string(record->created_by));
    add("created=", std::to_string((long long)record->created));
    add("worked_on=", std::to_string((long long)record->worked_on));
    // With more than 12 phases the file ends after "worked_on=". The reader then finds no
    // "phases=" line and returns 0, so such a project is not served from its cache.
    if (record->phase_count <= 12) {
        add("phases=", std::to_string(record->phase_count));
        for (int i = 0; i < record->phase_count; i++)
            add("", record->phases[i].name);
        add("volume_count=", std::to_string(record->volume_count));
    }
    // One value per line: a text holding a line feed would shift the keys.
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Eleven lines are always written: eight texts and three numbers. "phases=", "volume_count="
    // and one line per phase come on top, so 2 phases make 15. Any other total means that some
    // value held a line feed, and no file is written.
    size_t expected = 11 + (record->phase_count <= 12 ? 2 + (size_t)record->phase_count : 0);
    if (lines != expected)
        return;
    util_mkdir_for_file(cache);
    util_write_file(cache, (int)text.size(), text.data());
}
