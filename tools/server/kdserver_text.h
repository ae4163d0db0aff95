// Text handling of the stand-in server: decoding request queries and Basic
// authentication, reading the flat XML bodies the program posts, and
// escaping the texts it sends back.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Splits a raw query at '&' into key=value pairs, percent-decoding both and
// reading '+' as a blank, in the order sent. Empty pieces are skipped; a
// piece without '=' gives an empty value. A '%' not followed by two hex
// digits is kept as it is.
std::vector<std::pair<std::string, std::string>> kdserver_parse_query(const std::string& query);

// Decodes the value of an "Authorization: Basic ..." header into user and
// password (split at the first ':'). Returns 1, or 0 when the header is not
// Basic or its base64 text is malformed.
int kdserver_parse_basic_auth(const std::string& header, std::string* user, std::string* password);

// The elements "<tag>value</tag>" of a flat XML body, in order, with the
// values' entities decoded (&amp; &lt; &gt; &quot; &apos; and numeric ones).
// Reading stops at the first text that is not such an element; white space
// between elements is skipped.
std::vector<std::pair<std::string, std::string>> kdserver_body_elements(const std::string& body);

// The decoded value of the first element named `tag` among `elements`;
// `missing` when there is none.
std::string kdserver_element(const std::vector<std::pair<std::string, std::string>>& elements,
                             const std::string& tag, const std::string& missing = std::string());

// `text` with & < > escaped as &amp; &lt; &gt;, so that a value cannot end
// its element early in a reply.
std::string kdserver_xml_escape(const std::string& text);

// Appends "<tag>value</tag>" to `reply`; the value is sent as given.
void kdserver_add_tag(std::string* reply, const char* tag, const std::string& value);

// Appends "<tag>number</tag>" to `reply`.
void kdserver_add_tag(std::string* reply, const char* tag, long long number);

// The SHA-1 of `bytes` as 40 lower-case hexadecimal digits.
std::string kdserver_sha1_hex(const std::string& bytes);

// Reads a whole decimal integer: an optional minus and digits only, nothing
// before or after, within an int. 1 with *value set (value may be null),
// else 0.
int kdserver_read_int(const std::string& text, int* value);

// The whole decimal integer `text` (kdserver_read_int); 0 for any other text.
int kdserver_to_int(const std::string& text);
