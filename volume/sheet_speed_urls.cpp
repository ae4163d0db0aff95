// The speed-image service of an internet project: addresses of reduced
// copies of a sheet, asked once per sheet and remembered.
#include "volume/sheet_files.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "core/url_encode.h"
#include "volume/curl_http.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The last complete answer, for the program's run.
struct speed_answer {
    char sheet_url[SHEET_URL_SIZE];
    char full[SHEET_URL_SIZE];
    char half[SHEET_URL_SIZE];
    char quarter[SHEET_URL_SIZE];
    char sha256[65];
};
speed_answer remembered;

void copy_answer(const speed_answer& answer, char* full, char* half, char* quarter, char* sha256)
{
    util_strncpy(full, answer.full, SHEET_URL_SIZE);
    util_strncpy(half, answer.half, SHEET_URL_SIZE);
    util_strncpy(quarter, answer.quarter, SHEET_URL_SIZE);
    util_strncpy(sha256, answer.sha256, 65);
}

// A GET of the service; the reply (caller frees) or null.
char* ask_service(session_info* session, const std::string& url, int* length)
{
    int status = 0;
    char* reply = curl_http(session->curl, url.c_str(), nullptr, 0, SHEET_SPEED_TIMEOUT, length,
                            &status, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                            0, nullptr, nullptr, nullptr, nullptr, session->version);
    if (reply && status != 200) {
        free(reply);
        return nullptr;
    }
    return reply;
}

std::string encoded(const char* text)
{
    char* value = url_encode(text);
    std::string result = value ? value : "";
    free(value);
    return result;
}

// Reads the elements after full_res_url, each optional, in their fixed
// order; stops at the end or at the first that breaks the order.
void read_optional_elements(const char* reply, int* position, int length, speed_answer* answer)
{
    // Rank of each element: after rank r only a higher rank may follow,
    // and after half_res_url only quarter_res_url.
    static const char* const names[] = {"half_res_url", "quarter_res_url", "full_res_sha2"};
    int last = -1;
    char tag[32];
    char value[2048];
    while (util_next_tag_value(reply, position, length, tag, sizeof tag, value, sizeof value)) {
        int rank = -1;
        for (int i = 0; i < 3; i++)
            if (strcmp(tag, names[i]) == 0)
                rank = i;
        bool allowed = rank > last && !(last == 0 && rank == 2);
        if (!allowed)
            return;
        if (rank == 0)
            util_strncpy(answer->half, value, sizeof answer->half);
        else if (rank == 1)
            util_strncpy(answer->quarter, value, sizeof answer->quarter);
        else
            util_strncpy(answer->sha256, value, sizeof answer->sha256);
        last = rank;
    }
}

} // namespace

void volume_get__forget_speed_answer()
{
    memset(&remembered, 0, sizeof remembered);
}

void volume_get__speed_urls(session_info* session, frame_info* frame, int sheet_index, char* full,
                            char* half, char* quarter, char* sha256)
{
    if (!full || !half || !quarter || !sha256)
        return;
    full[0] = half[0] = quarter[0] = sha256[0] = 0;
    if (!session || !frame || !session->kdv_speed_script[0] || !session->kdv_speed_kdvurl[0])
        return;
    if (!session->kdv_volumes || frame->volume_index < 0 ||
        frame->volume_index >= session->kdv_volume_count)
        return;
    const volume_record& volume = session->kdv_volumes[frame->volume_index];
    if (!volume.sheets || sheet_index < 0 || sheet_index >= volume.sheet_count)
        return;
    const char* sheet_url = volume.sheets[sheet_index].source_url;

    // The full file is local: no reduced copies are needed.
    char cached[SHEET_PATH_SIZE] = "";
    unsigned char needs_check = 0;
    volume_cache__check_cache(session, sheet_url, cached, sizeof cached, &needs_check, 1);
    if (cached[0] && util_file_size(cached) >= 0)
        return;

    if (remembered.sheet_url[0] && strcmp(remembered.sheet_url, sheet_url) == 0) {
        copy_answer(remembered, full, half, quarter, sha256);
        return;
    }

    // Both values are addresses or prefixes of their own: sent encoded, so
    // that their "&" and "?" cannot end the query's parameters early.
    std::string query = std::string(session->kdv_speed_script) + "?cache_prefix=" +
                        encoded(session->kdv_cache_prefix) + "&file_url=" + encoded(sheet_url);
    int length = 0;
    char* reply = ask_service(session, query, &length);
    if (!reply)
        return;
    int position = 0;
    char tag[32];
    char value[2048];
    speed_answer answer;
    memset(&answer, 0, sizeof answer);
    if (util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value)) {
        if (strcmp(tag, "status") == 0) {
            // The copies are not made yet: tell the service which project
            // to prepare, and go on without them.
            std::string prepare = std::string(session->kdv_speed_script) + "?kdvurl=" +
                                  session->kdv_speed_kdvurl;
            int ignored = 0;
            free(ask_service(session, prepare, &ignored));
        } else if (strcmp(tag, "full_res_url") == 0) {
            if (strcmp(value, sheet_url) != 0)
                util_strncpy(answer.full, value, sizeof answer.full);
            read_optional_elements(reply, &position, length, &answer);
            util_strncpy(answer.sheet_url, sheet_url, sizeof answer.sheet_url);
            remembered = answer;
            copy_answer(answer, full, half, quarter, sha256);
            report__log(session->log_path, "volume_get", __LINE__, 7, "speed answer for",
                        sheet_url);
        }
    }
    free(reply);
}
