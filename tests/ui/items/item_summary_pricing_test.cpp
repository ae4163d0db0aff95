// The pricing hand-off's questions and the pricing page's address.
#include "tests/ui/items/summary_test_state.h"

#include "ui/items/item_summary_pricing_rules.h"

#include <gtest/gtest.h>

// A count of 0 gives an empty text, which means there is nothing to ask. Singular and plural
// differ in more than the noun, as the line break moves too, so whole texts are compared.
TEST(PricingHandOff, QuestionsByCount)
{
    struct {
        pricing_check check;
        int count;
        const char* question;
    } cases[] = {
        {PRICING_NO_NUMBER, 0, ""},
        {PRICING_NO_NUMBER, 1,
         "There is 1 item which has no Item Number. This item will\nnot be transferred. Would "
         "you like to continue?\n\n( \"Generate Item #s\" button recommended )"},
        {PRICING_NO_NUMBER, 3,
         "There are 3 items which have no Item Number. These items\nwill not be transferred. "
         "Would you like to continue?\n\n( \"Generate Item #s\" button recommended )"},
        {PRICING_NO_DESCRIPTION, 2,
         "There are 2 items which have no Item Description. These items\nwill not be "
         "transferred. Would you like to continue?"},
        {PRICING_NO_PROD_RATE, 1,
         "There is 1 item which has no Production Rate. This is okay\nfor Material Only Items. "
         "Would you like to continue?"},
        {PRICING_ZERO_QUANTITY, 12,
         "There are 12 items which have a quantity of zero.\nWould you like to continue?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.check) + "/" + std::to_string(c.count));
        EXPECT_EQ(c.question, pricing__question(c.check, c.count));
    }
}

// The counts look at item rows only; quantities count as zero only when
// written "0" to "0.000".
TEST(PricingHandOff, CountsOfItemRows)
{
    summary_state t(1, 1);
    int g = t.group(0, 1);
    // Of the four quantities, "0.000" and "0" count as zero. "0.0000" has one decimal too many and
    // "-0" has a sign, so the expected count is 2 and not 4.
    t.item(0, g, "", "No number", "0.000", "Each", 0.5);
    // The one item without a description also has labour 0, which is what counts as having no
    // production rate.
    t.item(0, g, "N-1", "", "0.0000", "Each", 0);
    t.item(0, g, "N-2", "Negative zero", "-0", "Each", 0.5);
    t.item(0, g, "N-3", "Zero", "0", "Each", 0.5);
    t.group(0, 1);  // a group without items is never counted
    // The counts work on the summary's rows, so the rows must be built first.
    ASSERT_EQ(1, t.build());
    EXPECT_EQ(1, pricing__count(PRICING_NO_NUMBER, t.s.get(), t.v.get()));
    EXPECT_EQ(1, pricing__count(PRICING_NO_DESCRIPTION, t.s.get(), t.v.get()));
    EXPECT_EQ(1, pricing__count(PRICING_NO_PROD_RATE, t.s.get(), t.v.get()));
    EXPECT_EQ(2, pricing__count(PRICING_ZERO_QUANTITY, t.s.get(), t.v.get()));
}

TEST(PricingHandOff, PageAddress)
{
    const std::string token(40, 'a');
    EXPECT_EQ("https://kds.example:8443/kds/pricing_token.php?project_token=" + token,
              pricing__page_address("https://kds.example:8443", token.c_str()));
    EXPECT_EQ("", pricing__page_address("", token.c_str()));
    // The base is 968 characters long; with the 37 of the path and the 40 of the token the address
    // would need 1045. An address that does not fit comes back empty, not cut short.
    EXPECT_EQ("", pricing__page_address(("https://" + std::string(960, 'h')).c_str(),
                                        token.c_str()));
}
