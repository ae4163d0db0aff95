// The hand-off to the web pricing application without its window: the
// questions asked about item rows that will not transfer or may be
// incomplete, and the address of the pricing page for a project token.
#pragma once

#include <string>

struct session_info;
struct vector;

// The checks, in the order they are asked.
enum pricing_check {
    PRICING_NO_NUMBER = 0,
    PRICING_NO_DESCRIPTION = 1,
    PRICING_NO_PROD_RATE = 2,
    PRICING_ZERO_QUANTITY = 3,
    PRICING_CHECK_COUNT = 4
};

// The number of item rows the check counts (util_count_items_*).
int pricing__count(pricing_check check, const session_info* s, const vector* v);

// The question of the check for `count` rows (1 singular, more plural),
// translated; empty for a count of 0.
std::string pricing__question(pricing_check check, int count);

// The pricing page's address for `token` on the project server
// `server_origin` ("https://host[:port]"): "<origin>/kds/pricing_token.php
// ?project_token=<token>", at most 999 characters; empty when it would be
// longer or the origin is empty.
std::string pricing__page_address(const char* server_origin, const char* token);
