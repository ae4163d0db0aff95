// The rules of the New Volume Name dialog (see new_volume_name_rules.h).
#include "ui/sheets/new_volume_name_rules.h"

#include "ui/sheets/sheet_arrange_rules.h"
#include "volume/volume_tweak.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

bool valid_date(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // Ten characters alone do not make a date: "2024-1-5ab" has ten, but its "a" fills `tail`, so
    // sscanf returns 4 and the text is refused.
    if (text.size() != 10 || sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return false;
    return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string lower(std::string text)
{
    // Bytes from 0x80 up are parts of longer UTF-8 characters and stay untouched, so "É" and "é"
    // count as different names.
    for (char& c : text)
        if ((unsigned char)c < 0x80)
            c = (char)tolower((unsigned char)c);
    return text;
}

} // namespace

new_volume_action new_volume_name__action(int item)
{
    // The columns are in the order of the struct's fields. Exactly one of the last three is set in
    // each row: items 0 to 2 make a new volume, 3 and 4 stay in the volume, 5 to 7 use an existing
    // one. Only items 0 and 5 move.
    static const new_volume_action table[8] = {
        {true, true, true, false, false},   {false, true, true, false, false},
        {false, false, true, false, false}, {false, true, false, true, false},
        {false, false, false, true, false}, {true, true, false, false, true},
        {false, true, false, false, true},  {false, false, false, false, true},
    };
    return item >= 0 && item < 8 ? table[item] : table[0];
}

std::string new_volume_name__clean(const std::string& typed)
{
    // Cut before trimming, so blanks that end up at the cut are removed too.
    std::string name = utf8_cut(typed, NEW_VOLUME_NAME_MAX_BYTES);
    for (char& c : name)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool new_volume_name__clashes(const std::string& name, const std::vector<std::string>& names)
{
    const std::string wanted = lower(name);
    for (const std::string& other : names)
        if (lower(other) == wanted)
            return true;
    return false;
}

std::vector<std::string> recent_volume_names(const recent_volume_entry* entries, int count,
                                             const std::string& cutoff)
{
    std::vector<std::string> names;
    for (int i = 0; entries && i < count; i++) {
        const std::string date = entries[i].date;
        // Year-first dates padded with zeros sort as text in date order, so comparing strings is
        // enough; the cutoff day itself is kept.
        if (!valid_date(date) || date < cutoff)
            continue;
        names.push_back(entries[i].name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string recent_volume_cutoff(int days)
{
    time_t now = time(nullptr);
    struct tm day;
    localtime_r(&now, &day);
    day.tm_hour = 12;  // noon: a change of clock never moves the date
    day.tm_min = day.tm_sec = 0;
    // mktime turns a day below 1 into one of an earlier month: on 10 January, 30 days back gives
    // -20, which becomes 11 December of the year before.
    day.tm_mday -= days;
    // Lets mktime find out whether daylight saving applies on the target day, which may differ
    // from today.
    day.tm_isdst = -1;
    time_t then = mktime(&day);
    struct tm result;
    localtime_r(&then, &result);
    char text[16];
    strftime(text, sizeof text, "%Y-%m-%d", &result);
    return text;
}
