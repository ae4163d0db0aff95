// The translation look-up of the toolkit: texts looked up one after another
// in one expression (a message and its caption) each keep their own text.
#include "core/bridge_translate.h"

#include <gtest/gtest.h>

#include <string>

TEST(TranslateWx, SeveralLookUpsKeepTheirOwnTexts)
{
    const char* message = bridge_translate("Error - could not load sheet ");
    const char* caption = bridge_translate("Kendavor");
    const char* tail = bridge_translate(", it was not printed.");
    EXPECT_STREQ("Error - could not load sheet ", message);
    EXPECT_STREQ("Kendavor", caption);
    EXPECT_STREQ(", it was not printed.", tail);
    EXPECT_STREQ("", bridge_translate(nullptr));
}
