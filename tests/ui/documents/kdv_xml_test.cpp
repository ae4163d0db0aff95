// The project XML of a project link: the reader's replies and elements, and
// the document tree walked into volumes (the "Project X" tree as a golden).
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "tests/ui/documents/documents_fixture.h"
#include "ui/documents/kdv_documents.h"
#include "ui/documents/kdv_xml.h"

#include <cstdlib>
#include <cstring>

namespace {

// Feeds replies to load_kdv_url with the session of documents_fixture and inspects what they leave
// in it. Volumes pile up over several reads in one test, so a later read's volumes are found after
// the earlier ones.
struct KdvXml : documents_fixture {
    std::unique_ptr<frame_info> frame{new frame_info()};
    // Passed by address to each read and not reset between them; a test that needs a known start
    // sets it itself.
    int top = 0;

    void TearDown() override
    {
        // The sheets hang from their volumes, so they are freed before the volume array. The
        // pointer and count are then cleared so that the base class does not meet a freed list.
        for (int i = 0; i < session->kdv_volume_count; i++)
            free(session->kdv_volumes[i].sheets);
        free(session->kdv_volumes);
        session->kdv_volumes = nullptr;
        session->kdv_volume_count = 0;
        documents_fixture::TearDown();
    }

    // Reads `xml` as a reply with status `status`.
    bool read(const std::string& xml, int status = 200)
    {
        // The copy has a terminating NUL that the size passed to the reader leaves out. This
        // helper does not free the buffer after the call.
        char* reply = static_cast<char*>(malloc(xml.size() + 1));
        memcpy(reply, xml.c_str(), xml.size() + 1);
        return load_kdv_url(session.get(), frame.get(), "https://plans.example/p.xml", reply,
                            (int)xml.size(), status, &top);
    }

    // Supplies the root element and status 200; `body` is what goes inside the root and must be
    // well formed for the read to succeed.
    bool read_project(const std::string& body) { return read("<project>" + body + "</project>"); }

    // The volume list as text: one line per volume (by its id) and per sheet.
    std::string tree() const
    {
        std::string out;
        for (int i = 0; i < session->kdv_volume_count; i++) {
            const volume_record& v = session->kdv_volumes[i];
            char line[5000];
            // snprintf cuts a line that would pass 5000 bytes instead of overrunning the buffer.
            snprintf(line, sizeof line,
                     "volume %d name=%s folder=%s doc=%d spec=%d created=%s modified=%s "
                     "pages=%d url=%s\n",
                     v.volume_id, v.name, v.path_name, v.doc_volume, v.spec, v.created,
                     v.modified, v.page_count, v.source_url);
            out += line;
            for (int j = 0; j < v.sheet_count; j++) {
                const sheet_record& s = v.sheets[j];
                // The cast makes the size match %lld whatever integer type the record uses.
                snprintf(line, sizeof line,
                         "  sheet %d %s rotation=%d size=%lld link=%d url=%s\n", s.sheet_id,
                         s.description, s.rotation, (long long)s.file_size, s.is_link,
                         s.source_url);
                out += line;
            }
        }
        return out;
    }
};

TEST_F(KdvXml, RepliesThatAreNotAProject)
{
    // The body is well-formed XML, so it is the status that makes this read fail, and it does so
    // without a message box.
    EXPECT_FALSE(read("<project/>", 404));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    // Text that starts with "error", in either case, is shown to the user as the message instead
    // of going to the parser.
    EXPECT_FALSE(read("ERROR: the project was withdrawn by its publisher"));
    ASSERT_EQ(bridge_recorder_message_boxes().size(), 1u);
    EXPECT_EQ(bridge_recorder_message_boxes()[0].message,
              "ERROR: the project was withdrawn by its publisher");
    EXPECT_EQ(bridge_recorder_message_boxes()[0].caption, "Kendavor");
    std::string long_error = "error " + std::string(200, 'x');
    EXPECT_FALSE(read(long_error));
    // The text has 6 + 200 = 206 characters and the box shows the first 99. It is box 1 because
    // the recorder still holds the one from the earlier reply.
    EXPECT_EQ(bridge_recorder_message_boxes()[1].message, long_error.substr(0, 99));

    EXPECT_FALSE(load_kdv_url(session.get(), frame.get(), "u", nullptr, 0, 200, &top));
    EXPECT_NE(log().find("load_kdv_url, bytes_read = 0, http resp: 200"), std::string::npos);

    // Empties the recorder, so that the single box expected below can only come from the malformed
    // reply.
    bridge_recorder_reset();
    // Status 500 does not end the read as 404 does: the body still reaches the parser, and the log
    // gets both the status and the text.
    EXPECT_FALSE(read("<project><name>unclosed</project>", 500));
    EXPECT_NE(log().find("load_kdv_url, xml.Load error, http resp: 500:"), std::string::npos);
    EXPECT_NE(log().find("<project><name>unclosed</project>"), std::string::npos);
    ASSERT_EQ(bridge_recorder_message_boxes().size(), 1u);
    EXPECT_EQ(bridge_recorder_message_boxes()[0].message,
              "Error parsing xml (saved to log for debugging");

    EXPECT_FALSE(read("<projects/>"));
    EXPECT_NE(log().find("load_kdv_url, can not get project folder in xml"), std::string::npos);
    // The root's name is matched without regard to case, and a project with nothing in it is a
    // success with no volumes.
    EXPECT_TRUE(read("<Project/>"));
    EXPECT_EQ(session->kdv_volume_count, 0);

    // Nesting beyond 64 is refused.
    std::string deep;
    for (int i = 0; i < 70; i++)
        deep += "<a>";
    for (int i = 0; i < 70; i++)
        deep += "</a>";
    EXPECT_FALSE(read("<project>" + deep + "</project>"));
    // Takes 60 opening tags of three characters and the last 60 closing tags of four, which gives
    // a balanced nest below the limit. The unclosed tags in the comment are not elements and add
    // no depth.
    EXPECT_TRUE(read("<project><!-- <a><a><a> -->" + deep.substr(0, 3 * 60) +
                     deep.substr(deep.size() - 4 * 60) + "</project>"));
}

TEST_F(KdvXml, ElementsOfTheDescription)
{
    // A value set beforehand shows that the 201-character cache server is ignored altogether,
    // neither cut to fit nor allowed to clear the field.
    util_strncpy(session->kdv_cache_prefix, "earlier", sizeof session->kdv_cache_prefix);
    // The first 150 characters are N and the rest x, so a cut at the wrong place shows up in the
    // comparison.
    std::string name160 = std::string(150, 'N') + std::string(10, 'x');
    ASSERT_TRUE(read_project(
        "<Mode> Limited </Mode><kendavornomeasure>TRUE</kendavornomeasure>"
        "<FullName>Full %27Name%23 1</FullName><name>Short</name>"
        "<bidtime>10:30 AM Eastern</bidtime><bidzone>EST5EDT</bidzone>"
        "<loadpage>12abc</loadpage><searchterm>door schedule</searchterm>"
        "<cacheserver>" + std::string(201, 'c') + "</cacheserver>"
        "<moravinkdvurl>https://a/" + std::string(2037, 'k') + "</moravinkdvurl>"
        "<loadfile>http://plans.example/spec.pdf</loadfile>"
        "<moravinscripturl>https://speed.example/s</moravinscripturl>"
        "<publisher>https://pub.example</publisher><id>P-77</id><unknown>x</unknown>"));
    EXPECT_EQ(session->kdv_limited, 1);
    EXPECT_EQ(session->kdv_no_measure, 1);
    // The full name stays although a short one follows it, and its percent codes are decoded: %27
    // to an apostrophe and %23 to a number sign.
    EXPECT_STREQ(session->kdv_project.name, "Full 'Name# 1");
    // The time keeps at most 8 bytes, and the zone below keeps 5 of its 7.
    EXPECT_STREQ(session->kdv_bid_time, "10:30 AM");
    EXPECT_STREQ(session->kdv_bid_zone, "EST5E");
    // Leading digits count and the rest is ignored, so "12abc" is page 12; further down "abc" and
    // a number too large for an int both give 0.
    EXPECT_EQ(session->kdv_load_page, 12);
    EXPECT_STREQ(session->kdv_search_term, "door schedule");
    EXPECT_STREQ(session->kdv_cache_prefix, "earlier");
    // The address is 10 + 2037 = 2047 characters long and is kept whole.
    EXPECT_EQ(strlen(session->kdv_speed_kdvurl), 2047u);
    // An address fetched later must be https (http only to this machine).
    EXPECT_STREQ(session->kdv_load_file, "");
    EXPECT_STREQ(session->kdv_speed_script, "https://speed.example/s");
    EXPECT_STREQ(session->kdv_project.publisher_url, "https://pub.example");
    EXPECT_STREQ(session->kdv_project.publisher_id, "P-77");

    // The second half needs a session without the first project's values, since a name already set
    // would hide how the next ones are treated.
    std::unique_ptr<session_info> fresh(new session_info());
    session.swap(fresh);
    session->log_path = const_cast<char*>(log_path.c_str());
    // The empty name does not count, so the 160-character one is taken and cut to 150, and
    // "Second" comes too late to replace it.
    ASSERT_TRUE(read_project("<name></name><name>" + name160 +
                             "</name><name>Second</name><kendavornomeasure>yes"
                             "</kendavornomeasure><loadpage>abc</loadpage><moravinkdvurl>" +
                             std::string(2048, 'k') + "</moravinkdvurl>"));
    EXPECT_EQ(std::string(session->kdv_project.name), std::string(150, 'N'));
    EXPECT_EQ(session->kdv_no_measure, 0);
    EXPECT_EQ(session->kdv_load_page, 0);
    EXPECT_STREQ(session->kdv_speed_kdvurl, "");
    // "bidtime" counts bytes and never splits a character.
    ASSERT_TRUE(read_project("<bidtime>10:30:0\xc2\xa0PM</bidtime><loadpage>99999999999</loadpage>"));
    EXPECT_STREQ(session->kdv_bid_time, "10:30:0");
    EXPECT_EQ(session->kdv_load_page, 0);
    // After the swap `fresh` holds the first session; its log path is cleared before the pointer
    // destroys that session at the end of the scope.
    fresh->log_path = nullptr;
}

TEST_F(KdvXml, TheProjectXTreeMatchesItsGolden)
{
    // Set first because every file and link below states a size, and such a reply must leave the
    // flag at 1.
    session->kdv_sizes_known = 1;
    ASSERT_TRUE(read_project(
        "<documents>"
        "<folder Name=\"Project X\" Created=\"2021-03-01\" Modified=\"2021-03-05T10:00\">"
        "<file Name=\"Specs.pdf\" Viewer=\"external\" PageCount=\"12\" Size=\"2 MB\" "
        "Modified=\"2021-04-01 09:30\">https://plans.example/Specs.pdf</file>"
        "<file Name=\"a.pdf\" Size=\"2048b\" Rotation=\"3\">https://plans.example/a.pdf</file>"
        "<link Name=\"Addendum\" Size=\"12 kb\">https://plans.example/addendum</link>"
        "<folder Name=\"Civil\"><file Name=\"c.pdf\" Size=\"1 kb\">"
        "https://plans.example/c%27s.pdf</file></folder>"
        "<file Name=\"b.tif\" Size=\"120 KB\" Rotation=\"4\">https://plans.example/b.tif</file>"
        "</folder></documents>"));
    EXPECT_EQ(top, 9);
    EXPECT_EQ(session->kdv_sizes_known, 1);
    std::string golden_path = std::string(KD_TEST_DATA_DIR) + "/documents/project_x_tree.txt";
    // With this variable in the environment the golden is rewritten from the present tree, so the
    // comparison below then passes by itself; read the changed file before keeping it.
    if (getenv("KD_UPDATE_GOLDEN"))
        kd_test_write_file(golden_path, tree());
    EXPECT_EQ(tree(), kd_test_read_file(golden_path));
}

TEST_F(KdvXml, TopLevelOrderAndTheDocumentsName)
{
    // In the first element a loose file comes before the folder, and the folder's name and path
    // then start with "Documents". In the second the folder comes first and has no such prefix.
    ASSERT_TRUE(read_project("<documents><file Name=\"one.jpg\">https://h/one.jpg</file>"
                             "<folder Name=\"B\"><file Name=\"two.png\">https://h/two.png</file>"
                             "</folder></documents>"
                             "<documents><folder Name=\"A/B\"><file>https://h/x.tif</file>"
                             "</folder><file Name=\"Thumbs.db\">https://h/Thumbs.db</file>"
                             "<file Name=\"late.pdf\">https://h/late.pdf</file></documents>"));
    ASSERT_EQ(session->kdv_volume_count, 4);
    EXPECT_STREQ(session->kdv_volumes[0].name, "Documents");
    EXPECT_STREQ(session->kdv_volumes[1].name, "Documents - B");
    EXPECT_STREQ(session->kdv_volumes[1].path_name, "Documents/B");
    // The second "documents" starts again from empty paths.
    EXPECT_STREQ(session->kdv_volumes[2].name, "A/B");
    // A slash in a folder's own name becomes a hyphen in the path, where slashes separate the
    // folders.
    EXPECT_STREQ(session->kdv_volumes[2].path_name, "A-B");
    // A file without a Name attribute is described as "File".
    EXPECT_STREQ(session->kdv_volumes[2].sheets[0].description, "File");
    EXPECT_STREQ(session->kdv_volumes[3].name, "Documents");
    // Of the two loose files, Thumbs.db and late.pdf, only one becomes a sheet.
    EXPECT_EQ(session->kdv_volumes[3].sheet_count, 1);
    EXPECT_EQ(top, 3);
}

TEST_F(KdvXml, ExternalDocumentsAndTheDepthLimit)
{
    // Builds 26 folders, one inside the other, with a single file in the innermost.
    std::string nested;
    for (int d = 1; d <= 26; d++)
        nested += "<folder Name=\"f" + std::to_string(d) + "\">";
    nested += "<file Name=\"deep.pdf\">https://h/deep.pdf</file>";
    for (int d = 1; d <= 26; d++)
        nested += "</folder>";
    ASSERT_TRUE(read_project(
        "<documents><folder Name=\"F\">"
        "<file Name=\"memo.doc\" Size=\"5 kb\">https://h/memo.doc</file>"
        "<file Name=\"plan.PDF\">https://h/plan.pdf</file>"
        "<file Name=\"e1.pdf\" Viewer=\"External\">https://h/e1.pdf</file>"
        "<file Name=\"e2.pdf\" Viewer=\"external\">https://h/" + std::string(2048, 'e') +
        ".pdf</file>"
        "<file Name=\"photo.jpg\" Viewer=\"external\">https://h/photo.jpg</file>"
        "</folder></documents><documents>" + nested + "</documents>"));
    // Protects the indexes 0 to 3 used below; the exact count is checked at the end.
    ASSERT_GE(session->kdv_volume_count, 4);
    const volume_record* v = session->kdv_volumes;
    // memo.doc and plan.PDF share a volume. The first external PDF ends it and gets a volume of
    // its own, marked as a specification.
    EXPECT_EQ(v[0].sheet_count, 2);
    EXPECT_EQ(v[0].doc_volume, 0);  // the first file, a word-processor document, decides
    EXPECT_STREQ(v[0].sheets[1].description, "plan");
    EXPECT_EQ(v[1].spec, 1);
    EXPECT_STREQ(v[1].name, "F - e1.pdf");
    // The address has 10 + 2048 + 4 = 2062 characters. The volume is still made, but with an empty
    // address and without the specification mark.
    EXPECT_EQ(v[2].spec, 0);     // its address is too long to keep
    EXPECT_STREQ(v[2].source_url, "");
    EXPECT_STREQ(v[3].name, "F");   // the image after two external PDFs
    // The viewer "external" sets only PDFs apart: the photo goes into an ordinary volume, a new
    // one because the PDFs closed the first.
    EXPECT_EQ(v[3].doc_volume, 1);
    EXPECT_EQ(session->kdv_sizes_known, 0);
    // Folders 1 to 25 are entered; the file at depth 26 is not walked.
    EXPECT_EQ(session->kdv_volume_count, 4);
}

// The texts the reader takes: an element's first text node (a run of
// white space alone is none), CDATA, entities, and a declared encoding.
TEST_F(KdvXml, TextsAsTheParserReportsThem)
{
    // A comment or processing instruction ends the text, so only the part before it is kept,
    // unless that part is blank. A child element's text is not taken. A CDATA section holding just
    // a space does count as the text, which leaves the address empty.
    struct text_case {
        const char* file;    // the file element's inside
        const char* address; // the sheet's address
    } cases[] = {
        {"\n  https://h/a.pdf  \n", "https://h/a.pdf"},
        {"<![CDATA[https://h/a.pdf]]>", "https://h/a.pdf"},
        {"https://h/a&amp;b.pdf", "https://h/a&b.pdf"},
        {"https://h/<!-- cut -->b.pdf", "https://h/"},
        {" <!-- only blanks before --> https://h/b.pdf", "https://h/b.pdf"},
        {"<x>https://h/inner.pdf</x>https://h/after.pdf", "https://h/after.pdf"},
        {"<![CDATA[ ]]>https://h/b.pdf", ""},
        {"https://h/<?pi data?>b.pdf", "https://h/"},
    };
    std::string body = "<documents><folder Name=\"F\">";
    for (const text_case& c : cases)
        body += std::string("<file Name=\"a.pdf\">") + c.file + "</file>";
    ASSERT_TRUE(read_project(body + "</folder></documents>"));
    ASSERT_EQ(session->kdv_volume_count, 1);
    // Each case must give a sheet, even one with an empty address, or the indexes of sheets and
    // cases would drift apart.
    ASSERT_EQ(session->kdv_volumes[0].sheet_count, (int)(sizeof cases / sizeof cases[0]));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_STREQ(session->kdv_volumes[0].sheets[i].source_url, cases[i].address)
            << cases[i].file;

    // An internal entity is expanded in an attribute, not in text; a
    // single-byte encoding the parser lacks is converted.
    ASSERT_TRUE(read("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                     "<!DOCTYPE project [<!ENTITY t \"Tower\">]><project>"
                     "<name>&t; Caf\xe9</name><documents><folder Name=\"&t; \x96 B\">"
                     "<file Name=\"x.tif\">https://h/x.tif</file></folder></documents>"
                     "</project>"));
    EXPECT_STREQ(session->kdv_project.name, "Caf\xc3\xa9");
    // Index 1, because the volume from the read above is still in the list.
    EXPECT_STREQ(session->kdv_volumes[1].name, "Tower - B");
}

// An encoding the parser lacks whose characters take several bytes each
// cannot be converted byte by byte: the reply is refused whole (the
// converter once read past its one-byte input looking for a wide NUL).
TEST_F(KdvXml, MultiByteEncodingsTheParserLacksAreRefused)
{
    for (const char* encoding : {"UTF16", "UCS-4", "UCS-4LE", "no-such-charset"}) {
        SCOPED_TRACE(encoding);
        // Only the declaration claims the encoding; the reply itself is plain single-byte text.
        std::string reply = std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
                            "\"?><project/>";
        // The longest reply is 30 + 15 + 13 = 58 bytes, so this only adds spaces. An encoding name
        // of more than 17 characters would have the end of its reply cut off.
        reply.resize(60, ' ');
        ASSERT_EQ(60u, reply.size());
        // Each round must show exactly one box, so those of the round before are dropped.
        bridge_recorder_reset();
        EXPECT_FALSE(read(reply));
        EXPECT_EQ(0, session->kdv_volume_count);
        ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
        EXPECT_EQ("Error parsing xml (saved to log for debugging",
                  bridge_recorder_message_boxes()[0].message);
    }
}

// A reply that turns out malformed after documents were walked leaves the
// volume list and the link's flags as they were.
TEST_F(KdvXml, AMalformedReplyLeavesTheSessionAsItWas)
{
    ASSERT_TRUE(read_project("<documents><folder Name=\"Kept\"><file Name=\"k.tif\" Size=\"1 kb\">"
                             "https://h/k.tif</file></folder></documents>"));
    // The files in the bad reply state no size, so a flag changed too early would show here.
    session->kdv_sizes_known = 1;
    top = 0;
    // The fault comes after the documents: `broken` is still open when the project closes, so both
    // folders have been read by the time parsing fails.
    EXPECT_FALSE(read("<project><name>Changed</name><documents>"
                      "<folder Name=\"Longer name\"><file Name=\"a.tif\">https://h/a.tif</file>"
                      "</folder><folder Name=\"B\"><file>https://h/b.tif</file></folder>"
                      "</documents><broken></project>"));
    ASSERT_EQ(session->kdv_volume_count, 1);
    EXPECT_STREQ(session->kdv_volumes[0].name, "Kept");
    // The project never had a name, and "Changed" must not have reached the session.
    EXPECT_STREQ(session->kdv_project.name, "");
    EXPECT_EQ(session->kdv_sizes_known, 1);
    EXPECT_EQ(top, 0);
    // The next reply appends after the kept volume.
    ASSERT_TRUE(read_project("<documents><folder Name=\"Next\"><file>https://h/n.tif</file>"
                             "</folder></documents>"));
    ASSERT_EQ(session->kdv_volume_count, 2);
    // Numbering goes on from the kept volume, so the two folders of the refused reply used up no
    // numbers.
    EXPECT_EQ(session->kdv_volumes[1].volume_number, 2);
    EXPECT_EQ(session->kdv_volumes[1].volume_id, 2);
    EXPECT_EQ(session->kdv_volumes[1].sheet_count, 1);
}

TEST(KdvAttributes, CountsSizesAndDescriptions)
{
    EXPECT_EQ(kdv_read_count(" 12"), 12);
    // Trailing text spoils the whole count here, whereas the project's load page accepts "12abc"
    // as 12.
    EXPECT_EQ(kdv_read_count("2x"), 0);
    EXPECT_EQ(kdv_read_count("-1"), 0);
    EXPECT_EQ(kdv_read_count("99999999999"), 0);
    // Units are decimal and in either case, so 1.5kb is 1500 bytes. A number without a unit gives
    // 0, as does one too large to hold.
    EXPECT_EQ(kdv_read_size("2 MB"), 2000000);
    EXPECT_EQ(kdv_read_size("2048b"), 2048);
    EXPECT_EQ(kdv_read_size(" 12 kb "), 12000);
    EXPECT_EQ(kdv_read_size("1.5kb"), 1500);
    EXPECT_EQ(kdv_read_size("2048"), 0);
    EXPECT_EQ(kdv_read_size("0 kb"), 0);
    EXPECT_EQ(kdv_read_size("99999999999999999999b"), 0);
    EXPECT_EQ(kdv_sheet_description("plan.TIFF"), "plan");
    EXPECT_EQ(kdv_sheet_description("photo.jpeg"), "photo");
    EXPECT_EQ(kdv_sheet_description("A-1.kdi"), "A-1");
    // Cutting the extension leaves nothing here, so the fallback "File" is used; an ending that is
    // not a known sheet type, such as .txt, is left in place.
    EXPECT_EQ(kdv_sheet_description(".pdf"), "File");
    EXPECT_EQ(kdv_sheet_description("notes.txt"), "notes.txt");
}

} // namespace
