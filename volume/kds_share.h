// The server verbs of sharing and publishing: the account's share code and
// share list, removing share links, copying a project to other accounts,
// the price token, the review, scope and tour links of the current project
// with their codes, publishing with its categories, details, contact and
// password. The callers hold what is read; the verbs hold nothing.
#pragma once

#include <string>

struct session_info;
class wxWindow;

// GET "read=share_code" with change=0 or 1 (1: the server issues a new
// code). 1 with the 8-character code in `code` and *publish set when the
// next element is publish "true" (cleared first); else 0 with the box
// "Kendavor Sharing".
int kds_get_share_code(session_info* session, int change, char* code, int code_size,
                       int* publish, wxWindow* parent);

// GET "write=share_code" with the code; 1 with the success text in
// `message`, else 0 with the box "Kendavor Sharing".
int kds_set_share_code(session_info* session, const char* share_code, char* message,
                       int message_size, wxWindow* parent);

// GET "read=share_list": the raw reply (caller frees) or null.
char* kds_get_share_list(session_info* session, int* length, wxWindow* parent);

// The list text of kds_remove_share_links: "<account_id>%d</account_id>\n"
// for each account.
std::string kds_share_links_list(const int* account_ids, int count);

// POST "write=remove_share_links" with the count and the list text
// (built by kds_share_links_list); 1 when any reply came.
int kds_remove_share_links(session_info* session, int count, const char* list,
                           wxWindow* parent);

// POST "write=share_k2k": recipients, bid date, time and zone, title and
// note, each escaped (title and note cut to 1000 bytes first); 1 when any
// reply came.
int kds_share_k2k(session_info* session, const char* recipients, const char* bid_date,
                  const char* bid_time, const char* bid_zone, const char* title,
                  const char* note, wxWindow* parent);

// GET "read=price_token" of the current project: 1 with the token, 40
// ASCII letters and digits; else 0 with the box "Kendavor" (any other
// value is refused as a parse error).
int kds_get_price_token(session_info* session, char* token, int token_size, wxWindow* parent);

// GET "read=review" of the current project: review, review_code, scope,
// scope_code, tour, tour_code in that order ("1" sets a flag; codes empty
// or 40 characters). Outs are stored as their elements are accepted; a
// mismatch gives 0 with the box "Kendavor Sharing".
int kds_get_review(session_info* session, int* review, char* review_code, int review_code_size,
                   int* scope, char* scope_code, int scope_code_size, int* tour,
                   char* tour_code, int tour_code_size, wxWindow* parent);

// GET "write=review", "write=scope" or "write=tour" of the current project
// with the flag as 0 or 1; 1 on success, else 0 with the box "Kendavor
// Review", "Kendavor Scope" or "Kendavor Tour" unless quiet.
int kds_set_review(session_info* session, int on, int quiet, wxWindow* parent);
int kds_set_scope(session_info* session, int on, int quiet, wxWindow* parent);
int kds_set_tour(session_info* session, int on, int quiet, wxWindow* parent);

// GET "read=publish" of the current project: publish (at most 4
// characters), priv_url ("true" sets the flag), priv_code and
// toc_access_code (each empty or 40 characters); else 0 with the box
// "Kendavor Sharing".
int kds_get_publish(session_info* session, int* private_url, char* private_code,
                    int private_code_size, char* publish, int publish_size, char* access_code,
                    int access_code_size, wxWindow* parent);

// GET "write=publish" with the publish text and priv_url 0 or 1; 1 on
// success, else 0 with the box "Kendavor Sharing".
int kds_set_publish(session_info* session, int private_url, const char* publish,
                    wxWindow* parent);

// GET "read=publish_categories": the raw reply (caller frees) or null.
char* kds_get_publish_categories(session_info* session, int* length, wxWindow* parent);

// GET "read=details": success, length, country, state, category (the
// three unescaped), then the details text itself. 1 when the text's length
// equals the announced one;
// else 0 with "Less bytes recieved than expected", or "Error parsing server
// reply" for a missing element or a negative length (caption "Kendavor
// Sharing").
int kds_get_details(session_info* session, char* text, int text_size, char* country,
                    int country_size, char* state, int state_size, char* category,
                    int category_size, wxWindow* parent);

// POST with the query "write=details" (length, country, state, category,
// encoded) and the text as the body; 1 when any reply came.
int kds_set_details(session_info* session, const char* text, const char* country,
                    const char* state, const char* category, wxWindow* parent);

// The longest web site of the contact: 60 characters after the "https://"
// that kds_publish_contact_body may put in front.
const int KDS_CONTACT_SITE_CHARS = 68;

// GET "read=publish_contact": name (at most 60 characters), title (40),
// phone (20), ext (5), email (60), site (KDS_CONTACT_SITE_CHARS), each
// unescaped, so that what kds_publish_contact_body wrote reads back as it
// was typed; else 0 with the box "Kendavor Sharing". A buffer of 4 bytes a
// character and 4 more holds any value.
int kds_get_publish_contact(session_info* session, char* name, int name_size, char* title,
                            int title_size, char* phone, int phone_size, char* ext,
                            int ext_size, char* email, int email_size, char* site,
                            int site_size, wxWindow* parent);

// The body of kds_set_publish_contact: the user id, then name, title,
// phone, ext, email and site, each cut to 60, 40, 20, 5, 60 and 60
// characters and escaped. A site that does not begin with "http" gets
// "https://" in front; one that begins with "https://" keeps it and 60
// characters after it (KDS_CONTACT_SITE_CHARS in all).
std::string kds_publish_contact_body(int user_id, const char* name, const char* title,
                                     const char* phone, const char* ext, const char* email,
                                     const char* site);

// POST "write=publish_contact" with the body (built by
// kds_publish_contact_body); 1 when any reply came.
int kds_set_publish_contact(session_info* session, const char* body, wxWindow* parent);

// GET "read=publish_password": success, username, password, list_title
// (each unescaped, so that they read as they were written), show_bid_date
// (true unless it begins with '0'); else 0 with the box "Kendavor
// Sharing".
int kds_get_publish_password(session_info* session, char* user_name, int user_name_size,
                             char* password, int password_size, char* list_title,
                             int list_title_size, int* show_bid_date, wxWindow* parent);

// POST "write=publish_password" with the user name, password and list
// title escaped and show_bid_date "1" or "0"; 1 when any reply came.
int kds_set_publish_password(session_info* session, const char* user_name, const char* password,
                             const char* list_title, int show_bid_date, wxWindow* parent);
