// The first tick's action: the CA bundle and operating-system user checks,
// the PDF entry, and the version check against the web server, whose reply
// may show the upgrade dialog before start-up goes on.
#pragma once

#include "app/frame_records.h"

#include <string>

class wxConfigBase;

// What a version-check reply says.
enum version_reply_kind {
    VERSION_REPLY_UNREADABLE = 0, // first byte neither '0' nor '1'
    VERSION_REPLY_SHORT,          // 10 bytes or fewer: no message
    VERSION_REPLY_MESSAGE         // a message from the third byte on
};

struct version_reply {
    int kind;              // version_reply_kind
    int upgrade_required;  // first byte '0'
    int every_time;        // second byte '1': show the message on every start
    std::string message;   // the message, valid UTF-8 (bad sequences as U+FFFD)
};

// Reads the reply of `length` bytes at `data` (not necessarily text).
void version_reply_parse(const char* data, int length, version_reply* out);
// The request address: `origin` + "/kendavor_version/" and the query.
std::string version_check_url(const char* origin, const char* version, const char* os_version,
                              int user_id, int display_w, int display_h, double display_scale);
// The daily rule for a message not shown every time: true when it is due
// today (`today` is the local date as "%x"); writes the two
// "/Daily_Upgrade_Message/" keys as the rule says.
bool version_daily_due(wxConfigBase* config, const std::string& message, const std::string& today);
// The host name of an origin ("https://host:port" -> "host").
std::string version_origin_host(const char* origin);
// The path of the CA bundle the HTTP handles use: the setting
// "/Server/CABundle" when set, else "ca-bundle.crt" beside the program.
std::string version_ca_bundle_path(wxConfigBase* config);
// Compares the operating-system user `current` with the one remembered in
// the file "os_user.txt" of `local_projects` (with a trailing separator),
// warns when both are set and differ, and remembers `current`.
void version_check_os_user(session_info* s, const char* local_projects, const char* current);

// m_default_action1: runs once, from the main timer's first tick, and ends
// by continuing start-up (at once, or through the upgrade dialog).
void version_check_first_action(frame_records* r);
