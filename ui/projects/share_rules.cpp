// The rules of sharing and publishing (see share_rules.h).
#include "ui/projects/share_rules.h"

#include "volume/viewer_address.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <wx/datetime.h>

// Works out codes, links, dates and id lists from the values passed in, with no window or session
// involved. The link builders follow one pattern: they reduce the origin to its https form and
// give an empty string when that or a needed code fails, so callers must read empty as "no link".
// The K 2 K check and the conversion for sending use the same date reader, so a date that passes
// the check can also be formatted. Text is handled as UTF-8 bytes, which is why characters of
// several bytes get special care when dropped or cut.
share_code_result share_clean_code(const std::string& typed, std::string* kept,
                                   std::string* invalid)
{
    // Trimming comes first so that outer spaces are not reported as dropped characters; a space
    // inside the code is.
    size_t begin = 0, end = typed.size();
    while (begin < end && isspace((unsigned char)typed[begin]))
        begin++;
    while (end > begin && isspace((unsigned char)typed[end - 1]))
        end--;
    kept->clear();
    invalid->clear();
    bool dropped = false;
    for (size_t i = begin; i < end; i++) {
        unsigned char c = (unsigned char)typed[i];
        // Only ASCII is upper-cased, so the bytes of a longer UTF-8 character stay as typed.
        if (c < 0x80)
            c = (unsigned char)toupper(c);
        // The look-alikes are replaced before the hexadecimal test, which would otherwise drop I,
        // L, O and S. Typing "il0os-9z" keeps "110059" and notes "-, Z"; six kept with some
        // dropped gives share_code_invalid.
        if (c == 'I' || c == 'L')
            c = '1';
        else if (c == 'O')
            c = '0';
        else if (c == 'S')
            c = '5';
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            kept->push_back((char)c);
            continue;
        }
        // A character of several bytes is noted whole.
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue the character begun at i. For a two-byte character
        // the length becomes 2, and i then moves one extra byte so that the second is not examined
        // alone.
        while (i + length < end && ((unsigned char)typed[i + length] & 0xc0) == 0x80)
            length++;
        if (dropped)
            invalid->append(", ");
        // A dropped ASCII letter is shown upper-cased, since c was already changed; a longer
        // character is copied from the typed text.
        invalid->append(c < 0x80 ? std::string(1, (char)c) : typed.substr(i, length));
        i += length - 1;
        dropped = true;
    }
    // Eight kept characters are enough even when others were dropped: "1234-5678" is ok, with "-"
    // still listed in `invalid`.
    if (kept->size() == 8)
        return share_code_ok;
    // More than eight kept is a length error whether or not something was dropped, so the last
    // result means fewer than eight with a dropped character to blame.
    if (kept->size() > 8 || !dropped)
        return share_code_length;
    return share_code_invalid;
}

int share_page_from_setting(long stored)
{
    // The range is tested on the long before narrowing, so a huge stored value cannot wrap round
    // into a valid page.
    return stored >= 0 && stored <= 2 ? (int)stored : 0;
}

// A control may appear twice, once for its label and once for its tool tip, so an entry is
// identified by `control` and `tip` together. The spaces around the document word belong to the
// translated pieces: a translation that loses them runs the words together.
std::vector<share_label> share_labels(const std::string& d, std::string (*tr)(const char*))
{
    const std::string view = tr("View ") + d, email = tr("Email ") + d;
    return {
        {"share_title", false, tr("Kendavor ") + d + tr(" Sharing")},
        {"page0", false, tr("Share ") + d + tr(" with Bid/Markups")},
        {"ID_k2k", true,
         tr("Kendavor-to-Kendavor, Instantly send a snapshot copy of this ") + d +
             tr(" with all Measurements")},
        {"review_description", false,
         tr("Press View ") + d +
             tr(" to get URL to share (eg via email). Recipients will get web viewable\ndrawings "
                "with takeoffs. Left clicking on takeoffs give single measurement details.")},
        {"ID_kr_view_project", false, view},
        {"ID_scope_view_project", false, view},
        {"ID_kdt_view_project", false, view},
        {"ID_view_project", false, view},
        {"ID_kr_email_project", false, email},
        {"ID_scope_email_project", false, email},
        {"ID_kdt_email_project", false, email},
        {"ID_share_send", false, email},
        {"ID_kr_email_project", true,
         tr("Email the Kendavor Review URL for this ") + d + tr(" (using your default email client)")},
        {"ID_scope_email_project", true,
         tr("Email the Kendavor Scope URL for this ") + d + tr(" (using your default email client)")},
        {"ID_kdt_email_project", true,
         tr("Email the Kendavor Tour URL for this ") + d + tr(" (using your default email client)")},
        {"ID_proj_details", false, tr("Edit ") + d + tr(" Details")},
        {"ID_proj_details", true,
         tr("Edit Description or Contact Info to be published with ") + d},
        {"ID_view_project", true, tr("View Published ") + d + tr(" and get the URL")},
        {"ID_share_setpw", false, d + tr(" Password")},
    };
}

// Both builders that put a code in a link ask here first, because they append it without any
// escaping.
bool share_code_makes_link(const char* code)
{
    return viewer_code_ok(code);
}


std::string share_viewer_link(const std::string& origin, const char* path, const char* code)
{
    std::string o = viewer_https_origin(origin.c_str());
    if (o.empty() || !share_code_makes_link(code))
        return std::string();
    // Nothing is put between the parts, so `path` must bring its own slashes.
    return o + path + code;
}

std::string share_published_link(const std::string& origin, bool private_url,
                                 const char* private_code, const char* publish, int project_id)
{
    std::string o = viewer_https_origin(origin.c_str());
    if (o.empty())
        return std::string();
    // The private URL takes precedence over `publish`. A code that makes no link gives an empty
    // result rather than falling back to the public page.
    if (private_url)
        return share_code_makes_link(private_code) ? o + "/projects/" + private_code + ".html"
                                                   : std::string();
    // An int prints as at most 11 characters, so the longest path here is 31 and fits. Project 42
    // gives "/projects/42/info.html" for "pass" and "/projects/proj_42.html" for "pub".
    char path[64];
    if (publish && strcmp(publish, "pass") == 0)
        snprintf(path, sizeof path, "/projects/%d/info.html", project_id);
    else if (publish && strcmp(publish, "pub") == 0)
        snprintf(path, sizeof path, "/projects/proj_%d.html", project_id);
    else
        return std::string();
    return o + path;
}

std::string share_document_room_link(const std::string& origin, int account_id)
{
    std::string o = viewer_https_origin(origin.c_str());
    if (o.empty())
        return std::string();
    char path[64];
    snprintf(path, sizeof path, "/projects/toc_%d.php", account_id);
    return o + path;
}

namespace {

bool parse_date(const std::string& text, wxDateTime* when)
{
    // ParseDate needs somewhere to report where it stopped, but that position is not examined: a
    // readable date followed by other text is accepted.
    wxString::const_iterator end;
    const wxString value = wxString::FromUTF8(text.c_str());
    return when->ParseDate(value, &end);
}

} // namespace

k2k_check share_k2k_check(const std::string& date, const std::string& time,
                          const std::string& title)
{
    // The time is judged only along with a date. Without a date share_k2k_when sends no time
    // either, so an unreadable one does not matter then.
    if (!date.empty()) {
        wxDateTime when;
        if (!parse_date(date, &when))
            return k2k_bad_date;
        if (when.GetYear(wxDateTime::Local) <= 1899)
            return k2k_short_year;
        wxDateTime at;
        wxString::const_iterator end;
        if (!time.empty() && !at.ParseTime(wxString::FromUTF8(time.c_str()), &end))
            return k2k_bad_time;
    }
    // The title is looked at last, so a date or time problem is reported before a missing title.
    if (title.empty())
        return k2k_no_title;
    return k2k_ok;
}

void share_k2k_when(const std::string& date, const std::string& time, const std::string& zone,
                    std::string* sent_date, std::string* sent_time, std::string* sent_zone)
{
    // All three are cleared first, so each early return leaves the rest empty: a good date with an
    // unreadable time sends the date alone.
    sent_date->clear();
    sent_time->clear();
    sent_zone->clear();
    wxDateTime when;
    if (date.empty() || !parse_date(date, &when))
        return;
    *sent_date = std::string(when.Format("%m/%d/%Y", wxDateTime::Local).utf8_str());
    if (time.empty())
        return;
    wxString::const_iterator end;
    // The date text is already written, so reading the time into the same object cannot change it.
    // The zone follows only after this succeeds, cut to 5 bytes.
    if (!when.ParseTime(wxString::FromUTF8(time.c_str()), &end))
        return;
    *sent_time = std::string(when.Format("%H:%M", wxDateTime::Local).utf8_str());
    *sent_zone = share_cut_bytes(zone, 5);
}

std::string share_cut_bytes(const std::string& text, size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    // text[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's first byte, dropping it whole: "café" takes 5 bytes, and a limit of 4 gives
    // "caf".
    size_t cut = max_bytes;
    while (cut > 0 && ((unsigned char)text[cut] & 0xc0) == 0x80)
        cut--;
    return text.substr(0, cut);
}

std::string share_recipients(const std::vector<long>& ids)
{
    std::string out;
    // Order and duplicates are kept as given: 7, 12, 7 becomes "7,12,7".
    for (long id : ids) {
        if (!out.empty())
            out += ",";
        out += std::to_string(id);
    }
    return out;
}

// Sorted by name, not by code, so AL stands before AK. share_region_index returns positions in
// this order, and a list shown from the table has to keep it.
const share_region share_us_states[50] = {
    {"AL", "Alabama"},        {"AK", "Alaska"},         {"AZ", "Arizona"},
    {"AR", "Arkansas"},       {"CA", "California"},     {"CO", "Colorado"},
    {"CT", "Connecticut"},    {"DE", "Delaware"},       {"FL", "Florida"},
    {"GA", "Georgia"},        {"HI", "Hawaii"},         {"ID", "Idaho"},
    {"IL", "Illinois"},       {"IN", "Indiana"},        {"IA", "Iowa"},
    {"KS", "Kansas"},         {"KY", "Kentucky"},       {"LA", "Louisiana"},
    {"ME", "Maine"},          {"MD", "Maryland"},       {"MA", "Massachusetts"},
    {"MI", "Michigan"},       {"MN", "Minnesota"},      {"MS", "Mississippi"},
    {"MO", "Missouri"},       {"MT", "Montana"},        {"NE", "Nebraska"},
    {"NV", "Nevada"},         {"NH", "New Hampshire"},  {"NJ", "New Jersey"},
    {"NM", "New Mexico"},     {"NY", "New York"},       {"NC", "North Carolina"},
    {"ND", "North Dakota"},   {"OH", "Ohio"},           {"OK", "Oklahoma"},
    {"OR", "Oregon"},         {"PA", "Pennsylvania"},   {"RI", "Rhode Island"},
    {"SC", "South Carolina"}, {"SD", "South Dakota"},   {"TN", "Tennessee"},
    {"TX", "Texas"},          {"UT", "Utah"},           {"VT", "Vermont"},
    {"VA", "Virginia"},       {"WA", "Washington"},     {"WV", "West Virginia"},
    {"WI", "Wisconsin"},      {"WY", "Wyoming"},
};

const share_region share_ca_provinces[13] = {
    {"AB", "Alberta"},       {"BC", "British Columbia"},       {"MB", "Manitoba"},
    {"NB", "New Brunswick"}, {"NL", "Newfoundland and Labrador"}, {"NT", "Northwest Territories"},
    {"NS", "Nova Scotia"},   {"NU", "Nunavut"},                {"ON", "Ontario"},
    {"PE", "Prince Edward Island"}, {"QC", "Quebec"},          {"SK", "Saskatchewan"},
    {"YT", "Yukon"},
};

// The comparison is case-sensitive: "CA" in the states gives 4, "ca" gives -1. A null or empty
// code also gives -1, and `count` must not exceed the table's length.
int share_region_index(const share_region* table, int count, const char* code)
{
    for (int i = 0; code && code[0] && i < count; i++)
        if (strcmp(table[i].code, code) == 0)
            return i;
    return -1;
}
