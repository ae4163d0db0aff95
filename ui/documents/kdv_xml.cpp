// Reading the project XML of a project link on the toolkit's XML reader.
#include "ui/documents/kdv_xml.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "ui/documents/kdv_documents.h"
#include "ui/documents/kdv_text.h"
#include "volume/curl_http.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace {

void trace(const char* log_path, int line, const char* message)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, message, nullptr);
}

// The name texts: the first 150 bytes, then "%27" and "%23" decoded.
std::string project_name(const std::string& value)
{
    return kdv_decode_marks(value.substr(0, (size_t)util_utf8_prefix_length(value.c_str(), 150)));
}

// "loadpage": an optional sign and digits from the start; none, or a
// number out of range, gives 0.
int read_page(const std::string& value)
{
    const char* s = value.c_str();
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        s++;
    long long number = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        number = number * 10 + (*s - '0');
        if (number > 0x7fffffffLL)
            return 0;
    }
    return (int)(negative ? -number : number);
}

// Sets the field of one child of the root.
void read_element(session_info* s, const std::string& name, wxXmlNode* node, int* top_name_length)
{
    std::string value = kdv_trim(node->GetNodeContent().utf8_string());
    if (name == "mode") {
        if (strcasecmp(value.c_str(), "limited") == 0)
            s->kdv_limited = 1;
    } else if (name == "kendavornomeasure") {
        if (strcasecmp(value.c_str(), "true") == 0)
            s->kdv_no_measure = 1;
    } else if (name == "kendavorminimumversion") {
        kdv_copy_field(s->kdv_min_version, sizeof s->kdv_min_version, value);
    } else if (name == "loadfile") {
        // The document is fetched later: only a secure address is kept.
        if (curl_http_origin_usable(value.c_str()))
            kdv_copy_field(s->kdv_load_file, sizeof s->kdv_load_file, value);
    } else if (name == "loadpage") {
        s->kdv_load_page = read_page(value);
    } else if (name == "searchterm") {
        kdv_copy_field(s->kdv_search_term, sizeof s->kdv_search_term, value);
    } else if (name == "name") {
        if (!s->kdv_project.name[0])
            kdv_copy_field(s->kdv_project.name, sizeof s->kdv_project.name, project_name(value));
    } else if (name == "fullname") {
        kdv_copy_field(s->kdv_project.name, sizeof s->kdv_project.name, project_name(value));
    } else if (name == "biddate") {
        kdv_copy_field(s->kdv_bid_date, sizeof s->kdv_bid_date, value, 50);
    } else if (name == "bidtime") {
        kdv_copy_field(s->kdv_bid_time, sizeof s->kdv_bid_time, value, 8);
    } else if (name == "bidzone") {
        kdv_copy_field(s->kdv_bid_zone, sizeof s->kdv_bid_zone, value, 5);
    } else if (name == "publisher") {
        kdv_copy_field(s->kdv_project.publisher_url, sizeof s->kdv_project.publisher_url, value,
                       120);
    } else if (name == "id") {
        kdv_copy_field(s->kdv_project.publisher_id, sizeof s->kdv_project.publisher_id, value,
                       30);
    } else if (name == "cacheserver") {
        if (value.size() <= 200)
            kdv_copy_field(s->kdv_cache_prefix, sizeof s->kdv_cache_prefix, value, 200);
    } else if (name == "moravinscripturl") {
        // The service is asked later: only a secure address is kept.
        if (value.size() <= 200 && curl_http_origin_usable(value.c_str()))
            kdv_copy_field(s->kdv_speed_script, sizeof s->kdv_speed_script, value, 200);
    } else if (name == "moravinkdvurl") {
        if (value.size() <= 2047)
            kdv_copy_field(s->kdv_speed_kdvurl, sizeof s->kdv_speed_kdvurl, value, 2047);
    } else if (name == "documents") {
        int last_kind = KDV_WALK_START, last_depth = 0;
        std::string display_path, folder_path, created, modified;
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            file_load_documents(s, 0, &last_kind, &last_depth, top_name_length, child,
                                display_path, folder_path, created, modified);
    }
}

// Index of `end` at or after `from`, or `length` when absent.
int find_text(const char* text, int length, int from, const char* end)
{
    int n = (int)strlen(end);
    for (int i = from; i + n <= length; i++)
        if (memcmp(text + i, end, (size_t)n) == 0)
            return i;
    return length;
}

} // namespace

bool kdv_xml_depth_within(const char* text, int length, int max_depth)
{
    int depth = 0;
    int i = 0;
    while (i < length) {
        if (text[i] != '<') {
            i++;
            continue;
        }
        if (length - i >= 4 && memcmp(text + i, "<!--", 4) == 0) {
            i = find_text(text, length, i + 4, "-->") + 3;
        } else if (length - i >= 9 && memcmp(text + i, "<![CDATA[", 9) == 0) {
            i = find_text(text, length, i + 9, "]]>") + 3;
        } else if (length - i >= 2 && text[i + 1] == '?') {
            i = find_text(text, length, i + 2, "?>") + 2;
        } else if (length - i >= 2 && text[i + 1] == '!') {
            // The document type, with its internal subset in brackets.
            int brackets = 0;
            for (i += 2; i < length; i++) {
                if (text[i] == '[')
                    brackets++;
                else if (text[i] == ']')
                    brackets--;
                else if (text[i] == '>' && brackets <= 0)
                    break;
            }
            i++;
        } else if (length - i >= 2 && text[i + 1] == '/') {
            depth--;
            i = find_text(text, length, i + 2, ">") + 1;
        } else {
            char quote = 0;
            bool closed = false;
            for (i++; i < length; i++) {
                if (quote) {
                    if (text[i] == quote)
                        quote = 0;
                } else if (text[i] == '"' || text[i] == '\'') {
                    quote = text[i];
                } else if (text[i] == '>') {
                    closed = text[i - 1] == '/';
                    break;
                }
            }
            i++;
            if (!closed && ++depth > max_depth)
                return false;
        }
    }
    return true;
}

bool load_kdv_url(session_info* session, frame_info* frame, const char* url, char* reply,
                  int length, int status, int* top_name_length)
{
    const char* log = session->log_path;
    char line[300];
    snprintf(line, sizeof line, "load_kdv_url top, xml url: %s", url ? url : "");
    line[util_utf8_prefix_length(line, sizeof line - 1)] = 0;
    trace(log, __LINE__, line);
    if (status == 404) {
        free(reply);
        return false;
    }
    if (reply && length >= 5 && strncasecmp(reply, "error", 5) == 0) {
        char message[100];
        kdv_copy_field(message, sizeof message,
                       std::string(reply, (size_t)(length < 99 ? length : 99)), 99);
        trace(log, __LINE__, message);
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION,
                           frame ? static_cast<wxWindow*>(frame->window) : nullptr);
        free(reply);
        return false;
    }
    if (!reply || length <= 0) {
        snprintf(line, sizeof line, "load_kdv_url, bytes_read = 0, http resp: %d", status);
        trace(log, __LINE__, line);
        free(reply);
        return false;
    }

    wxXmlDocument document;
    bool parsed = false;
    // Checked before the toolkit builds (and later frees, recursively) a
    // tree of the reply.
    if (length <= KDV_XML_MAX_BYTES && kdv_xml_depth_within(reply, length, KDV_XML_MAX_DEPTH)) {
        wxLogNull quiet;
        wxMemoryInputStream stream(reply, (size_t)length);
        parsed = document.Load(stream);
    }
    if (!parsed) {
        snprintf(line, sizeof line, "load_kdv_url, xml.Load error, http resp: %d:", status);
        trace(log, __LINE__, line);
        if (length <= KDV_XML_MAX_BYTES)
            report__log(log, nullptr, 0, REPORT_TRACE, reply, nullptr);
        else
            trace(log, __LINE__, "load_kdv_url, reply larger than 32 MB not kept");
        free(reply);
        MessageBox_replace("Error parsing xml (saved to log for debugging", "Kendavor",
                           MB_OK | MB_ICON_INFORMATION,
                           frame ? static_cast<wxWindow*>(frame->window) : nullptr);
        return false;
    }
    free(reply);
    wxXmlNode* root = document.GetRoot();
    if (!root) {
        trace(log, __LINE__, "load_kdv_url, can not get root of xml");
        return false;
    }
    if (root->GetName().Lower() != "project") {
        trace(log, __LINE__, "load_kdv_url, can not get project folder in xml");
        return false;
    }
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            read_element(session, child->GetName().Lower().utf8_string(), child,
                         top_name_length);
    return true;
}
