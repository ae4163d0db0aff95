// Create Item's description rules (group_item_desc_rules.h).
#include "ui/items/group_item_desc_rules.h"

#include "ui/items/group_item_rules.h"

#include <wx/intl.h>
#include <wx/string.h>

namespace {

// Text goes in and comes back as UTF-8; without a translation the look-up returns the text itself.
std::string tr(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

// The search resumes after the inserted text, so a `to` that contains `from` cannot loop. `from`
// must not be empty.
void replace_all(std::string* text, const std::string& from, const std::string& to)
{
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

// The bytes of the UTF-8 character that starts at `text[at]`.
size_t character_bytes(const std::string& text, size_t at)
{
    // Starting at 1 makes the caller advance even on a stray continuation byte. Bytes of the form
    // 10xxxxxx are added: C3 A9 counts as 2.
    size_t n = 1;
    while (at + n < text.size() && ((unsigned char)text[at + n] & 0xC0) == 0x80)
        n++;
    return n;
}

} // namespace

std::string group_item__var_desc_for_field(const std::string& stored)
{
    std::string text = stored;
    // The longest spelling goes first so the spaces go with their break: "a <br> b" becomes "a",
    // break, "b". Replacing "<br>" first would leave both spaces in the text.
    for (const char* spelling : {" <br> ", " <br>", "<br> ", "<br>"})
        replace_all(&text, spelling, "\n");
    return text;
}

std::string group_item__var_desc_for_store(const std::string& field, int max_bytes)
{
    size_t end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\t' || field[end - 1] == '\n' ||
                       field[end - 1] == '\r'))
        end--;
    static const std::string k_break = " <br> ";
    std::string out;
    // The text ends at the first unit that does not fit, with no try at shorter ones after it: at
    // 1600 bytes of 1603, a break needs six and ends it.
    for (size_t at = 0; at < end;) {
        std::string unit;
        if (field[at] == '\r' && at + 1 < end && field[at + 1] == '\n') {
            unit = k_break;
            at += 2;
        } else if (field[at] == '\n' || field[at] == '\r') {
            unit = k_break;
            at++;
        } else {
            size_t n = character_bytes(field, at);
            unit = field.substr(at, n);
            at += n;
        }
        // Whole characters and whole breaks only: a cut break would read
        // back as stray text.
        if ((int)(out.size() + unit.size()) > max_bytes)
            break;
        out += unit;
    }
    return out;
}

generic_status group_item__generic_status(int mode, const std::string& field,
                                          const std::string& saved, bool removable)
{
    // Covers both texts being empty too, so past this point they differ.
    if (field == saved)
        return {tr(saved.empty() ? "None saved for this Item #." : "Old Generic Description:"),
                false};
    if (!field.empty()) {
        std::string status = tr("New Generic Description:");
        if (mode == CREATE_MODE_SHARED_ENTRY)
            status += tr(" (saved in your library)");
        return {status, true};
    }
    // Here the field is empty and `saved` is not: saving would mean removal.
    if (mode != CREATE_MODE_SHARED_ENTRY && removable)
        return {tr("Will Remove saved Description."), true};
    return {std::string(), false};
}

std::string group_item__generic_opening_status(const std::string& saved)
{
    return tr(saved.empty() ? "None saved for this Item #." : "Current Generic Description:");
}
