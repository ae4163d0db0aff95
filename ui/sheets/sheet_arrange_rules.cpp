// The rules of the Arrange Sheets and Append Descriptions dialogs (see
// sheet_arrange_rules.h).
#include "ui/sheets/sheet_arrange_rules.h"

#include <cctype>

namespace {

// The length in bytes of the UTF-8 character that begins at `at`.
size_t char_length(const std::string& text, size_t at)
{
    // Counts the first byte plus the continuation bytes (10xxxxxx) after it, so a two-byte letter
    // gives 2. The caller must pass a position inside the text.
    size_t end = at + 1;
    while (end < text.size() && ((unsigned char)text[end] & 0xC0) == 0x80)
        end++;
    return end - at;
}

bool is_number(const std::string& text)
{
    // A lone sign passes too, which is why "A-101" has the prefix "A": its second character "-"
    // counts as a number.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        i++;
    for (; i < text.size(); i++)
        if (!isdigit((unsigned char)text[i]))
            return false;
    return true;
}

std::string upper(std::string text)
{
    // Only ASCII bytes are changed; the bytes of a longer UTF-8 character stay as they are, since
    // toupper on single bytes could corrupt it.
    for (char& c : text)
        if ((unsigned char)c < 0x80)
            c = (char)toupper((unsigned char)c);
    return text;
}

} // namespace

std::string utf8_cut(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    // Steps back while the first dropped byte is a continuation byte. A one-byte letter followed
    // by a two-byte one, cut to 2, backs up to 1 and keeps just the first letter.
    while (end > 0 && ((unsigned char)text[end] & 0xC0) == 0x80)
        end--;
    return text.substr(0, end);
}

std::string sheet_number_prefix(const std::string& description)
{
    if (description.empty())
        return std::string();
    const size_t first = char_length(description, 0);
    const std::string first_char = description.substr(0, first);
    const std::string second_char =
        first < description.size() ? description.substr(first, char_length(description, first))
                                   : std::string();
    if (is_number(second_char) || is_number(first_char))
        return upper(first_char);
    return upper(first_char + second_char);
}

int sheet_arrange__auto_run(const std::vector<std::string>& prefixes,
                            const std::vector<std::string>& default_names)
{
    if (prefixes.empty())
        return 0;
    auto name_of = [&](size_t row) {
        return row < default_names.size() ? default_names[row] : std::string();
    };
    const std::string& prefix = prefixes[0];
    const std::string name = name_of(0);
    size_t row = 1;
    for (; row < prefixes.size(); row++) {
        // Rows are compared with row 0, not with their neighbour. Prefixes A, A, FP, S with
        // default names X, X, X and none give 3: FP joins through its name, S stops the run.
        if (prefixes[row] == prefix)
            continue;
        if (!name.empty() && name_of(row) == name)
            continue;
        break;
    }
    return (int)row;
}

sheet_arrange_buttons sheet_arrange__buttons(int count, int lowest, int highest)
{
    if (lowest < 0)
        return {false, false, false};
    return {true, lowest != 0, highest < count - 1};
}

std::string append_descs__text(const std::string& typed)
{
    // Empty input becomes a single blank. The added blank counts towards the 400 bytes.
    const std::string text = !typed.empty() && typed[0] == ' ' ? typed : " " + typed;
    return utf8_cut(text, APPEND_DESCS_MAX_BYTES);
}

std::string append_descs__joined(const std::string& description, const std::string& text)
{
    // The description comes first, so when the limit is reached it is the appended text that gets
    // shortened.
    return utf8_cut(description + text, APPEND_DESCS_MAX_BYTES);
}
