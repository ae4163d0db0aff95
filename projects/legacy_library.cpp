// The version 1 library converter: reads the recipes line by line and
// writes the version 2 text, which then replaces "<path>_upgraded" whole.
// Texts are copied byte for byte; a line that is not UTF-8 is taken as
// Windows-1252, the code page the oldest files were written in.
#include "projects/legacy_library.h"

#include "core/util_file.h"
#include "core/util_legacy_text.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

enum { LINE_LIMIT = 6000, MAX_RECIPES = 100000, MAX_COLOR_LINES = 50 };

namespace {

// The input file's lines.
struct old_library {
    FILE* file;
    std::string line;
    bool too_long; // a line over LINE_LIMIT bytes was met
};

// Reads the next line without its line end (a CR before the LF dropped).
// The end of the file reads as an empty line.
const std::string& next_line(old_library* in)
{
    in->line.clear();
    if (!in->file)
        return in->line;
    int c;
    while ((c = fgetc(in->file)) != EOF && c != '\n')
        in->line.push_back((char)c);
    if (!in->line.empty() && in->line.back() == '\r')
        in->line.pop_back();
    if (in->line.size() > LINE_LIMIT)
        in->too_long = true;
    in->line = util_utf8_from_legacy(in->line.data(), in->line.size());
    return in->line;
}

bool begins(const std::string& line, const char* word)
{
    return line.compare(0, strlen(word), word) == 0;
}

// A whole decimal integer (leading blanks and a sign allowed) within 32 bits.
bool whole_number(const char* text, long* value)
{
    errno = 0;
    char* end = nullptr;
    long n = strtol(text, &end, 10);
    if (end == text || *end || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    *value = n;
    return true;
}

// A finite decimal number making up the whole text (leading blanks and a
// sign allowed), read the same in every locale.
bool decimal_number(const char* text, double* value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool plus = *text == '+';
    if (plus)
        ++text;
    if (!*text || (plus && *text == '-'))
        return false;
    const char* end = text + strlen(text);
    std::from_chars_result r = std::from_chars(text, end, *value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*value);
}

int clamp_color(long value)
{
    return value < 0 ? 0 : value > 255 ? 255 : (int)value;
}

// "r,g,b": the first comma ends red, the next green, the rest is blue.
bool color_line(const std::string& line, int rgb[3])
{
    size_t first = line.find(',');
    size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    std::string parts[3] = {line.substr(0, first), line.substr(first + 1, second - first - 1),
                            line.substr(second + 1)};
    for (int i = 0; i < 3; ++i) {
        long value = 0;
        if (!whole_number(parts[i].c_str(), &value))
            return false;
        rgb[i] = clamp_color(value);
    }
    return true;
}

void put(std::string* out, const std::string& line)
{
    *out += line;
    out->push_back('\n');
}

// Reads one recipe and appends its version 2 lines.
bool convert_recipe(old_library* in, int index, std::string* out)
{
    if (next_line(in) != "recipe:" || !begins(next_line(in), "layer_num=0"))
        return false;
    put(out, "recipe:");
    put(out, "recipe_id=" + std::to_string(index));
    put(out, "layer_num=0");
    for (const char* word : {"raw_units=", "raw_desc="}) {
        if (!begins(next_line(in), word))
            return false;
        put(out, in->line);
    }
    double mult = 0;
    if (!begins(next_line(in), "mult=") || !decimal_number(in->line.c_str() + 5, &mult) || !(mult > 0))
        return false;
    // Room for the largest finite double in full (309 digits) and six
    // decimals; a number that still does not fit is refused, never cut.
    char number[400];
    std::to_chars_result r = std::to_chars(number, number + sizeof number - 1, mult,
                                           std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return false;
    *r.ptr = 0;
    put(out, std::string("mult_1=") + number);
    put(out, "mult_2=1");
    for (const char* word : {"div=", "prec=", "round=", "tag=", "code=", "desc=", "units="}) {
        if (!begins(next_line(in), word))
            return false;
        put(out, in->line);
    }
    put(out, "length_width=0");
    if (next_line(in) != "colors:")
        return false;
    bool found = false;
    int rgb[3] = {0, 0, 0};
    for (int remaining = MAX_COLOR_LINES; remaining > 0; --remaining) {
        if (next_line(in) == "end_colors")
            break;
        if (!found) {
            if (!color_line(in->line, rgb))
                return false;
            found = true;
        }
    }
    if (found)
        put(out, "color=" + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
                     std::to_string(rgb[2]));
    else
        put(out, "color=");
    put(out, "symbol=0");
    if (next_line(in) != "end_recipe")
        return false;
    put(out, "end_recipe");
    return true;
}

} // namespace

int legacy__upgrade_library(const char* path)
{
    if (!path || !*path)
        return 0;
    old_library in = {fopen(path, "rb"), std::string(), false};
    std::string out;
    put(&out, "library_ver=2");
    next_line(&in); // the version line, checked by the loader
    long count = -1;
    bool ok = begins(next_line(&in), "recipe_count=") &&
              whole_number(in.line.c_str() + strlen("recipe_count="), &count) && count >= 0 &&
              count <= MAX_RECIPES;
    if (ok)
        put(&out, "recipe_count=" + std::to_string(count));
    for (long i = 0; ok && i < count; ++i)
        ok = convert_recipe(&in, (int)i, &out) && !in.too_long;
    if (in.file)
        fclose(in.file);
    if (!ok || in.too_long)
        return 0;
    put(&out, "combo_count=0");
    put(&out, "symbol_count=0");
    put(&out, "end_library");
    std::string target = std::string(path) + "_upgraded";
    return util_write_file(target.c_str(), (int)out.size(), out.data()) == (int)out.size() ? 1 : 0;
}
