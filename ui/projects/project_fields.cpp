// Field checks and edited values of the project dialogs (see
// project_fields.h).
#include "ui/projects/project_fields.h"

#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "ui/projects/projects_dlg.h"

#include <wx/datetime.h>

#include <algorithm>
#include <vector>

namespace {

// The free-form date parser's result; false when the text is no date.
bool parse_date(const std::string& text, wxDateTime* out)
{
    wxString::const_iterator end;
    return out->ParseDate(wxString::FromUTF8(text.c_str()), &end);
}

// Cuts between whole UTF-8 characters, so the result can be shorter than max_bytes: a two-byte
// character lying across a limit of 8 leaves 7 bytes.
std::string cut(std::string text, int max_bytes)
{
    text.resize((size_t)util_utf8_prefix_length(text.c_str(), max_bytes));
    return text;
}

std::string plain(const std::string& text, int max_bytes)
{
    std::string start = cut(text, max_bytes);
    // One byte more than the limit and zero-filled, so the text is still terminated at full
    // length. The cut beforehand guarantees that the copy fits.
    std::vector<char> buffer((size_t)max_bytes + 1, 0);
    std::copy(start.begin(), start.end(), buffer.begin());
    util_wx_plain_text_c(buffer.data(), (int)buffer.size(), 1);
    return buffer.data();
}

// Changes only a to z; the bytes of multi-byte characters lie outside that range and stay as they
// are.
std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}

} // namespace

// Stops at the first field at fault, in the order date, time, title, so one message is shown at a
// time.
project_fields_check projects_check_fields(const std::string& date, const std::string& time,
                                           const std::string& title, const std::string& date_name)
{
    project_fields_check check;
    if (!date.empty()) {
        wxDateTime parsed;
        if (!parse_date(date, &parsed)) {
            check.fault = project_field::date;
            check.message = date_name + projects_tr(" is not recognized as a valid date.");
            return check;
        }
        // 1900 is the first year accepted; a year read as 24 is refused.
        if (parsed.GetYear(wxDateTime::Local) <= 1899) {
            check.fault = project_field::date;
            check.message = projects_tr("Please use four digit year in the ") + date_name + ".";
            return check;
        }
        // Skipped without a date, because projects_edited_values then drops the time anyway.
        if (!time.empty()) {
            wxDateTime at;
            wxString::const_iterator end;
            if (!at.ParseTime(wxString::FromUTF8(time.c_str()), &end)) {
                check.fault = project_field::time;
                check.message = projects_tr("Bid Time is not recognized as a valid time.");
                return check;
            }
        }
    }
    size_t last = title.find_last_not_of(" \t\r\n");
    // Empty titles and those made of blanks, tabs or line ends both give npos.
    if (last == std::string::npos) {
        check.fault = project_field::title;
        check.message = projects_tr("Please enter a project title or label.");
    }
    return check;
}

project_edited_values projects_edited_values(const std::string& date, const std::string& time,
                                             const std::string& zone, const std::string& title,
                                             const std::string& note)
{
    project_edited_values v;
    wxDateTime parsed;
    // "March 5, 2026" is stored as "03/05/2026"; text that does not parse leaves the date empty.
    if (!date.empty() && parse_date(date, &parsed))
        v.bid_date = std::string(parsed.Format("%m/%d/%Y").utf8_str());
    if (!date.empty() && !time.empty()) {
        // "10:30 pm" fills the 8 bytes exactly and becomes "10:30 PM".
        v.bid_time = upper(cut(time, 8));
        if (!zone.empty())
            v.bid_zone = upper(cut(zone, 5));
    }
    v.name = plain(title, 603);
    v.note = plain(note, 323);
    return v;
}
