// The old configuration-format parser: the toolkit's rules for group and
// entry lines and for escapes in names and values, in one pass over the
// decoded text.
#include "projects/legacy_config.h"

#include "core/util_file.h"
#include "core/util_file_replace.h"

#include <wx/convauto.h>
#include <wx/string.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns configuration text into a map from full key to value, and edits that text so it can be
// written back. legacy_config_open cuts the decoded text into lines and hands each to parse_line,
// which carries the current group from one line to the next in a string its caller owns. The
// lookups read only the map and saving writes only config.text, so legacy_config_add changes both,
// along with the offsets in group_lines that point into the text. The last functions work without
// a parsed configuration: they write whole files, count characters and read a leading integer.
bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// `text` without leading and trailing blanks.
std::string trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        first++;
    while (last > first && blank(text[last - 1]))
        last--;
    return text.substr(first, last - first);
}

// A group or entry name with its escaping backslashes removed.
std::string name_in(const std::string& raw)
{
    std::string name;
    for (size_t i = 0; i < raw.size(); i++) {
        // The backslash is skipped and the character after it taken as it stands, so a\=b gives
        // a=b; a backslash at the very end is dropped.
        if (raw[i] == '\\' && ++i == raw.size())
            break;
        name += raw[i];
    }
    return name;
}

// A value as the file holds it: an optional pair of quotes around it,
// \n, \r, \t, \\ and \" for their characters; any other escape is dropped.
std::string value_in(const std::string& raw)
{
    std::string value;
    size_t i = 0;
    // Only a quote in first place makes the value quoted. Bare quotes are then left out, which
    // removes the closing one, while an unquoted value such as 5" keeps its mark.
    bool quoted = !raw.empty() && raw[0] == '"';
    if (quoted)
        i = 1;
    for (; i < raw.size(); i++) {
        char c = raw[i];
        if (c == '\\') {
            if (++i == raw.size())
                break;
            switch (raw[i]) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            default: break;
            }
        } else if (c != '"' || !quoted) {
            value += c;
        }
    }
    return value;
}

// The group path of a header's name: "/" and its parts, "." and empty parts
// dropped and ".." going up, as the toolkit sets a path.
std::string group_path(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            // A ".." at the top has nothing to remove and is ignored.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& part : parts)
        path += "/" + part;
    // /A/./B/../C gives /A/C. The top group gives an empty path rather than "/", so its entries
    // get keys such as /name.
    return path;
}

// Parses one line (without its end) of the group `*group`.
void parse_line(legacy_config& config, const std::string& line, size_t next_line,
                std::string* group)
{
    size_t i = 0;
    while (i < line.size() && blank(line[i]))
        i++;
    if (i == line.size() || line[i] == ';' || line[i] == '#')
        return;
    if (line[i] == '[') {
        size_t end = i + 1;
        while (end < line.size() && line[end] != ']') {
            // Steps over the escaped character too, so that \] does not close the header.
            if (line[end] == '\\')
                end++;
            end++;
        }
        if (end >= line.size())
            return; // no closing bracket: the line is ignored
        *group = group_path(name_in(line.substr(i + 1, end - i - 1)));
        // emplace leaves an existing offset alone, so a group opened a second time still takes
        // additions under its first header, while its entries join the same keys.
        config.group_lines.emplace(*group, next_line);
        return;
    }
    size_t end = i;
    while (end < line.size() && line[end] != '=' && !blank(line[end])) {
        // An escaped = or blank belongs to the name. A backslash ending the line pushes end one
        // past the size, which the next substr allows for.
        if (line[end] == '\\')
            end++;
        end++;
    }
    std::string name = name_in(line.substr(i, end > line.size() ? line.size() - i : end - i));
    while (end < line.size() && blank(line[end]))
        end++;
    // After the name only blanks may precede the =, so "my name=1" is skipped: the name ends at
    // "my" and an n follows.
    if (end >= line.size() || line[end] != '=' || name.empty())
        return;
    end++;
    while (end < line.size() && blank(line[end]))
        end++;
    // Blanks after the = are already gone, but those at the end of the line stay in the value.
    // Nothing after the = stores an empty value, which still counts as present.
    config.values[*group + "/" + name] = value_in(line.substr(end));
}

} // namespace

legacy_config legacy_config_open(const char* path)
{
    legacy_config config;
    int length = 0;
    char* bytes = path ? util_read_file(path, &length) : nullptr;
    if (!bytes)
        return config;
    wxString decoded(bytes, wxConvAuto(wxFONTENCODING_CP1252), (size_t)length);
    free(bytes);
    // The offsets in group_lines count bytes of this UTF-8 text, not of the file as read.
    config.text = std::string(decoded.utf8_str());
    std::string group;
    size_t start = 0;
    const std::string& text = config.text;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        size_t stop = end == std::string::npos ? text.size() : end;
        // Only the parsed line loses the carriage return; next still counts it. For "[A]\r\n" the
        // line is "[A]" and the group's offset is 5.
        if (stop > start && text[stop - 1] == '\r')
            stop--;
        parse_line(config, text.substr(start, stop - start), next, &group);
        start = next;
    }
    return config;
}

bool legacy_config_has(const legacy_config& config, const std::string& key)
{
    return config.values.count(key) != 0;
}

// fallback must not be null, since a string is built from it when the key is absent.
std::string legacy_config_text(const legacy_config& config, const std::string& key,
                               const char* fallback)
{
    auto found = config.values.find(key);
    return found == config.values.end() ? std::string(fallback) : found->second;
}

int legacy_config_int(const legacy_config& config, const std::string& key, int fallback)
{
    auto found = config.values.find(key);
    if (found == config.values.end())
        return fallback;
    std::string text = trimmed(found->second);
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
    const char* first = text.c_str();
    if (*first == '+')
        first++;
    long long value = 0;
    // Parsing in 64 bits lets 2147483648 be read and then refused by the range test; longer
    // numbers fail in from_chars itself. Stopping before the end of the text, as in "12abc", also
    // gives the fallback.
    auto [end, error] = std::from_chars(first, text.c_str() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.c_str() + text.size() ||
        value < INT_MIN || value > INT_MAX)
        return fallback;
    return (int)value;
}

double legacy_config_number(const legacy_config& config, const std::string& key, double fallback)
{
    auto found = config.values.find(key);
    if (found == config.values.end())
        return fallback;
    std::string text = trimmed(found->second);
    const char* first = text.c_str();
    if (*first == '+')
        first++;
    // Only digits, a point, signs and an exponent: from_chars alone would
    // also take "inf" and "nan".
    for (const char* c = first; *c; c++)
        if (!isdigit((unsigned char)*c) && !strchr(".-+eE", *c))
            return fallback;
    double value = 0;
    // A number too large for a double, such as 1e999, is reported as an error here and gives the
    // fallback.
    auto [end, error] = std::from_chars(first, text.c_str() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.c_str() + text.size() ||
        !std::isfinite(value))
        return fallback;
    return value;
}

void legacy_config_add(legacy_config& config, const std::string& group, const std::string& name,
                       const std::string& value)
{
    std::string line = name + "=" + value + "\n";
    auto found = config.group_lines.find(group);
    if (found == config.group_lines.end()) {
        if (!config.text.empty() && config.text.back() != '\n')
            config.text += '\n';
        // The path's leading slash is left out of the header: /Image_List is written as
        // [Image_List].
        config.text += "[" + group.substr(group.empty() ? 0 : 1) + "]\n";
        // Taken before the entry is appended, so the offset points just after the header, as it
        // does for parsed groups.
        config.group_lines[group] = config.text.size();
        config.text += line;
    } else {
        // The entry goes directly under the header, ahead of earlier ones. In "[A]\nx=1\n[B]\n"
        // the offsets are 4 and 12; adding y=2 to /A inserts 4 bytes at 4, so /B moves to 16 and
        // /A stays.
        size_t at = found->second;
        config.text.insert(at, line);
        // Header lines after the insertion move down with the text.
        for (auto& g : config.group_lines)
            if (g.second > at || (g.second == at && g.first != group))
                g.second += line.size();
    }
    config.values[group + "/" + name] = value;
}

// Comments and lines the parser skipped are written back too, because the text is saved and not
// rebuilt from the values.
int legacy_config_save(const legacy_config& config, const char* path)
{
    return legacy_write_whole(path, config.text.data(), (int)config.text.size());
}

int legacy_write_whole(const char* path, const void* data, int length)
{
    if (length > 0)
        return util_write_file(path, length, data) == length;
    // An empty file is made by opening and finishing a replacement with nothing written between. A
    // negative length returns 0 before anything is opened.
    util_replacement file;
    return length == 0 && util_replace_open(path, 0666, &file) &&
           util_replace_finish(&file, path, 1);
}

size_t legacy_characters(const std::string& text)
{
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte letter
    // adds one.
    for (unsigned char c : text)
        n += (c & 0xc0) != 0x80;
    return n;
}

// Unlike legacy_config_int this accepts trailing text: "12abc" gives 12. text must not be null.
int legacy_leading_int(const char* text, bool* overflow)
{
    if (overflow)
        *overflow = false;
    while (blank(*text))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    long long value = 0;
    for (; isdigit((unsigned char)*text); text++) {
        value = value * 10 + (*text - '0');
        // One above INT_MAX is let through because -2147483648 is valid; without its minus sign it
        // is refused after the loop. Testing at each digit also keeps value from overflowing on
        // long runs of digits.
        if (value > (long long)INT_MAX + 1) {
            if (overflow)
                *overflow = true;
            return 0;
        }
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN) {
        if (overflow)
            *overflow = true;
        return 0;
    }
    return (int)value;
}
