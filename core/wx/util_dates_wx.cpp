// The current time, dates and times of day read from texts, and dates and
// times written as texts, through the toolkit's date facilities.
#include "core/util_dates.h"

#include "core/util_string.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/time.h>

long long util_wx_time_millis()
{
    return wxGetUTCTimeMillis().GetValue();
}

// Seconds since 1970 of a parsed moment: -1 when invalid, negative or
// beyond 2,147,483,646 seconds.
static int seconds_of(const wxDateTime& moment)
{
    if (!moment.IsValid())
        return -1;
    long long millis = moment.GetValue().GetValue();
    if (millis < 0)
        return -1;
    long long seconds = millis / 1000;
    if (seconds > 2147483646LL)
        return -1;
    return (int)seconds;
}

int util_wx_parse_date(const char* text)
{
    if (!text)
        return 0;
    wxString date_text = wxString::FromUTF8(text);
    wxDateTime date;
    wxString::const_iterator end;
    if (!date.ParseDate(date_text, &end))
        return 0;
    if (date.IsValid())
        date.ResetTime();
    return seconds_of(date);
}

int util_wx_parse_time(const char* text)
{
    if (!text)
        return 0;
    wxString time_text = wxString::FromUTF8(text);
    wxDateTime moment = wxDateTime::Today();
    wxString::const_iterator end;
    if (!moment.ParseTime(time_text, &end))
        return 0;
    return seconds_of(moment);
}

void util_wx_today_text(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    util_strncpy(buffer, wxDateTime::Today().Format("%Y-%m-%d").utf8_str(), size);
}

void util_wx_time_text(long long time, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    if (time == -1) {
        util_strncpy(buffer, "", size);
        return;
    }
    wxDateTime moment(wxLongLong(time * 1000));
    util_strncpy(buffer, moment.Format("%Y-%m-%d, %I:%M:%S %p").utf8_str(), size);
}
