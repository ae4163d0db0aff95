// The volumes and sheets of a project: server lists on the stand-in,
// numbering, labels, copies and look-ups, and a specification volume of a
// local folder project listed through the PDF converter.
#include "volume/volume_aux.h"

#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "imaging/pdf_writer.h"
#include "tests/support/bridge_recorder.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The name goes into the reply exactly as given, so a caller that wants an ampersand passes it
// already escaped. Leaving out spec_file_id writes 0, which the reader takes as a plan volume; 77
// in the list test makes a specification.
std::string volume_entry(int id, const std::string& name, int spec_file_id = 0)
{
    return "<volume_id>" + std::to_string(id) + "</volume_id><volume_name>" + name +
           "</volume_name><created_by>7</created_by><sheet_count>4</sheet_count><spec_file_id>" +
           std::to_string(spec_file_id) +
           "</spec_file_id><spec_sha1></spec_sha1><created>2026-01-02</created>"
           "<modified>2026-02-03</modified><has_meas>t</has_meas><source_url>https://s.test/" +
           std::to_string(id) + "</source_url>\n";
}

// A volume entry of full length with one misnamed element.
std::string broken_entry(int id)
{
    std::string text = volume_entry(id, "b");
    size_t at;
    // The loop renames both the opening and the closing tag. The replacement has the same 8
    // characters, so the entry keeps its length and fails on its element name, not as a reply too
    // short for its count. It does not contain the searched text, so the loop ends.
    while ((at = text.find("has_meas")) != std::string::npos)
        text.replace(at, 8, "hasmeaz_");
    return text;
}

// Rotation and uploaded are passed as text so that a test can send values out of range or
// misspelt. The file id is 100 plus the sheet id, which keeps the two apart: sheet 1 has file 101.
std::string sheet_entry(int id, const std::string& description, const char* rotation,
                        const char* uploaded)
{
    return "<sheet_id>" + std::to_string(id) + "</sheet_id><file_id>" + std::to_string(100 + id) +
           "</file_id><description>" + description + "</description><source_url>a&amp;b</source_url>"
           "<rotation>" + rotation + "</rotation><uploaded>" + uploaded +
           "</uploaded><sha1>0123</sha1>\n";
}

} // namespace

class ServerVolumes : public StandInServer {
protected:
    void SetUp() override
    {
        StandInServer::SetUp();
        bridge_recorder_reset();
        // Clearing has to come before the context is assigned below, or it would wipe the
        // connection data again.
        memset(&session, 0, sizeof session);
        memset(&frame, 0, sizeof frame);
        // Copies just the request_context base part of the session; the fields session_info adds
        // stay zero until a test or the next line sets them.
        static_cast<request_context&>(session) = context;
        session.project_kind = 1;
    }
    void TearDown() override
    {
        // Runs for tests that load no volumes too; count and volumes then still hold their initial
        // 0 and null.
        volume_aux__free_volumes(&count, &volumes);
        StandInServer::TearDown();
    }
    // Sets the reply to one verb. The table tests call it again for each case and rely on the
    // newer reply replacing the older one.
    void serve(const std::string& verb, const std::string& reply)
    {
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::canned_reply;
        fault.count = 0;
        fault.text = reply;
        kdserver_set_fault(server, verb, fault);
    }
    std::vector<recorded_message_box>& boxes() { return bridge_recorder_message_boxes(); }

    session_info session;
    frame_info frame;
    // Count and volumes belong together: the list calls fill both, and TearDown passes both on to
    // be freed.
    int count = 0;
    volume_record* volumes = nullptr;
};

TEST_F(ServerVolumes, ReadsTheVolumeList)
{
    serve("volume_list", "<count>2</count>" + volume_entry(5, "Plans &amp; Specs") +
                             volume_entry(6, "Book", 77));
    // The 3 is the project id; the last check of this test finds it again in the request that was
    // sent.
    ASSERT_EQ(1, get_server_volumes(&session, &frame, nullptr, nullptr, &count, &volumes, 3,
                                    recorder_parent));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("Plans & Specs", volumes[0].name);
    EXPECT_EQ(4, volumes[0].sheet_count);
    // The reply carries a single sheet_count element, and both sheet_count and page_count are
    // filled from it.
    EXPECT_EQ(4, volumes[0].page_count);
    EXPECT_EQ(0, volumes[0].spec);  // no spec file id: a plan volume
    EXPECT_EQ(1, volumes[1].spec);
    EXPECT_EQ(1, volumes[1].valid);
    EXPECT_STREQ("t", volumes[1].has_meas);
    // Reading the volume list does not load sheets, so a volume can report 4 sheets while its
    // sheet pointer is null.
    EXPECT_EQ(nullptr, volumes[0].sheets);
    EXPECT_EQ("3", last_request().param("project_id"));
}

TEST_F(ServerVolumes, CountsAndBrokenVolumeEntries)
{
    // Result, count and valid entries are separate outcomes. A zero or negative count is a success
    // with an empty list. A broken second entry fails the call but leaves an array of 2, of which
    // one is marked valid, so a caller must check valid on each entry. A count of 3 with text for
    // one entry is refused before anything is kept.
    struct {
        const char* name;
        std::string reply;
        int result, count, valid_entries;
        const char* message;
    } cases[] = {
        {"zero", "<count>0</count>", 1, 0, 0, nullptr},
        {"negative", "<count>-3</count>" + volume_entry(1, "a"), 1, 0, 0, nullptr},
        {"huge", "<count>2000000000</count>" + volume_entry(1, "a"), 0, 0, 0,
         "Error getting volume list from server"},
        {"second broken: the first stays", "<count>2</count>" + volume_entry(1, "a") +
                                                broken_entry(2),
         0, 2, 1, "Error getting volume list from server"},
        {"a count the reply cannot hold", "<count>3</count>" + volume_entry(1, "a"), 0, 0, 0,
         "Error getting volume list from server"},
        {"no count", volume_entry(1, "a"), 0, 0, 0, "Invalid response from server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box check below expects exactly one box, so boxes from earlier cases must be gone.
        bridge_recorder_reset();
        serve("volume_list", c.reply);
        // Count and volumes carry over from the previous case, so the call has to set them afresh:
        // the case after the broken entry starts with a count of 2 and must end with 0.
        EXPECT_EQ(c.result, get_server_volumes(&session, &frame, nullptr, nullptr, &count,
                                               &volumes, 3, recorder_parent));
        EXPECT_EQ(c.count, count);
        int valid = 0;
        for (int i = 0; i < count; i++)
            valid += volumes[i].valid;
        EXPECT_EQ(c.valid_entries, valid);
        if (c.message) {
            ASSERT_EQ(1u, boxes().size());
            EXPECT_EQ(c.message, boxes()[0].message);
            EXPECT_EQ("Kendavor Select Volume", boxes()[0].caption);
        } else {
            EXPECT_TRUE(boxes().empty());
        }
    }
}

TEST_F(ServerVolumes, ReadsSheetsWithTheirFlags)
{
    // Rotations 0 to 3 are accepted, and 7 and -1 become 0. Uploaded is 1 for exactly "t"; "true",
    // "T" and an empty value give 0. Odd values in one sheet do not make the whole list fail.
    serve("volume_sheets", "<count>4</count>" + sheet_entry(1, "A-1 &lt;new&gt;", "2", "t") +
                               sheet_entry(2, "A-2", "7", "true") + sheet_entry(3, "A-3", "-1", "T") +
                               sheet_entry(4, "A-4", "3", ""));
    sheet_record* sheets = nullptr;
    int n = 0;
    ASSERT_EQ(1, get_server_sheets(&session, 9, &sheets, &n, recorder_parent));
    ASSERT_EQ(4, n);
    EXPECT_STREQ("A-1 <new>", sheets[0].description);
    EXPECT_STREQ("a&b", sheets[0].source_url);
    EXPECT_EQ(101, sheets[0].file_id);
    int rotations[] = {2, 0, 0, 3};
    int uploaded[] = {1, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rotations[i], sheets[i].rotation);
        EXPECT_EQ(uploaded[i], sheets[i].uploaded);
    }
    // The caller owns the sheet array and releases it with one plain free. The pointer keeps its
    // old address, so the null checks in the loop below show that the call itself clears it.
    free(sheets);

    // Unlike the volume list, a negative count is an error here; zero is still a success without
    // an array.
    struct {
        const char* reply;
        int result;
    } counts[] = {{"<count>0</count>", 1}, {"<count>-1</count>", 0}, {"<count>999999999</count>", 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.reply);
        serve("volume_sheets", c.reply);
        EXPECT_EQ(c.result, get_server_sheets(&session, 9, &sheets, &n, nullptr));
        EXPECT_EQ(nullptr, sheets);
        EXPECT_EQ(0, n);
    }
}

TEST(VolumeNames, NumbersLabelsAndCountTexts)
{
    sheet_record sheets[4] = {};
    const char* names[] = {"A-1", "a-1", "B-1", "A-1"};
    for (int i = 0; i < 4; i++)
        util_strncpy(sheets[i].description, names[i], sizeof sheets[i].description);
    // Names are compared without regard to case. The first of a name keeps 0 and later ones count
    // up, so A-1, a-1, B-1, A-1 give 0, 1, 0, 2.
    volume_aux__number_duplicate_sheets(4, sheets);
    EXPECT_EQ(0, sheets[0].dup_number);
    EXPECT_EQ(1, sheets[1].dup_number);
    EXPECT_EQ(0, sheets[2].dup_number);
    EXPECT_EQ(2, sheets[3].dup_number);

    // Equal dates are shown once, and a label without dates gets no brackets. Two spaces separate
    // the name from the bracket.
    struct {
        const char* created;
        const char* modified;
        const char* label;
    } labels[] = {
        {"", "", "Plans"},
        {"", "2026-02-03", "Plans  (2026-02-03)"},
        {"2026-01-02", "2026-01-02", "Plans  (2026-01-02)"},
        {"2026-01-02", "2026-02-03", "Plans  (2026-01-02, 2026-02-03)"},
    };
    for (const auto& c : labels) {
        SCOPED_TRACE(c.label);
        volume_record volume = {};
        util_strncpy(volume.created, c.created, sizeof volume.created);
        util_strncpy(volume.modified, c.modified, sizeof volume.modified);
        char out[100];
        volume_aux__volume_label("Plans", &volume, out, sizeof out);
        EXPECT_STREQ(c.label, out);
    }
    // Numbers are padded on the left to four characters, so comparing them as text gives number
    // order up to 9999: "   7" comes before "1234". Longer numbers are written in full, and zero
    // or less gives an empty text.
    char text[16];
    struct {
        int number;
        const char* text;
    } counts[] = {{7, "   7"}, {1234, "1234"}, {0, ""}, {-2, ""}, {12345, "12345"}};
    for (const auto& c : counts) {
        volume_aux__sort_number_text(c.number, text, sizeof text);
        EXPECT_STREQ(c.text, text) << c.number;
    }
}

TEST(VolumeLists, CopyFreeAndLookUps)
{
    volume_record source[2] = {};
    source[0].volume_id = 4;
    source[0].created_by = 9;
    source[0].spec = 1;
    util_strncpy(source[0].source_url, "https://d.test/book.pdf", sizeof source[0].source_url);
    source[1].sheets = (sheet_record*)calloc(2, sizeof(sheet_record));
    source[1].sheet_count = 2;
    // The address sits on the second sheet of the second volume, so the look-ups must go past the
    // first entry of both arrays to find it.
    util_strncpy(source[1].sheets[1].source_url, "https://d.test/a1.tif",
                 sizeof source[1].sheets[1].source_url);
    source[1].sheets[1].sheet_id = 12;

    volume_record* copy = nullptr;
    ASSERT_EQ(1, volume_aux__copy_volumes(2, source, &copy));
    EXPECT_EQ(4, copy[0].volume_id);
    EXPECT_EQ(0, copy[0].created_by);  // not copied
    EXPECT_EQ(1, copy[0].spec);
    // The source has no doc_path set; for this specification volume the copy takes it from
    // source_url.
    EXPECT_STREQ("https://d.test/book.pdf", copy[0].doc_path);
    EXPECT_EQ(nullptr, copy[1].sheets);  // copies never share sheet arrays
    // The copy keeps the sheet count though its sheet pointer is null, so code that walks a copy
    // must test the pointer and not trust the count.
    EXPECT_EQ(2, copy[1].sheet_count);
    volume_record* none = nullptr;
    EXPECT_EQ(0, volume_aux__copy_volumes(0, source, &none));

    // The search covers the addresses of the sheets as well as those of the volumes, and it
    // compares case exactly.
    EXPECT_TRUE(volume_aux__has_source_url("https://d.test/a1.tif", 2, source));
    EXPECT_TRUE(volume_aux__has_source_url("https://d.test/book.pdf", 2, source));
    EXPECT_FALSE(volume_aux__has_source_url("https://d.test/a1.TIF", 2, source));
    // The same address is not found in the copy, which has a sheet count of 2 but no sheets to
    // look through.
    EXPECT_FALSE(volume_aux__has_source_url("https://d.test/a1.tif", 2, copy));
    // The result is a position in the array, not an id: id 12 is at index 1, and an unknown id
    // gives -1.
    EXPECT_EQ(1, volume_aux__sheet_index_by_id(2, source[1].sheets, 12));
    EXPECT_EQ(-1, volume_aux__sheet_index_by_id(2, source[1].sheets, 13));

    int copy_count = 2;
    volume_aux__free_volume_list(&copy_count, &copy);
    EXPECT_EQ(nullptr, copy);
    EXPECT_EQ(0, copy_count);
    // Freeing the copy leaves the source's sheets alone, so the test releases the array it
    // allocated itself.
    free(source[1].sheets);

    const char* reply = "<count>2</count><sha1>a</sha1><mime_type>image/tiff</mime_type>"
                        "<file_id>5</file_id><file_size>10</file_size><file_url>https://f/5</file_url>"
                        "<sha1>b</sha1><mime_type>image/tiff</mime_type><file_id>6</file_id>"
                        "<file_size>10</file_size><file_url>https://f/6</file_url>";
    char url[64];
    volume_aux__file_url_from_list(reply, 6, url, sizeof url);
    EXPECT_STREQ("https://f/6", url);
    // The buffer still holds the address found for file 6, so this also shows that a failed
    // look-up empties it.
    volume_aux__file_url_from_list(reply, 7, url, sizeof url);
    EXPECT_STREQ("", url);
    volume_aux__file_url_from_list("<count>1</count><sha>a</sha>", 5, url, sizeof url);
    EXPECT_STREQ("", url);
}

// The whole address list read in one pass gives what the lookup of each id
// gives: the first entry of an id, and the entries before a break.
TEST(VolumeLists, FileUrlTableAgreesWithTheLookupOfEachId)
{
    auto entry = [](int id, const char* url) {
        return std::string("<sha1>s</sha1><mime_type>image/tiff</mime_type><file_id>") +
               std::to_string(id) + "</file_id><file_size>10</file_size><file_url>" + url +
               "</file_url>";
    };
    struct {
        const char* name;
        std::string reply;
        std::map<int, std::string> expected;
    } cases[] = {
        {"two files", "<count>2</count>" + entry(5, "https://f/5") + entry(6, "https://f/6"),
         {{5, "https://f/5"}, {6, "https://f/6"}}},
        {"an id twice", "<count>2</count>" + entry(5, "https://f/first") + entry(5, "https://f/second"),
         {{5, "https://f/first"}}},
        {"broken after one", "<count>3</count>" + entry(5, "https://f/5") + "<sha1>x</sha1><oops>",
         {{5, "https://f/5"}}},
        {"no count", entry(5, "https://f/5"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, std::string> table = volume_aux__file_urls_from_list(c.reply.c_str());
        EXPECT_EQ(c.expected, table);
        // Id 7 is in none of the replies and 6 in just one, so ids that are missing are compared
        // as well as those present.
        for (int id : {5, 6, 7}) {
            char url[64];
            volume_aux__file_url_from_list(c.reply.c_str(), id, url, sizeof url);
            auto found = table.find(id);
            // The two report a missing id differently, the table by having no entry and the
            // look-up by an empty text; they are treated as equal here.
            EXPECT_EQ(found == table.end() ? std::string() : found->second, std::string(url)) << id;
        }
    }
}

// A specification volume of a local folder project: its PDF, made here,
// lists its pages through the real converter.
TEST(LocalVolumes, SpecificationPdfListsItsPagesThroughTheConverter)
{
    std::string folder = kd_test_make_dir("project");
    std::string pdf = folder + "/book.pdf";
    pdf_writer* writer = pdf_writer_open(pdf.c_str(), 2, "test", true);
    ASSERT_NE(nullptr, writer);
    // One byte per pixel, matching the 200, 100 and 8 bits given to the writer; both pages use the
    // same buffer.
    std::vector<unsigned char> white(200 * 100, 255);
    ASSERT_EQ(1, pdf_writer_add_page(writer, white.data(), 200, 100, 8, true, 100, 0, "Cover"));
    ASSERT_EQ(1, pdf_writer_add_page(writer, white.data(), 200, 100, 8, true, 100, 0, "Index"));
    // The PDF must be closed before the volume is loaded, as the converter reads it from disk.
    ASSERT_EQ(1, pdf_writer_close(writer));

    session_info session = {};
    frame_info frame = {};
    session.project_kind = 3;
    util_strncpy(session.project.path, folder.c_str(), sizeof session.project.path);
    // The cache path ends with a slash, while the project path above has none.
    util_strncpy(session.cache_path, (folder + "/").c_str(), sizeof session.cache_path);
    util_strncpy(session.pdf2image_path, KD_BUILD_DIR "/bin/pdf2image",
                 sizeof session.pdf2image_path);
    volume_record local = {};
    local.volume_id = 1;
    local.spec = 1;
    util_strncpy(local.file_base, "book.pdf", sizeof local.file_base);
    // The session borrows the address of a local variable, so that record must outlive each use of
    // the session and is not freed with the list at the end.
    session.local_volumes = &local;
    session.local_volume_count = 1;
    ASSERT_EQ(1, volume_aux__load_volume_list(&session, &frame, nullptr, nullptr, nullptr));
    ASSERT_EQ(1, frame.tmp_volume_ct);

    sheet_record* pages = nullptr;
    int count = 0;
    bridge_recorder_reset();
    // The 0 is an index into frame.tmp_volumes, which the list load above has to fill first.
    ASSERT_EQ(1, volume_aux__load_sheets_for_kd_volume(&session, &frame, 0, &pages, &count, 0,
                                                       nullptr));
    ASSERT_EQ(2, count);
    // Sheet ids of a PDF volume are its page numbers, counted from 1.
    EXPECT_EQ(1, pages[0].sheet_id);
    EXPECT_EQ(2, pages[1].sheet_id);
    EXPECT_STREQ(pdf.c_str(), frame.tmp_volumes[0].doc_path);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    // Plain text that is no image is refused with the user told why.
    kd_test_write_file(pdf, "not a document");
    ASSERT_EQ(0, volume_aux__load_sheets_for_kd_volume(&session, &frame, 0, &pages, &count, 0,
                                                       nullptr));
    // The recorder was last reset before the first load, which showed no box, so this one comes
    // from the refused file.
    EXPECT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ(nullptr, pages);
    EXPECT_EQ(0, count);
    volume_aux__free_volumes(&frame.tmp_volume_ct, &frame.tmp_volumes);
}
