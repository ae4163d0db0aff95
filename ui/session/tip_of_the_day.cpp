// The tip of the day (tip_of_the_day.h).
#include "ui/session/tip_of_the_day.h"

#include "app/browser_open.h"
#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_line_reader.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/file_cache_front.h"
#include "ui/session/session_day.h"
#include "ui/session/tip_list.h"
#include "volume/curl_http.h"
#include "volume/kds_account.h"

#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Fetches the day's tip at login, shows it on a dialog button and opens its learn page. The login
// step gets the addresses from the tips script or, once today's are stored, from the
// configuration, and brings the pictures in through the file cache. The result is handed over in
// the session: a single picture as tip_image_path, a series as the tip table with tip_count. So
// tip_of_the_day_step has to run before tip_show_on_login, which loads the local files those
// fields name.
const char SOURCE[] = "session";
const int TIP_TIMEOUT = 15;
const int PATH_SIZE = 1024;
const int URL_SIZE = 2048;
// Bounds the index in fetch_tip_image to 0 to 19. It equals TIP_LIST_MAX, the longest list
// tip_list_read accepts.
const int MAX_TIPS = 20;

// The cache's local file for `url`, or an empty path; a recorded copy whose
// file is gone counts as none.
bool cached(session_info* s, const char* url, char* path, int size)
{
    unsigned char needs_check = 0;
    path[0] = 0;
    volume_cache__check_cache(s, url, path, size, &needs_check, 1);
    if (path[0] && util_file_size(path) < 0)
        path[0] = 0;
    return path[0] != 0;
}

} // namespace

int tip_fetch_into_cache(session_info* s, const char* url, char* path, int size)
{
    if (!path || size < 1)
        return 0;
    path[0] = 0;
    if (!url || !url[0])
        return 0;
    if (cached(s, url, path, size))
        return 1;
    char line[80];
    snprintf(line, sizeof line, "using curl, handle = %p", (void*)s->curl);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, line, nullptr);
    // Without a connection only a picture already in the cache can be served.
    if (!s->curl)
        return 0;
    int length = 0, status = 0;
    int64_t file_time = -1;
    char* reply = curl_http(s->curl, url, nullptr, 0, TIP_TIMEOUT, &length, &status, &file_time, 0,
                            nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                            nullptr, s->log_path, s->version);
    // An empty reply counts as a failure too. The buffer is still this function's to free, since
    // the cache takes it over only at the store call below.
    if (!reply || length <= 0) {
        free(reply);
        return 0;
    }
    // The cache owns the bytes from here on, stored or not.
    if (volume_cache__store_in_cache(s, url, nullptr, (unsigned char*)reply, length, file_time,
                                     nullptr))
        return cached(s, url, path, size);
    return 0;
}

int fetch_tip_image(session_info* s, int index)
{
    if (!s || index < 0 || index >= MAX_TIPS)
        return 0;
    char path[PATH_SIZE];
    int ok = tip_fetch_into_cache(s, s->tip_url[index], path, sizeof path);
    // A failure is recorded as an empty path, which tip_show_on_login takes to mean that the tip
    // has no local picture.
    util_strncpy(s->tip_path[index], ok ? path : "", sizeof s->tip_path[index]);
    return ok;
}

void tip_of_the_day_step(session_info* s)
{
    // Stays 0 on each early return below, so a list that cannot be fetched or read leaves no
    // series to show.
    s->tip_count = 0;
    char image[URL_SIZE] = "", list[URL_SIZE] = "", learn[URL_SIZE] = "";
    if (!session_setting_is_today(s->config, "/TOTD/Updated")) {
        if (kds_tip_of_the_day(s, image, sizeof image, list, sizeof list, learn, sizeof learn)) {
            util_wx_config_write_text(s->config, "/TOTD/Image_URL", image);
            util_wx_config_write_text(s->config, "/TOTD/Tip_Images_URL", list);
            util_wx_config_write_text(s->config, "/TOTD/Learn_URL", learn);
            char today[64];
            session_today_text(today, sizeof today);
            // The date is stored only after an answer: a failed request leaves the old date, and
            // the next login asks again.
            util_wx_config_write_text(s->config, "/TOTD/Updated", today);
            if (s->config)
                s->config->Flush();
        } else {
            // Drops whatever the failed call left in the buffers, so neither branch below runs.
            image[0] = list[0] = 0;
        }
    } else {
        util_wx_config_read_text(s->config, "/TOTD/Image_URL", image, sizeof image, "");
        util_wx_config_read_text(s->config, "/TOTD/Tip_Images_URL", list, sizeof list, "");
    }
    // A single picture wins when both addresses are given.
    if (image[0]) {
        char path[PATH_SIZE];
        // The result needs no test: a failure leaves path empty, and the copy below then empties
        // tip_image_path.
        tip_fetch_into_cache(s, image, path, sizeof path);
        util_strncpy(s->tip_image_path, path, sizeof s->tip_image_path);
    } else if (list[0]) {
        // tip_show_on_login looks at this path first, so an earlier picture left here would hide
        // the series.
        s->tip_image_path[0] = 0;
        char path[PATH_SIZE];
        if (!tip_fetch_into_cache(s, list, path, sizeof path))
            return;
        int count = tip_list_read(s, path, list);
        if (count < 1)
            return;
        // Must follow tip_list_read, which empties the local paths and fills in the address used
        // here.
        fetch_tip_image(s, 0);
        s->tip_count = count;
    }
}

void tip_show_on_login(session_info* s, wxWindow* dialog)
{
    wxImage image;
    bool loaded = false;
    wxLogNull quiet; // a damaged picture leaves the built-in one
    if (s->tip_image_path[0]) {
        loaded = image.LoadFile(wxString::FromUTF8(s->tip_image_path), wxBITMAP_TYPE_ANY) &&
                 image.IsOk();
    } else if (s->tip_count > 0 && s->tip_path[0][0]) {
        loaded = image.LoadFile(wxString::FromUTF8(s->tip_path[0]), wxBITMAP_TYPE_ANY) &&
                 image.IsOk();
        if (loaded) {
            s->tip_button = dialog ? dialog->FindWindow("ID_tip_learn_login") : nullptr;
            s->tip_next = 1;
            s->tips_active = 1;
            // Delays under a second are raised: 250 becomes 1000, while 4000 stays.
            timer_start_once(s->timer_tip_images,
                             s->tip_delay_ms[0] < 1000 ? 1000 : s->tip_delay_ms[0]);
            // The login step fetches only tip 0, so tip 1 can still lack a local path here.
            if (s->tip_count > 1 && !s->tip_path[1][0])
                timer_start_once(s->timer_tip_fetch, 1);
        }
    }
    if (loaded && dialog)
        util_wx_set_xrc_button_bitmap("ID_tip_learn_login", dialog, wxBitmap(image));
}

void tip_open_learn_page(session_info* s)
{
    char url[URL_SIZE] = "";
    util_wx_config_read_text(s->config, "/TOTD/Learn_URL", url, sizeof url, "");
    // Only web pages go to the browser: a stored address is outside input.
    if (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0)
        browser_open_url(url);
}
