// The mail of a shared project link: the exact "mailto:" address, and the
// start of the mail composer with it as one argument.
#include "core/mail_compose.h"

#include "tests/core/launch_recorder.h"
#include "tests/core/xdg_fixture.h"

#include <gtest/gtest.h>

namespace {

// The flags are tried in the order review, scope, tour: the first case sets all three and gets the
// review text, and with none set a general text is used. The type separately picks the noun, such
// as Building for 1 and Home for 3.
TEST(MailAddress, BodyFollowsTheFirstFlagSet)
{
    struct {
        int type, review, scope, tour;
        const char* expected_body;
    } cases[] = {
        {1, 1, 1, 1,
         "%0aHere%20is%20the%20Graphic%20Estimate%20and%20Item%20Summary%20for%20the%20Building%3a%0aP%0a%0ain%20Kendavor%20Review%3a%0ahttps%3a%2f%2fx.test%2fv%3fa%3d1%26b%3d2%0a%0a"},
        {5, 0, 1, 1,
         "%0aHere%20is%20the%20Graphic%20Take-off%20and%20Item%20Descriptions%20for%20the%20Document%20Set%3a%0aP%0a%0ain%20Kendavor%20Scope%3a%0ahttps%3a%2f%2fx.test%2fv%3fa%3d1%26b%3d2%0a%0a"},
        {3, 0, 0, 1,
         "%0aHere%20are%20the%20photographs%20for%20the%20Home%3a%0aP%0a%0ain%20Kendavor%20Tour%3a%0ahttps%3a%2f%2fx.test%2fv%3fa%3d1%26b%3d2%0a%0a"},
        {9, 0, 0, 0,
         "%0aHere%20are%20the%20documents%20for%20the%20Project%3a%0aP%0a%0ausing%20Kendavor%20Estimators%20publishing%20feature%20%28views%20in%20browser%29%3a%0ahttps%3a%2f%2fx.test%2fv%3fa%3d1%26b%3d2%0a%0a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected_body);
        // The recipient is a single encoded blank. The link is escaped too: its & becomes %26 and
        // cannot end the body.
        EXPECT_EQ(std::string("mailto:%20?subject=P&body=") + c.expected_body,
                  platform_mail_address(c.type, c.review, c.scope, c.tour, "P",
                                        "https://x.test/v?a=1&b=2"));
    }
}

// A plain & in the title would start a new parameter and cut the subject after Smith. The one left
// stands before body, so the first and the last found are the same.
TEST(MailAddress, AmpersandsAndBlanksStayInsideTheSubject)
{
    std::string address = platform_mail_address(2, 0, 0, 0, "Smith & Sons Barn", "l");
    EXPECT_EQ(0u, address.find("mailto:%20?subject=Smith%20%26%20Sons%20Barn&body="));
    EXPECT_EQ(std::string::npos, address.find(' '));
    // One subject and one body parameter only.
    EXPECT_EQ(address.find('&'), address.rfind('&'));
}

TEST_F(XdgTree, ComposeStartsTheMailComposerWithTheAddress)
{
    // Has to exist before a mail is composed, so that the start is recorded and not run.
    launch_recorder recorder;
    // Without a default handler for mailto the call gives 0 and starts nothing.
    EXPECT_EQ(0, platform_compose_mail(1, 1, 0, 0, "P", "l"));
    EXPECT_TRUE(recorded_launches().empty());

    add_entry("mail.desktop", "[Desktop Entry]\nExec=mailer %u\n");
    set_defaults("[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n");
    EXPECT_EQ(1, platform_compose_mail(1, 1, 0, 0, "A & B; rm -rf ~", "l"));
    ASSERT_EQ(1u, recorded_launches().size());
    // The program started is xdg-email, not the mailer of the Exec line. The title's blanks, & and
    // ; stay inside one argument.
    std::vector<std::string> expected = {
        "xdg-email", platform_mail_address(1, 1, 0, 0, "A & B; rm -rf ~", "l")};
    EXPECT_EQ(expected, recorded_launches()[0]);
}

} // namespace
