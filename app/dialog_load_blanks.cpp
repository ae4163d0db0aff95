// Putting back the leading blanks of loaded texts (see dialog_load_blanks.h).
#include "app/dialog_load_blanks.h"

#include "app/ui_find.h"
#include "XRC_resource/ui_manifest.h"

#include <wx/control.h>
#include <wx/ctrlsub.h>
#include <wx/intl.h>
#include <wx/radiobox.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Repairs the texts of one loaded window by comparing its controls with the manifest. The entry
// point walks the manifest's control table, keeps the rows of the named window whose label or
// items begin with a space or tab, and finds each control in the window. List items are split out
// of one newline-joined string and matched to the control by index. A text is rewritten only when
// it equals the translated manifest text minus leading blanks, so texts that differ in another way
// stay untouched.
bool starts_blank(const std::string& text)
{
    return !text.empty() && (text[0] == ' ' || text[0] == '\t');
}

// The manifest's text, as the loader gives it (translated).
wxString as_loaded(const std::string& text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

// Whether `loaded` is `wanted` with some of its leading blanks missing.
bool lost_blanks(const wxString& loaded, const wxString& wanted)
{
    // The loaded text must be strictly shorter, which also keeps the subtraction below from
    // wrapping.
    if (loaded == wanted || loaded.length() >= wanted.length())
        return false;
    const size_t missing = wanted.length() - loaded.length();
    for (size_t i = 0; i < missing; i++)
        if (wanted[i] != ' ' && wanted[i] != '\t')
            return false;
    // With wanted "  mm" and loaded "mm", missing is 2, both skipped characters are blanks and the
    // rest matches, so the result is true.
    return wanted.compare(missing, wxString::npos, loaded) == 0;
}

// Null gives no items, while "" gives one empty item and "a\n" gives "a" and "". Empty items are
// kept so that positions still match the control's indexes.
std::vector<std::string> items_of(const char* joined)
{
    std::vector<std::string> items;
    std::string all = joined ? joined : "";
    size_t start = 0;
    while (joined) {
        const size_t end = all.find('\n', start);
        items.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

void restore_items(wxWindow* control, const ui_control_entry& c)
{
    const std::vector<std::string> items = items_of(c.choices);
    auto* radio = dynamic_cast<wxRadioBox*>(control);
    auto* container = dynamic_cast<wxItemContainer*>(control);
    for (size_t i = 0; i < items.size(); i++) {
        if (!starts_blank(items[i]))
            continue;
        const wxString wanted = as_loaded(items[i]);
        if (radio && i < radio->GetCount() && lost_blanks(radio->GetString((unsigned)i), wanted))
            radio->SetString((unsigned)i, wanted);
        if (container && i < container->GetCount() &&
            lost_blanks(container->GetString((unsigned)i), wanted))
            container->SetString((unsigned)i, wanted);
    }
}

} // namespace

void dialog_load__restore_leading_blanks(wxWindow* window, const char* name)
{
    if (!window || !name)
        return;
    for (int i = 0; i < ui_control_count; i++) {
        const ui_control_entry& c = ui_controls[i];
        if (strcmp(c.window, name) != 0)
            continue;
        const bool blank_label = c.label && starts_blank(c.label);
        // Items are joined by newlines, so a blank right after a newline marks a later item that
        // begins with one.
        const bool blank_items = c.choices && (starts_blank(c.choices) || strstr(c.choices, "\n ") ||
                                               strstr(c.choices, "\n\t"));
        if (!blank_label && !blank_items)
            continue;
        wxWindow* control = ui_control<wxWindow>(window, c.name);
        if (!control)
            continue;
        if (blank_items)
            restore_items(control, c);
        if (blank_label) {
            const wxString wanted = as_loaded(c.label);
            if (lost_blanks(control->GetLabel(), wanted))
                control->SetLabel(wanted);
        }
    }
}
