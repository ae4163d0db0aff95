// The rules of sharing and publishing a project that hold without a window:
// cleaning a typed share code, the remembered notebook page, the labels
// that carry the document word, the viewer and published links, the K 2 K
// fields and the details text's limit.
#pragma once

#include <string>
#include <vector>

// What became of a typed share code.
enum share_code_result {
    share_code_ok,       // exactly 8 valid characters: send them
    share_code_length,   // too many, or too few with none dropped
    share_code_invalid,  // too few, and some characters were dropped
};

// Cleans a typed share code: trims white space at both ends, upper-cases,
// turns I and L into 1, O into 0 and S into 5, then keeps the hexadecimal
// digits 0-9 and A-F. `kept` receives the kept characters, `invalid` the
// dropped ones joined by ", " in the order typed.
share_code_result share_clean_code(const std::string& typed, std::string* kept,
                                   std::string* invalid);

// The notebook page to open from the stored "/UserPreferences/SharePage":
// 0 to 2 as stored, anything else 0.
int share_page_from_setting(long stored);

// One label or tool tip that the Share dialog builds from the document word.
struct share_label {
    const char* control;
    bool tip;            // the tool tip rather than the label
    std::string text;    // UTF-8, translated pieces around the word
};

// The labels of the Share dialog for the document word `word` (UTF-8, not
// translated); `tr` translates each fixed piece. Page 0's text is the entry
// whose control is "page0".
std::vector<share_label> share_labels(const std::string& word,
                                      std::string (*tr)(const char* text));

// Whether `code` is a viewer or private code the program makes a link of:
// exactly 40 ASCII letters and digits.
bool share_code_makes_link(const char* code);

// The viewer link "https://HOST" + `path` + `code` on `origin` (a https
// address, any final "/" dropped); empty when the origin is not https or
// the code makes no link.
std::string share_viewer_link(const std::string& origin, const char* path, const char* code);

// The published page of the project on `origin`: with the private URL on,
// "/projects/" + private code + ".html" (empty when that code makes no
// link); else "/projects/%d/info.html" for "pass", "/projects/proj_%d.html"
// for "pub", and empty for anything else.
std::string share_published_link(const std::string& origin, bool private_url,
                                 const char* private_code, const char* publish, int project_id);

// The Document Room link of account `account_id` on `origin`.
std::string share_document_room_link(const std::string& origin, int account_id);

// The check of the K 2 K fields, in the order the dialog makes it.
enum k2k_check {
    k2k_ok,
    k2k_bad_date,    // the date is not recognised
    k2k_short_year,  // the date's year is before 1900
    k2k_bad_time,    // a date is given and the time is not recognised
    k2k_no_title,
};
k2k_check share_k2k_check(const std::string& date, const std::string& time,
                          const std::string& title);

// The date, time and zone the copy order carries: the date as
// "%m/%d/%Y", the time as "%H:%M" only with a date, the zone only with a
// date and a time; each empty otherwise.
void share_k2k_when(const std::string& date, const std::string& time, const std::string& zone,
                    std::string* sent_date, std::string* sent_time, std::string* sent_zone);

// The first `max_bytes` bytes of `text`, cut at a character boundary.
std::string share_cut_bytes(const std::string& text, size_t max_bytes);

// The ids of `selected` rows joined by "," ("" when none).
std::string share_recipients(const std::vector<long>& ids);

// The largest details text read and saved, in bytes.
enum { SHARE_DETAILS_CAP = 256 * 1024 };

// The two-letter codes and names of the US states (50) and of the Canadian
// provinces and territories (13), in their list order.
struct share_region {
    const char* code;
    const char* name;
};
extern const share_region share_us_states[50];
extern const share_region share_ca_provinces[13];

// The position (from 0) of `code` in `table` of `count` entries; -1 when absent.
int share_region_index(const share_region* table, int count, const char* code);
