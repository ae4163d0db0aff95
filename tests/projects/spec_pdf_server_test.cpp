// A specification PDF added to a server project, against the stand-in
// server on loopback: the volume and its one sheet are registered with the
// PDF's own SHA-1, size and page count (the name goes to the volume alone),
// and a volume the server refuses registers no sheet. Only the server's
// request log and store are read, so the checks hold whatever the upload
// queue does with the file afterwards.
#include "projects/spec_pdf.h"

#include "core/util_sha.h"
#include "tests/tools/pdf2image/sample_pdf.h"
#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

namespace {

class ServerSpecPdf : public VerbServer {
protected:
    void SetUp() override
    {
        VerbServer::SetUp();
        util_strncpy(session->pdf2image_path, (std::string(KD_BUILD_DIR) + "/bin/pdf2image").c_str(),
                     sizeof session->pdf2image_path);
        util_strncpy(session->server_cache_path, (folder + "/").c_str(),
                     sizeof session->server_cache_path);
        session->spec_max_mb = 32;
        session->spec_min_class = 4;
        session->project.kind = 1;
        session->project.project_id = PROJECT;
        pdf = folder + "/general notes.pdf";
        sample_page page;
        page.width_pt = 8.5 * 72;
        page.height_pt = 11 * 72;
        page.content = sample_text(36, 36, 10, "notes");
        ASSERT_TRUE(sample_pdf_write(pdf, std::vector<sample_page>(3, page)));
    }

    // The write verbs the server received, in order.
    std::vector<kdserver_request> writes()
    {
        std::vector<kdserver_request> out;
        for (const kdserver_request& r : requests())
            if (!r.param("write").empty()) out.push_back(r);
        return out;
    }

    enum { PROJECT = 12 };
    std::string pdf;
};

} // namespace

TEST_F(ServerSpecPdf, RegistersTheVolumeAndItsSheet)
{
    ASSERT_EQ(1, volume_aux__add_spec_pdf(session, "General Notes", "https://x.test/n.pdf",
                                          pdf.c_str(), nullptr, nullptr, verb_parent()));
    std::vector<kdserver_request> log = writes();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("new_volume", log[0].param("write"));
    auto volume_body = kdserver_body_elements(log[0].body);
    EXPECT_EQ(std::to_string(PROJECT), kdserver_element(volume_body, "project_id"));
    EXPECT_EQ("General Notes", kdserver_element(volume_body, "volume_name"));
    EXPECT_EQ("https://x.test/n.pdf", kdserver_element(volume_body, "source_url"));

    EXPECT_EQ("volume_sheets", log[1].param("write"));
    auto sheet_body = kdserver_body_elements(log[1].body);
    char sha[41];
    const long long size = util_sha1_file_hex(pdf.c_str(), sha);
    ASSERT_GT(size, 0);
    EXPECT_EQ("specs", kdserver_element(sheet_body, "type"));
    EXPECT_EQ("1", kdserver_element(sheet_body, "sheet_count"));
    EXPECT_EQ(sha, kdserver_element(sheet_body, "file_sha"));
    EXPECT_EQ(std::to_string(size), kdserver_element(sheet_body, "file_size"));
    EXPECT_EQ("application/pdf", kdserver_element(sheet_body, "mime_type"));
    EXPECT_EQ("3", kdserver_element(sheet_body, "page_count"));
    EXPECT_EQ("", kdserver_element(sheet_body, "sheet_description")); // the volume has the name

    std::vector<kdserver_volume> volumes;
    ASSERT_EQ(1, kdserver_get_volumes(server, PROJECT, &volumes));
    ASSERT_EQ(1u, volumes.size());
    EXPECT_EQ("General Notes", volumes[0].name);
    std::vector<kdserver_sheet> sheets;
    ASSERT_EQ(1, kdserver_get_sheets(server, volumes[0].volume_id, &sheets));
    ASSERT_EQ(1u, sheets.size());
    EXPECT_EQ(sha, sheets[0].file_sha);
    EXPECT_EQ(3, sheets[0].page_count);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ServerSpecPdf, ARefusedVolumeRegistersNoSheet)
{
    fault("new_volume", kdserver_fault_kind::error_reply, "", "Store failed");
    EXPECT_EQ(0, volume_aux__add_spec_pdf(session, "General Notes", "", pdf.c_str(), nullptr,
                                          nullptr, verb_parent()));
    std::vector<kdserver_request> log = writes();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("new_volume", log[0].param("write")); // no sheet registered, nothing uploaded
    EXPECT_FALSE(boxes().empty()); // the user is told
}
