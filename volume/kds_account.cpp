// The server verbs of the account and the project's settings (see
// kds_account.h).
#include "volume/kds_account.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "volume/curl_http.h"
#include "volume/kds_verb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Moves the account's settings between the server and the fields of the session or project record.
// The getters send a query through a `kds_reply` and read its elements in a fixed order, so the
// first missing or misnamed element ends the reading, while what was read before it stays stored.
// The setters build a query or a body from the same fields; the phase setters clear their changed
// flags only after a reply came. In basic mode the option and unit getters answer locally, without
// a request. The tip of the day goes to the web origin instead, with its own curl call and reader.
const char* const SOURCE = "kds_account";
const int TEXT_LIMIT = 1000;
// Longest phase name without its terminator. `read_phase_list` passes this plus 1 as the buffer
// size, so `phase_name::name` must hold at least 26 bytes.
const int PHASE_NAME_LIMIT = 25;
// Longest unit name without its terminator; a `custom_units` entry must hold at least 84 bytes.
const int UNIT_NAME_LIMIT = 83;
const long long RECENT_MEASURE_SPAN = 1209600;
const int TIP_TIMEOUT = 30;

// The order is both the order of the elements in the units reply and the index into
// `custom_units`, so a tag cannot be moved or inserted without shifting the names stored under the
// others.
const char* const unit_tags[14] = {"feet",   "sq_feet",   "each",        "sheets",   "meters",
                                   "sq_meters", "cms",    "sq_cms",      "inches",   "sq_inches",
                                   "truck_yards", "cu_yards", "cu_feet", "cu_meters"};

// The match is exact: "TRUE", "1" or an empty value count as off.
bool is_true(const char* value)
{
    return strcmp(value, "true") == 0;
}

// The specialty option elements in the order the reply holds them.
enum option_element {
    // These values index `option_tags`, so both lists must keep the same order. The position of
    // MAX_PHASES also decides which caption a failed reading gets.
    PROD_RATE, INV_RATE, MAGNIFY_COUNT, ZAD_ROTATE, FILE_SERVER_PATH, FILE_SERVER_USE_NOTE,
    FILE_SERVER_UPDATES, MIXED_MEASUREMENTS, SHOW_AREAS_COUNT, SHOW_VAR_NAME, SHOW_ADDEND,
    MAX_PHASES, NO_KDI, PLAN_FORMAT, OPTION_COUNT
};

const char* const option_tags[OPTION_COUNT] = {
    "prod_rate",           "inv_rate",           "magnify_count",    "zad_rotate",
    "file_server_path",    "file_server_use_note", "file_server_updates", "mixed_measurements",
    "show_areas_count",    "show_var_name",      "show_addend",      "max_phases",
    "no_kdi",              "plan_format"};

// Applies one specialty option element to the session.
void apply_option(session_info* s, int element, const char* value)
{
    bool on = is_true(value);
    // PROD_RATE and FILE_SERVER_PATH have no case and change nothing. Their elements must still be
    // read to get past them in the reply; the path in the session comes from the local
    // configuration.
    switch (element) {
    // Stored inverted: "true" for inv_rate turns `labor_unit_first` off.
    // `kds_set_specialty_options` inverts it again when sending.
    case INV_RATE: s->labor_unit_first = !on; break;
    case MAGNIFY_COUNT: s->magnify_count = on; break;
    case ZAD_ROTATE: s->zad_rotate = on; break;
    case FILE_SERVER_USE_NOTE: s->file_server_use_note = on; break;
    case FILE_SERVER_UPDATES: s->file_server_updates = on; break;
    case MIXED_MEASUREMENTS: s->mixed_measurements = on; break;
    // The show and hide fields are two views of one switch and must stay opposite, since the
    // setter sends this one from the hide field.
    case SHOW_AREAS_COUNT:
        s->show_areas_count = on;
        s->hide_areas_count = !on;
        break;
    case SHOW_VAR_NAME: s->show_var_name = on; break;
    case SHOW_ADDEND:
        s->show_addend = on;
        s->hide_addend = !on;
        break;
    // The number is held in 64 bits until it is limited, so the cast to 32 bits cannot lose
    // anything. For example 2 becomes 3, 7 stays 7 and 20 becomes 12.
    case MAX_PHASES: {
        long long number = 0;
        util_to_int64(value, &number);
        s->max_phases = number < 3 ? 3 : number > 12 ? 12 : (int32_t)number;
        break;
    }
    case NO_KDI: s->no_kdi = on; break;
    case PLAN_FORMAT:
        // 1 is image_pdf, 2 is orig_pdf, and any other text gives 0, which the setter sends as
        // "images".
        s->plan_format = strcmp(value, "image_pdf") == 0 ? 1 : strcmp(value, "orig_pdf") == 0 ? 2 : 0;
        break;
    default: break;
    }
}

// Gives the session its basic mode switches without the server. Magnify and rotate come from
// configuration keys of their own, off by default; the other fields set here are fixed.
void set_basic_mode_options(session_info* s)
{
    s->hide_areas_count = 1;
    s->show_areas_count = 0;
    s->labor_unit_first = 0;
    s->show_var_name = 0;
    s->mixed_measurements = 0;
    util_wx_config_read_bool(s->config, "/UserPreferences/Basic_Mode_Magnify_Count",
                             &s->magnify_count, 0);
    util_wx_config_read_bool(s->config, "/UserPreferences/Basic_Mode_Zad_Rotate", &s->zad_rotate,
                             0);
    s->file_server_path[0] = 0;
    s->file_server_use_note = 0;
    s->file_server_updates = 0;
    s->no_kdi = 0;
    // 0 lies outside the 3..12 that a server reply leads to, so code using `max_phases` must
    // expect it in basic mode.
    s->max_phases = 0;
}

// Reads "count" and then `count` elements "ph_1".."ph_N" into `list` (of
// `room` entries). The count is refused when the list cannot hold it, so
// nothing is ever written past a list. 1, or 0 on any mismatch.
int read_phase_list(kds_reply_reader* reader, const char* count_tag, phase_name* list, int room,
                    int32_t* count)
{
    char value[1001];
    // On a refusal here or at the count check `*count` is not written, so it keeps what the caller
    // put there; the callers set it to 0 before the request.
    if (!kds_read(reader, count_tag, value, sizeof value))
        return 0;
    long long announced = 0;
    if (!util_to_int64(value, &announced) || announced > room)
        return 0;
    *count = announced > 0 ? (int32_t)announced : 0;
    // The tags count from 1 and the list from 0: "ph_1" fills `list[0]`. `*count` is already set,
    // so after a failure inside the loop it still holds the announced number, and callers must go
    // by the return value.
    for (int i = 1; i <= *count; i++) {
        char tag[24];
        snprintf(tag, sizeof tag, "ph_%d", i);
        if (!kds_read(reader, tag, list[i - 1].name, PHASE_NAME_LIMIT + 1)) {
            list[i - 1].name[0] = 0;
            return 0;
        }
        // Remembers the place the phase had on the server, counted from 0, so that a later
        // reordering can be reported as old_sort.
        list[i - 1].old_index = i - 1;
    }
    return 1;
}

// Appends "<ph_%d>name</ph_%d>" for each entry, numbered from 1, with
// "<old_sort_%d>%d</old_sort_%d>" after each when asked.
void add_phase_list(std::string* body, const phase_name* list, int count, bool old_sort)
{
    for (int i = 1; i <= count; i++) {
        char tag[24];
        snprintf(tag, sizeof tag, "ph_%d", i);
        kds_add_text(body, tag, list[i - 1].name, PHASE_NAME_LIMIT);
        // Tells the server where a phase stood before. If the entry read first is moved whole to
        // third place, it goes out as ph_3 with old_sort_3 holding 0.
        if (old_sort) {
            snprintf(tag, sizeof tag, "old_sort_%d", i);
            kds_add_number(body, tag, list[i - 1].old_index);
        }
    }
}

// Keeps a count from the session inside its array before it drives a loop: with room for 24, 30
// gives 24 and -1 gives 0.
int clamp_count(int count, int room)
{
    return count < 0 ? 0 : count > room ? room : count;
}

} // namespace

int kds_get_specialty_options(session_info* session, wxWindow* parent)
{
    if (session->basic_mode) {
        set_basic_mode_options(session);
        return 1;
    }
    // The path is a local setting and is loaded before the request, so it is in place even when
    // the server does not answer.
    util_wx_config_read_text(session->config, "/UserPreferences/File_Server_Path",
                             session->file_server_path, sizeof session->file_server_path, "");
    std::string query = kds_query("read=specialty_options", session->user_id);
    kds_reply reply;
    if (!reply.send(session, query, nullptr, parent))
        return 0;
    char value[1001];
    int element = 0;
    // Each read names the tag expected at that position. After the loop `element` is the index of
    // the one that failed, or OPTION_COUNT when the whole reply was good.
    for (; element < OPTION_COUNT; element++) {
        if (!reply.read(option_tags[element], value, sizeof value))
            break;
        apply_option(session, element, value);
    }
    if (element == OPTION_COUNT)
        return 1;
    // A failure at show_addend (10) is captioned "Kendavor Sharing", one at max_phases (11) or
    // later "Kendavor".
    kds_parse_failed(parent, element < MAX_PHASES ? "Kendavor Sharing" : "Kendavor");
    return 0;
}

// Turns the switches back into the server's elements, undoing the inversions of `apply_option`.
// prod_rate is sent as true whatever the session holds, and max_phases is not sent.
int kds_set_specialty_options(session_info* session, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_bool(&body, "prod_rate", 1);
    kds_add_bool(&body, "inv_rate", !session->labor_unit_first);
    kds_add_bool(&body, "show_areas_count", !session->hide_areas_count);
    kds_add_bool(&body, "show_var_name", session->show_var_name);
    kds_add_bool(&body, "show_addend", session->show_addend);
    kds_add_bool(&body, "magnify_count", session->magnify_count);
    kds_add_bool(&body, "zad_rotate", session->zad_rotate);
    kds_add_text(&body, "file_server_path", session->file_server_path,
                 sizeof session->file_server_path);
    kds_add_bool(&body, "file_server_use_note", session->file_server_use_note);
    kds_add_bool(&body, "file_server_updates", session->file_server_updates);
    kds_add_bool(&body, "mixed_measurements", session->mixed_measurements);
    kds_add_bool(&body, "no_kdi", session->no_kdi);
    body.append(session->plan_format == 1   ? "<plan_format>image_pdf</plan_format>"
                : session->plan_format == 2 ? "<plan_format>orig_pdf</plan_format>"
                                            : "<plan_format>images</plan_format>");
    return kds_expect_success(session, "write=specialty_options", &body, parent, nullptr);
}

int kds_get_units(session_info* session, wxWindow* parent)
{
    // Emptying the names keeps those of an earlier server reading from showing in basic mode.
    if (session->basic_mode) {
        for (auto& name : session->custom_units)
            name[0] = 0;
        return 1;
    }
    std::string query = kds_query("read=units", session->user_id);
    kds_reply reply;
    if (!reply.send(session, query, nullptr, parent))
        return 0;
    int unit = 0;
    for (; unit < 14; unit++) {
        // The name that failed is emptied; the names after it keep what they held before the call.
        if (!reply.read(unit_tags[unit], session->custom_units[unit], UNIT_NAME_LIMIT + 1)) {
            session->custom_units[unit][0] = 0;
            break;
        }
    }
    if (unit == 14)
        return 1;
    kds_parse_failed(parent, "Kendavor");
    return 0;
}

int kds_set_units(session_info* session, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    for (int unit = 0; unit < 14; unit++)
        kds_add_text(&body, unit_tags[unit], session->custom_units[unit], UNIT_NAME_LIMIT);
    // Any reply counts as success here; its content is not examined for an error.
    return kds_any_reply(session, "write=units", &body, parent);
}

int kds_get_item_num_gen(session_info* session, int* number, char* prefix, int size)
{
    // Without a user there is no generator to ask for, so this gives 0 before any request.
    if (session->basic_mode || session->user_id <= 0)
        return 0;
    std::string query = kds_query("read=item_num_gen", session->user_id);
    kds_reply reply;
    char value[1001];
    if (!reply.send(session, query, nullptr, nullptr) || !reply.read("prefix", value, sizeof value))
        return 0;
    // The prefix is copied before the number is read. A reply without a number therefore gives 0
    // with `prefix` already changed. Either output may be null.
    if (prefix && size > 0)
        util_strncpy(prefix, value, size);
    if (!reply.read("number", value, sizeof value))
        return 0;
    int read = 0;
    util_to_int(value, &read);
    if (number)
        *number = read < 0 ? 0 : read;
    return 1;
}

int kds_set_item_num_gen(session_info* session, int number, const char* prefix,
                         wxWindow* parent)
{
    std::string query = kds_query("write=item_num_gen", session->user_id);
    kds_add_param_number(&query, "number", number);
    // When the prefix cannot be added, the request is dropped rather than sent without it.
    if (!kds_add_param(&query, "prefix", prefix))
        return 0;
    return kds_expect_success(session, query, nullptr, parent, "Kendavor Sharing");
}

int kds_get_account_phases(session_info* session, wxWindow* parent)
{
    // Both counts are emptied before the request, so a failed request leaves no phases of an
    // earlier reading in view.
    session->standard_phase_count = 0;
    session->custom_phase_count = 0;
    std::string query = kds_query("read=account_phases", session->user_id);
    kds_reply reply;
    if (!reply.send(session, query, nullptr, parent))
        return 0;
    // Both lists come one after the other in the same reply, so the custom list can be read only
    // once the standard list was read to its end. The limits 12 and 24 must match the arrays in
    // the session.
    int ok = read_phase_list(&reply.reader, "standard_ct", session->standard_phases, 12,
                             &session->standard_phase_count) &&
             read_phase_list(&reply.reader, "custom_ct", session->custom_phases, 24,
                             &session->custom_phase_count);
    if (!ok)
        kds_parse_failed(parent, "Kendavor");
    return ok;
}

int kds_set_account_phases(session_info* session, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    // A list that was not changed is left out of the body altogether, which differs from sending
    // it with a count of 0.
    if (session->standard_phases_changed) {
        int count = clamp_count(session->standard_phase_count, 12);
        kds_add_number(&body, "standard_ct", count);
        add_phase_list(&body, session->standard_phases, count, false);
    }
    if (session->custom_phases_changed) {
        int count = clamp_count(session->custom_phase_count, 24);
        kds_add_number(&body, "custom_ct", count);
        add_phase_list(&body, session->custom_phases, count, false);
    }
    if (!kds_any_reply(session, "write=account_phases", &body, parent))
        return 0;
    // The flags are cleared only after a reply, so changes that did not get through are sent again
    // by the next call.
    session->standard_phases_changed = 0;
    session->custom_phases_changed = 0;
    return 1;
}

int kds_get_project_phases(session_info* session, project_record* project, wxWindow* parent)
{
    // Fills the record passed in, not the session's own phase list, which is the one
    // `kds_set_project_phases` sends.
    project->phase_count = 0;
    std::string query = "read=project_phases&project_id=" + std::to_string(project->project_id);
    kds_add_param_number(&query, "user_id", session->user_id);
    kds_reply reply;
    if (!reply.send(session, query, nullptr, parent))
        return 0;
    int ok = read_phase_list(&reply.reader, "phase_ct", project->phases, 12, &project->phase_count);
    if (!ok)
        kds_parse_failed(parent, "Kendavor");
    return ok;
}

int kds_set_project_phases(session_info* session, wxWindow* parent)
{
    // 0 here means there was nothing to send, so the result alone does not tell this from a failed
    // request.
    if (!session->project_phases_changed)
        return 0;
    int count = clamp_count(session->phase_count, 12);
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "proj_phase_ct", count);
    // Unlike the account lists, project phases carry their old positions, so the server can tell a
    // moved phase from a renamed one.
    add_phase_list(&body, session->phases, count, true);
    std::string query =
        "write=project_phases&project_id=" + std::to_string(session->project.project_id);
    if (!kds_any_reply(session, query, &body, parent))
        return 0;
    session->project_phases_changed = 0;
    return 1;
}

void kds_answer(session_info* session, const char* question_id, const char* answer)
{
    if (!question_id || !question_id[0] || !answer || !answer[0])
        return;
    // The texts come from the server's reply: encoded, so they cannot add
    // parameters of their own to the request.
    std::string query = "write=answer";
    if (!kds_add_param(&query, "q_id", question_id) || !kds_add_param(&query, "answer", answer))
        return;
    kds_add_param_number(&query, "user_id", session->user_id);
    kds_any_reply(session, query, nullptr, nullptr, 1);
}

int kds_recent_measure(long long last_measure, long long now)
{
    if (last_measure < 0)
        return 0;
    // A time later than `now`, as after the clock was set back, gives a negative age and counts as
    // not recent. Both ends are included: an age of 1209600 gives 1, 1209601 gives 0.
    long long age = now - last_measure;
    return age >= 0 && age <= RECENT_MEASURE_SPAN;
}

int kds_tip_of_the_day(session_info* session, char* image_url, int image_url_size,
                       char* tip_images, int tip_images_size, char* learn_url,
                       int learn_url_size)
{
    int last_user_id = -1;
    long long last_measure = -1;
    util_wx_config_read_int(session->config, "/UserPreferences/Kendavor_Server_Last_User_ID",
                            &last_user_id, -1);
    util_wx_config_read_int64(session->config, "/UserPreferences/Last_Measure", &last_measure, -1);
    char origin[256] = "";
    util_wx_config_read_text(session->config, "/Server/WebOrigin", origin, sizeof origin, "");
    // The origin comes from the configuration, so it is checked before an address is built from
    // it; an unusable one ends the call without a request.
    if (!curl_http_origin_usable(origin))
        return 0;

    std::string address = std::string(origin) + "/tips/kendavor_tip.php/?read=tipoftheday";
    kds_add_param_number(&address, "last_user_id", last_user_id);
    kds_add_param_number(&address, "recent_measure",
                         kds_recent_measure(last_measure, (long long)time(nullptr)));
    if (!kds_add_param(&address, "kd_version", session->version))
        return 0;
    address.append("&protocol_ver=1&kendavor-platform=linux");

    char line[80];
    snprintf(line, sizeof line, "using curl, handle = %p", (void*)session->curl);
    report__log(session->log_path, SOURCE, __LINE__, REPORT_TRACE, line, nullptr);
    int length = 0;
    int status = 0;
    char* reply = curl_http(session->curl, address.c_str(), nullptr, 0, TIP_TIMEOUT, &length,
                            &status, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                            0, nullptr, nullptr, nullptr, session->log_path, session->version);
    // A reply of no length may still be an allocated buffer, so it is freed here too; freeing null
    // does nothing.
    if (!reply || length <= 0) {
        free(reply);
        return 0;
    }
    kds_reply_reader reader;
    kds_reader_start(&reader, reply, length);
    char value[TEXT_LIMIT + 1];
    int ok = 0;
    // No tag is demanded for the first element, because its tag tells which kind of tip came and
    // so which buffer receives the value.
    if (kds_read(&reader, nullptr, value, sizeof value)) {
        char* target = nullptr;
        int size = 0;
        if (strcmp(reader.tag, "image_url") == 0) {
            target = image_url;
            size = image_url_size;
        } else if (strcmp(reader.tag, "tip_images") == 0) {
            target = tip_images;
            size = tip_images_size;
        }
        // The target is null for an unknown tag and also when the caller passed null for the kind
        // that came; either way the result is 0 and learn_url is not read.
        if (target) {
            if (size > 0)
                util_strncpy(target, value, size);
            if (kds_read(&reader, "learn_url", value, sizeof value)) {
                if (learn_url && learn_url_size > 0)
                    util_strncpy(learn_url, value, learn_url_size);
                ok = 1;
            }
        }
    }
    // The reader works on the reply's text, so the reply is freed only after the last read.
    free(reply);
    return ok;
}
