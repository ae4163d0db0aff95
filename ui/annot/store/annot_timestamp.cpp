// Time-stamp titles of symbol stamps.
#include "ui/annot/store/annot_timestamp.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "core/report_issue.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Writes the title of a time-stamped annotation from the local time, read from a replaceable clock
// or from the system while none is set. Option 1 gives the date, option 2 adds the 12-hour time
// and the zone, and other values leave the title empty. The zone is the system's own name if
// short, else an abbreviation from the table, else the numeric offset.
time_t (*g_clock)() = nullptr;

// The short name of a long time zone name; null when it has none.
const char* known_abbreviation(const char* name)
{
    // The literals with a dash are split after \x93 because the A of "Aleutian" is a hex digit and
    // would be read as part of the escape.
    static const char* const table[][2] = {
        {"Eastern Daylight Time", "EDT"},  {"Eastern Standard Time", "EST"},
        {"Central Daylight Time", "CDT"},  {"Central Standard Time", "CST"},
        {"Mountain Daylight Time", "MDT"}, {"Mountain Standard Time", "MST"},
        {"Pacific Daylight Time", "PDT"},  {"Pacific Standard Time", "PST"},
        {"Alaska Daylight Time", "AKDT"},  {"Alaska Standard Time", "AKST"},
        {"Hawaii\xE2\x80\x93" "Aleutian Daylight Time", "HDT"}, {"Hawaii Daylight Time", "HDT"},
        {"Aleutian Daylight Time", "HDT"}, {"Hawaii\xE2\x80\x93" "Aleutian Standard Time", "HST"},
        {"Hawaii Standard Time", "HST"},   {"Aleutian Standard Time", "HST"},
    };
    for (const auto& row : table)
        if (!strcasecmp(row[0], name))
            return row[1];
    return nullptr;
}

// The zone of `tm` as at most 6 characters, or its offset.
std::string zone_text(const session_info* s, const struct tm& tm)
{
    char name[128] = "";
    strftime(name, sizeof name, "%Z", &tm);
    // An empty name passes as well, and the title then ends after AM or PM.
    if (strlen(name) <= 6)
        return name;
    if (const char* known = known_abbreviation(name))
        return known;
    const std::string message = std::string(name) + " - missing time zone abbr";
    // A long name without a table entry is reported, and the title still gets an offset in its
    // place.
    report__issue(s, message.c_str(), 0, 0);
    char offset[32] = "";
    strftime(offset, sizeof offset, "%z", &tm);
    if (offset[0] && strlen(offset) <= 5)
        return offset;
    // Used when %z gives nothing or more than five characters. An offset of -12600 seconds makes
    // 210 minutes and so "-0330".
    const long east = tm.tm_gmtoff;
    const long minutes = (east < 0 ? -east : east) / 60;
    snprintf(offset, sizeof offset, "%c%02ld%02ld", east >= 60 ? '+' : '-', minutes / 60, minutes % 60);
    return offset;
}

} // namespace

void vector_annot__set_clock(time_t (*now)())
{
    g_clock = now;
}

void vector_annot__timestamp_title(const session_info* s, annot* a)
{
    if (!a)
        return;
    a->title[0] = 0;
    if (a->timestamp != 1 && a->timestamp != 2)
        return;
    const time_t now = g_clock ? g_clock() : time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    char date[32] = "";
    strftime(date, sizeof date, "%Y-%m-%d", &tm);
    std::string text = date;
    if (a->timestamp == 2) {
        char clock[32] = "";
        strftime(clock, sizeof clock, "%I:%M %p ", &tm);
        // Adds a backslash and the letter n as two characters, not a line feed.
        text += "\\n";
        // Drops a single leading zero, so "09:05 AM " becomes "9:05 AM " while "12:30 PM " stays.
        // The blank at the end of the format separates the zone.
        text += clock[0] == '0' ? clock + 1 : clock;
        text += zone_text(s, tm);
    }
    util_strncpy(a->title, text.c_str(), (int)sizeof a->title);
}
