#include "volume/kds_project_xml.h"

#include "tests/volume/stand_in_server.h"
#include "volume/kendavor_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(ProjectXml, WritesTheElementsInOrder)
{
    char buffer[3500];
    kds_project_xml(buffer, sizeof buffer, 12, 0, "2026-03-01", "14:00", "EST", "School",
                    "Bid <phase 2>", 3);
    EXPECT_STREQ("<user_id>12</user_id><bid_date>2026-03-01</bid_date><bid_time>14:00</bid_time>"
                 "<bid_zone>EST</bid_zone><project_title>School</project_title>"
                 "<note>Bid &lt;phase 2&gt;</note><proj_status_id>3</proj_status_id>",
                 buffer);

    kds_project_xml(buffer, sizeof buffer, 12, 77, "", "", "", "", "", 0);
    EXPECT_EQ(0, strncmp(buffer, "<user_id>12</user_id><project_id>77</project_id><bid_date>", 58));
}

// Every typed text is escaped, the date fields too, so none can close its
// element early or add one.
TEST(ProjectXml, EscapesEveryText)
{
    char buffer[3500];
    kds_project_xml(buffer, sizeof buffer, 1, 0, "</bid_date><x>", "a&b", ">", "t", "n", 0);
    std::string xml = buffer;
    EXPECT_NE(std::string::npos, xml.find("<bid_date>&lt;/bid_date&gt;&lt;x&gt;</bid_date>"));
    EXPECT_NE(std::string::npos, xml.find("<bid_time>a&amp;b</bid_time>"));
    EXPECT_NE(std::string::npos, xml.find("<bid_zone>&gt;</bid_zone>"));
}

// Texts are cut to 999 bytes at a character boundary before escaping, so
// an entity or a UTF-8 sequence is never split and nothing after the text
// is lost.
TEST(ProjectXml, CutsLongTextsBeforeEscaping)
{
    struct {
        std::string title;
        std::string expected;
    } cases[] = {
        {std::string(1200, 't'), std::string(999, 't')},
        {std::string(998, 't') + "&", std::string(998, 't') + "&amp;"},
        {std::string(998, 't') + "\xc3\xa9", std::string(998, 't')},   // "é" would be split
        {std::string(997, 't') + "\xc3\xa9", std::string(997, 't') + "\xc3\xa9"},
        {std::string(999, '<') + "x", [] {
             std::string s;
             for (int i = 0; i < 999; i++)
                 s += "&lt;";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.size());
        std::string xml;
        kds_project_xml(&xml, 1, 0, "", "", "", c.title.c_str(), "note", 0);
        size_t start = xml.find("<project_title>") + 15;
        size_t end = xml.find("</project_title>");
        ASSERT_NE(std::string::npos, end);
        EXPECT_EQ(c.expected, xml.substr(start, end - start));
        EXPECT_NE(std::string::npos, xml.find("<note>note</note><proj_status_id>0</proj_status_id>"));
    }
    // The buffer form refuses a body that does not fit rather than cut it.
    char small[100] = "x";
    EXPECT_EQ(0, kds_project_xml(small, sizeof small, 1, 0, "", "", "", std::string(200, 't').c_str(),
                                 "", 0));
    EXPECT_STREQ("", small);
}

class ProjectXmlOnServer : public StandInServer {};

// The stand-in decodes the body as the server does: the typed title comes
// back whole.
TEST_F(ProjectXmlOnServer, ATitleWithMarkupSurvivesTheRoundTrip)
{
    log_in("cid", "pw");
    const char* title = "A & B </project_title><note>injected";
    char body[3500];
    kds_project_xml(body, sizeof body, context.user_id, 0, "2026-01-02", "9:00", "CET", title,
                    "plain", 1);
    int length = 0;
    char* reply = kendavor_script(&context, "write=new_project", body, (int)strlen(body), &length,
                                  nullptr, 0, 0, 0, nullptr, 0);
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ(0, strncmp(reply, "<project_id>", 12));
    free(reply);

    std::string query = "read=project_list&user_id=" + std::to_string(context.user_id);
    reply = kendavor_script(&context, query.c_str(), nullptr, 0, &length, nullptr, 0, 0, 0,
                            nullptr, 0);
    ASSERT_NE(nullptr, reply);
    std::string list(reply, (size_t)length);
    free(reply);
    EXPECT_NE(std::string::npos,
              list.find("<project>A &amp; B &lt;/project_title&gt;&lt;note&gt;injected</project>"));
    EXPECT_NE(std::string::npos, list.find("<note>plain</note>"));
}
