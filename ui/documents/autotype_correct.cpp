// OCR text correction and name case: typical confusions of the engine
// ("'|" for "1", "O" for "0", "8c" for "&") undone by fixed rules.
#include "ui/documents/autotype_correct.h"

#include "core/util_string.h"
#include "volume/volume_auto.h"

#include <cstring>

namespace {

// Turns two raw OCR readings into one sheet name, and recases names that already exist. Each
// reading is first reduced to trimmed, printable ASCII of limited length, then run through an
// ordered table of replacements, one table for numbers and one for descriptions, and the results
// are joined. Both entry points share the title-case pass and end by squeezing doubled blanks and
// dashes.
enum { WORKING_MAX = 300, REST_MAX = 200 };

// The first `max_bytes` of `text` or less, never splitting a character.
std::string cut(const char* text, int max_bytes)
{
    if (!text)
        return "";
    return std::string(text, (size_t)util_utf8_prefix_length(text, max_bytes));
}

// Line ends become blanks, the ends are trimmed, and every byte outside
// 32..126 becomes a blank.
std::string plain(const char* raw)
{
    std::string text = cut(raw, WORKING_MAX);
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Works byte by byte, so a two-byte UTF-8 character becomes two blanks; the replacement tables
    // of the callers then delete or merge them.
    for (char& c : text)
        if ((unsigned char)c < 32 || (unsigned char)c > 126)
            c = ' ';
    return text;
}

bool starts(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool ends(const std::string& text, const char* suffix)
{
    const size_t n = strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool is_separator(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == '-' || c == '/';
}

std::string fix_number(const char* raw, bool fix_case)
{
    std::string number = plain(raw);
    // Order matters: the pairs starting with an apostrophe must run before the lone apostrophe is
    // deleted, or their "1" would be lost. For example "A'|O,2" becomes "A1O,2", then "A10,2",
    // then "A10.2".
    static const char* const pairs[][2] = {{"'|", "1"}, {"'I", "1"}, {"O", "0"}, {"Z", "2"},
                                           {"$", "S"},  {"_", "-"},  {"!", "L"}, {"~", "-"},
                                           {"'", ""},   {",", "."},  {" ", ""}};
    for (const auto& pair : pairs)
        autotype_replace_all(number, pair[0], pair[1]);
    for (size_t i = 1; i < number.size(); ++i)
        if (number[i] == 'I')
            number[i] = '1';
    // Also catches a leading comma, which the table has already made a dot: ",5" ends as "5".
    if (starts(number, "."))
        number.erase(0, 1);
    if (fix_case)
        for (char& c : number)
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
    return number;
}

std::string fix_description(const char* raw, bool fix_case)
{
    std::string text = plain(raw);
    // The mark goes only when a blank follows it, so a reading that starts with ".5" keeps its
    // dot.
    if (starts(text, "' ") || starts(text, ", ") || starts(text, ". "))
        text.erase(0, 2);
    if (ends(text, " '") || ends(text, " ,") || ends(text, " ."))
        text.pop_back();
    // The blanks around the "8c" forms keep the rule away from longer words that contain them.
    // Blanks are merged last, after the other replacements.
    static const char* const pairs[][2] = {{"~", "-"},      {"|", "I"},      {" _ ", " - "},
                                           {" 8c ", " & "}, {" 8: ", " & "}, {" 8:. ", " & "},
                                           {"  ", " "}};
    for (const auto& pair : pairs)
        autotype_replace_all(text, pair[0], pair[1]);
    if (fix_case)
        autotype_title_case(text);
    return text;
}

} // namespace

void autotype_replace_all(std::string& text, const char* find, const char* replacement)
{
    const size_t n = strlen(find), m = strlen(replacement);
    // An empty search text matches at every position, so the loop below would never end.
    if (n == 0)
        return;
    // Going on behind the inserted text ends the loop even when the replacement contains the
    // search text. It also means one pass only halves a run: four blanks become two.
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + m)) {
        text.replace(at, n, replacement);
    }
}

void autotype_title_case(std::string& text)
{
    bool capital = true;
    size_t word = 0;
    // Hands over a stretch of the text itself with its length, so the word is corrected in place.
    // Neighbouring separators give an empty stretch, which is skipped.
    auto fix_word = [&text](size_t start, size_t end) {
        if (end > start)
            volume_auto__fix_word_case(&text[start], (int)(end - start), start == 0);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if (is_separator(c)) {
            fix_word(word, i);
            word = i + 1;
            capital = true;
        } else if (c >= 32 && c <= 47) {
            // Other punctuation uses up the capital, so a letter right after an opening apostrophe
            // is put in lower case by this loop.
            capital = false;
        } else if (capital) {
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
            // A digit uses up the capital too: "2ND" becomes "2nd" here.
            capital = false;
        } else if (c >= 'A' && c <= 'Z') {
            c = (char)(c - 'A' + 'a');
        }
    }
    // The last word has no separator behind it to trigger its correction.
    fix_word(word, text.size());
}

std::string autotype_correct_text(bool insert_dash, const char* number, const char* description,
                                  bool fix_case)
{
    const std::string num = fix_number(number, fix_case);
    const std::string desc = fix_description(description, fix_case);
    std::string name;
    // The joiner is added only between two non-empty parts, so a missing reading leaves no stray
    // dash.
    if (!num.empty() && !desc.empty())
        name = num + (insert_dash ? " - " : " ") + desc;
    else
        name = num.empty() ? desc : num;
    // A second pass over the description's blanks: a run of four was halved to two there and
    // becomes one here.
    autotype_replace_all(name, "  ", " ");
    // Two dash-like marks in a row get here as a double dash: "A_~1" was repaired to "A--1" and
    // now becomes "A-1".
    autotype_replace_all(name, "--", "-");
    return name;
}

void sheet_name_fix_case(std::string& name)
{
    const size_t blank = name.find(' ');
    std::string first = blank == std::string::npos ? name : name.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : cut(name.c_str() + blank + 1, REST_MAX);
    // The comparison is exact, so "page" is not exempt and becomes "PAGE".
    if (first != "Page")
        for (char& c : first)
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
    // The rest is cased as a text of its own, so its first word, the second of the name, is the
    // one passed on as first.
    autotype_title_case(rest);
    name = rest.empty() ? first : first + " " + rest;
    autotype_replace_all(name, "  ", " ");
    autotype_replace_all(name, "--", "-");
}
