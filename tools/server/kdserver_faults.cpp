// Fault switches: the replies a broken server or a proxy would send.
#include "tools/server/kdserver_faults.h"

#include "tools/server/kdserver_text.h"

#include <algorithm>
#include <cctype>

namespace {

// Splits a flat tag reply into its raw elements (text unchanged); stops at
// the first text that is not an element.
std::vector<std::string> raw_elements(const std::string& body)
{
    // Walks the body with `at` always at the start of the next element. For "<a>1</a><b>2</b>" the
    // first pass finds the closing tag at 4, takes bytes 0 to 7 and goes on at 8. An empty body
    // gives an empty list.
    std::vector<std::string> elements;
    size_t at = 0;
    for (;;) {
        // Blanks between elements belong to none of them, so they are missing when the caller
        // joins the list again.
        at = body.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos || body[at] != '<') break;
        size_t close = body.find('>', at);
        if (close == std::string::npos) break;
        // The closing tag is built from the whole text between '<' and '>', so an opening tag with
        // attributes finds no partner and ends the walk.
        std::string closing = "</" + body.substr(at + 1, close - at - 1) + ">";
        size_t end = body.find(closing, close + 1);
        if (end == std::string::npos) break;
        end += closing.size();
        elements.push_back(body.substr(at, end - at));
        at = end;
    }
    return elements;
}

void replace_with_page(kdserver_reply* reply, int status, const std::string& page)
{
    // Status, form and body change together, because the old form would no longer describe the
    // page.
    reply->status = status;
    reply->form = kdserver_reply_form::text;
    reply->body = page;
}

// Changes the first element named `tag` of a tag reply: a new value, left
// out, or renamed.
void edit_element(const kdserver_fault& fault, std::string* body)
{
    std::string open = "<" + fault.tag + ">";
    std::string close = "</" + fault.tag + ">";
    size_t at = body->find(open);
    if (at == std::string::npos) return;
    // The search starts behind the opening tag. Without a closing tag the body stays as it was.
    size_t end = body->find(close, at + open.size());
    if (end == std::string::npos) return;
    size_t value_at = at + open.size();
    if (fault.kind == kdserver_fault_kind::set_tag) {
        // Only the bytes between the two tags are replaced, and the text goes in as given, without
        // escaping.
        body->replace(value_at, end - value_at, fault.text);
    } else if (fault.kind == kdserver_fault_kind::drop_tag) {
        // The length runs from the opening tag to the end of the closing one: for "<a>1</a>" at
        // the start of the body, 4 + 4 - 0 = 8 bytes.
        body->erase(at, end + close.size() - at);
    } else {
        // The closing tag is renamed first because it lies further back. Renaming the opening tag
        // first would shift the text and make `end` stale whenever the new name has another
        // length.
        body->replace(end, close.size(), "</" + fault.text + ">");
        body->replace(at, open.size(), "<" + fault.text + ">");
    }
}

} // namespace

void kdserver_apply_fault(const kdserver_fault& fault, kdserver_reply* reply)
{
    bool tags = reply->form == kdserver_reply_form::tags;
    // A file reply starts with 40 hex digits of SHA-1 and one separator byte, and its contents
    // begin at offset 41. Shorter bodies, such as the 17 bytes of "304 Not Modified\n", have no
    // such header to change.
    bool file = reply->form == kdserver_reply_form::file && reply->body.size() >= 41;
    switch (fault.kind) {
    case kdserver_fault_kind::error_reply:
    case kdserver_fault_kind::retry:
        // The verb may already have set another status, such as 404 for a missing library. This
        // fault is reported in the tags, so the status goes back to 200.
        reply->status = 200;
        reply->form = kdserver_reply_form::tags;
        reply->body.clear();
        if (fault.kind == kdserver_fault_kind::error_reply) {
            kdserver_add_tag(&reply->body, "error", fault.text.empty() ? "Server fault" : fault.text);
        } else {
            kdserver_add_tag(&reply->body, "retry", fault.text);
        }
        break;
    case kdserver_fault_kind::canned_reply:
        reply->status = 200;
        reply->form = kdserver_reply_form::tags;
        reply->body = fault.text;
        break;
    case kdserver_fault_kind::malformed_tags:
        if (tags) {
            // Cuts from the last closing tag to the end: "<a>1</a><b>2</b>" becomes
            // "<a>1</a><b>2".
            size_t last = reply->body.rfind("</");
            if (last != std::string::npos) reply->body.erase(last);
        }
        break;
    case kdserver_fault_kind::set_tag:
    case kdserver_fault_kind::drop_tag:
    case kdserver_fault_kind::rename_tag:
        if (tags) edit_element(fault, &reply->body);
        break;
    case kdserver_fault_kind::out_of_order_tags:
        if (tags) {
            // The elements are copies, so the body can be cleared and rebuilt from them. Whatever
            // follows the first text that is not an element is dropped.
            std::vector<std::string> elements = raw_elements(reply->body);
            std::reverse(elements.begin(), elements.end());
            reply->body.clear();
            for (const std::string& e : elements) reply->body += e;
        }
        break;
    case kdserver_fault_kind::upper_sha1:
        if (file) {
            // Only the 40 header digits change, not the contents. The unsigned char parameter
            // matters because toupper is undefined for negative values other than EOF.
            std::transform(reply->body.begin(), reply->body.begin() + 40, reply->body.begin(),
                           [](unsigned char c) { return (char)std::toupper(c); });
        }
        break;
    case kdserver_fault_kind::wrong_sha1:
        if (file) {
            // Hashing the contents with a suffix gives a well-formed SHA-1 that does not match
            // them, so the client has to compare the hashes to notice.
            std::string wrong = kdserver_sha1_hex(reply->body.substr(41) + "changed");
            reply->body.replace(0, 40, wrong);
        } else if (reply->form == kdserver_reply_form::raw && !reply->body.empty()) {
            // A static file whose bytes no longer match its SHA-1.
            reply->body[0] = (char)(reply->body[0] ^ 0x5a);
        }
        break;
    case kdserver_fault_kind::not_found:
        replace_with_page(reply, 404, "<html><body><h1>404 Not Found</h1></body></html>\n");
        break;
    case kdserver_fault_kind::server_error:
        replace_with_page(reply, 500, "<html><body><h1>500 Internal Server Error</h1></body></html>\n");
        break;
    case kdserver_fault_kind::html_page:
        replace_with_page(reply, fault.status > 0 ? fault.status : 200,
                          "<!DOCTYPE html>\n<html><head><title>Network sign-in</title></head>"
                          "<body><p>Sign in to use this network.</p></body></html>\n");
        break;
    case kdserver_fault_kind::empty_status:
        replace_with_page(reply, fault.status > 0 ? fault.status : 500, std::string());
        break;
    // These kinds leave the reply untouched. Naming them instead of using a default lets a
    // compiler that checks enum switches point here when a kind is added.
    case kdserver_fault_kind::none:
    case kdserver_fault_kind::partial_push:
    case kdserver_fault_kind::delay:
    case kdserver_fault_kind::dropped_connection:
        break;
    }
}
