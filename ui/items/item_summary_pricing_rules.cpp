// The pricing hand-off's questions and address (item_summary_pricing_rules.h).
#include "ui/items/item_summary_pricing_rules.h"

#include "measure/model/summary_checks.h"
#include "ui/items/item_controls.h"

#include <cstdio>

namespace {

// The limit counts characters without the closing NUL: an address of 999 passes, one of 1000 is
// refused.
enum { ADDRESS_MAX = 999 };

struct question_texts {
    const char* one;
    const char* many;  // %d = the count
};

// Indexed by pricing_check, so the entries must stand in the enum's order. A new check needs its
// pair of texts here and a case in pricing__count, or its pointers stay null.
const question_texts QUESTIONS[PRICING_CHECK_COUNT] = {
    {"There is 1 item which has no Item Number. This item will\nnot be transferred. Would you "
     "like to continue?",
     "There are %d items which have no Item Number. These items\nwill not be transferred. Would "
     "you like to continue?"},
    {"There is 1 item which has no Item Description. This item will\nnot be transferred. Would "
     "you like to continue?",
     "There are %d items which have no Item Description. These items\nwill not be transferred. "
     "Would you like to continue?"},
    {"There is 1 item which has no Production Rate. This is okay\nfor Material Only Items. Would "
     "you like to continue?",
     "There are %d items which have no Production Rate. This is okay\nfor Material Only Items. "
     "Would you like to continue?"},
    {"There is 1 item which has a quantity of zero.\nWould you like to continue?",
     "There are %d items which have a quantity of zero.\nWould you like to continue?"},
};

} // namespace

int pricing__count(pricing_check check, const session_info* s, const vector* v)
{
    switch (check) {
    case PRICING_NO_NUMBER:
        return util_count_items_no_number(s, v);
    case PRICING_NO_DESCRIPTION:
        return util_count_items_no_description(s, v);
    case PRICING_NO_PROD_RATE:
        return util_count_items_no_prod_rate(s, v);
    case PRICING_ZERO_QUANTITY:
        return util_count_items_zero_quantity(s, v);
    // A count of 0 makes the asking loop skip the check without a question.
    default:
        return 0;
    }
}

std::string pricing__question(pricing_check check, int count)
{
    // Keeps `check` inside QUESTIONS before it is used as an index.
    if (count <= 0 || check < 0 || check >= PRICING_CHECK_COUNT)
        return std::string();
    std::string text;
    if (count == 1) {
        text = item_tr(QUESTIONS[check].one);
    } else {
        char line[400];
        // The translated text is itself the format, so each translation must keep exactly one %d.
        // Results over 399 bytes are cut.
        snprintf(line, sizeof line, item_tr(QUESTIONS[check].many).c_str(), count);
        text = line;
    }
    // Added after the formatting, so the hint follows both the singular and the plural text and
    // takes no room in `line`.
    if (check == PRICING_NO_NUMBER)
        text += item_tr("\n\n( \"Generate Item #s\" button recommended )");
    return text;
}

std::string pricing__page_address(const char* server_origin, const char* token)
{
    if (!server_origin || !server_origin[0] || !token)
        return std::string();
    std::string page = std::string(server_origin) + "/kds/pricing_token.php";
    std::string address = page + "?project_token=" + token;
    // An overlong address is dropped whole, since a cut one would carry a damaged token. Path and
    // query name take 37 characters, so with a 40-character token the origin may have up to 922.
    return address.size() > ADDRESS_MAX ? std::string() : address;
}
