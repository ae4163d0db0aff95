// What the sheet-file tests share: the stand-in server on loopback, a
// session whose cache folders, converter and trace log are private to the
// test, a frame with a status bar, and small real files (a Group 4 TIFF,
// a colour JPEG, PDFs written by the program's own PDF writer).
#pragma once

#include "core/records/session_info.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/file_cache_temp.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/pdf_writer.h"
#include "imaging/tiff_image.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"
#include "volume/curl_http.h"
#include "volume/sheet_files.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A Group 4 TIFF of `width` x `height` with a black frame and diagonal.
inline std::string g4_tiff_file(const std::string& path, int width, int height, int dpi)
{
    // The stride is asked for rather than taken as width / 8, so the drawing makes no assumption
    // about row padding.
    const size_t row = image_row_bytes(width, 1);
    std::vector<unsigned char> pixels((size_t)row * height, 0);
    // One bit per pixel, leftmost in the high bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. The
    // frame is 3 pixels wide; in a 120 x 80 image the diagonal passes x = 60 at y = 40.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (x < 3 || y < 3 || x >= width - 3 || y >= height - 3 || x * height / width == y)
                pixels[(size_t)y * row + x / 8] |= (unsigned char)(0x80 >> (x % 8));
    // The file is written and read back so that callers can serve and hash its exact bytes; its
    // folder must already exist.
    c_tiff_write_g4(path.c_str(), nullptr, width, height, dpi, 1, 0, pixels.data());
    return kd_test_read_file(path);
}

// A colour JPEG of `width` x `height` with bands of three colours.
inline std::string color_jpeg_file(const std::string& path, int width, int height)
{
    std::vector<unsigned char> pixels((size_t)width * height * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Rows are packed, three bytes a pixel. At width 300, x 0 to 99 gets 220, 40, 50, x
            // 100 to 199 gets 30, 200, 50, and the rest 30, 40, 210.
            unsigned char* p = &pixels[((size_t)y * width + x) * 3];
            p[0] = (unsigned char)(x < width / 3 ? 220 : 30);
            p[1] = (unsigned char)(x >= width / 3 && x < 2 * width / 3 ? 200 : 40);
            p[2] = (unsigned char)(x >= 2 * width / 3 ? 210 : 50);
        }
    c_jpeg_write_file(path.c_str(), width, height, 150, pixels.data(), 24);
    return kd_test_read_file(path);
}

// A PDF of `pages` grey pages written by the program's PDF writer.
inline std::string pdf_file(const std::string& path, int pages)
{
    pdf_writer* writer = pdf_writer_open(path.c_str(), (uint32_t)pages, "test", false);
    std::vector<unsigned char> grey(200 * 100, 200);
    // Row 50 is redrawn in another grey so that pages differ: 0 on the first, 60 on the second.
    // The byte wraps from the sixth page on, where 300 becomes 44.
    for (int i = 0; i < pages; i++) {
        for (int x = 0; x < 200; x++)
            grey[(size_t)(50 * 200 + x)] = (unsigned char)(i * 60);
        pdf_writer_add_page(writer, grey.data(), 200, 100, 8, false, 100, 0,
                            ("Page " + std::to_string(i + 1)).c_str());
    }
    // Closed before reading, since a PDF ends with the table that locates its objects.
    pdf_writer_close(writer);
    return kd_test_read_file(path);
}

// Gives each test its own server, curl handle, session and frame. A derived fixture calls this
// SetUp before its own steps and this TearDown after them. The request helpers read the server's
// running list, which grows until kdserver_clear_requests empties it.
class SheetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closing slash matters: paths are made by plain concatenation.
        folder = kd_test_make_dir("sheetfiles") + "/";
        for (const char* sub : {"cache/", "server_cache/", "work/", "files/"})
            util_mkdir((folder + sub).c_str());
        server = kdserver_start(kdserver_options());
        ASSERT_NE(nullptr, server);
        handle = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        ASSERT_NE(nullptr, handle);
        // The session only borrows the handle; TearDown frees it through the fixture's own
        // pointer.
        session->curl = handle;
        log_path = folder + "progress_log.txt";
        // Points into log_path's own buffer, so that string must not change while the session uses
        // it.
        session->log_path = const_cast<char*>(log_path.c_str());
        util_strncpy(session->version, "2.5.1", sizeof session->version);
        // The origin is taken from the running server, so this has to follow its start.
        util_strncpy(session->server_origin, kdserver_origin(server).c_str(),
                     sizeof session->server_origin);
        session->user_id = kdserver_add_account(server, "estimator", "secret");
        util_strncpy(session->cache_path, (folder + "cache/").c_str(), sizeof session->cache_path);
        util_strncpy(session->server_cache_path, (folder + "server_cache/").c_str(),
                     sizeof session->server_cache_path);
        util_strncpy(session->tmp_zip_path, (folder + "work/").c_str(),
                     sizeof session->tmp_zip_path);
        util_strncpy(session->pdf2image_path, (std::string(KD_BUILD_DIR) + "/bin/pdf2image").c_str(),
                     sizeof session->pdf2image_path);
        session->import_dpi = 300;
        frame = new wxFrame(nullptr, wxID_ANY, "sheet files");
        frame->CreateStatusBar();
        // The recorder and the remembered speed answer are not tied to this session or server, so
        // what an earlier test left must be cleared here.
        bridge_recorder_reset();
        bridge_recorder_set_cancel(0);
        volume_get__forget_speed_answer();
    }

    void TearDown() override
    {
        // Done while the session, its curl handle and the server all still exist.
        volume_cache__release_project_files(session.get());
        // wxWidgets deletes a top-level window itself after Destroy(), so the frame must never be
        // deleted directly.
        frame->Destroy();
        session->log_path = nullptr;
        // Cleaning up closes the connections the handle keeps open, so it comes before the server
        // stops.
        if (handle)
            curl_easy_cleanup(handle);
        kdserver_stop(server);
    }

    std::string origin() const { return kdserver_origin(server); }

    // The GET requests of paths other than the scripts, in order.
    std::vector<std::string> file_gets()
    {
        // The path alone decides. The speed script's requests are always kept, so tests that want
        // only sheet files filter out KDSERVER_SPEED_PATH themselves.
        std::vector<std::string> paths;
        for (const kdserver_request& r : kdserver_requests(server))
            if (r.path.find("kendavor.php") == std::string::npos || r.path == KDSERVER_SPEED_PATH)
                paths.push_back(r.path);
        return paths;
    }

    // The verbs sent to the scripts, in order.
    std::vector<std::string> verbs()
    {
        // A request is listed by its "read" value, or by its "write" value when "read" is empty.
        std::vector<std::string> names;
        for (const kdserver_request& r : kdserver_requests(server))
            if (r.path == "/kds/kendavor.php" || r.path == "/account/kendavor.php")
                names.push_back(r.param("read").empty() ? r.param("write") : r.param("read"));
        return names;
    }

    // A server sheet of volume 3 whose file `file_id` holds `bytes`.
    void put_server_file(int sheet_id, int file_id, const std::string& bytes,
                         const std::string& sha1)
    {
        // The type is image/tiff even when a caller puts JPEG bytes. An empty sha1 makes a sheet
        // that is loaded without a check.
        kdserver_sheet sheet;
        sheet.volume_id = 3;
        sheet.sheet_id = sheet_id;
        sheet.file_id = file_id;
        sheet.file_size = (int)bytes.size();
        sheet.mime_type = "image/tiff";
        sheet.file_sha = sha1;
        sheet.upload_status = "done";
        kdserver_put_sheet(server, sheet);
        // The record leads to the address and this supplies the bytes behind it, so a test can
        // remove one and keep the other.
        kdserver_put_static(server, kdserver_server_file_path(file_id), bytes, 1700000000);
    }

    // The key is the request path, such as "/files/70"; count is how many replies are spoiled
    // before the server answers normally again.
    void set_fault(const std::string& key, kdserver_fault_kind kind, int count, int status = 0)
    {
        kdserver_fault fault;
        fault.kind = kind;
        fault.count = count;
        fault.status = status;
        kdserver_set_fault(server, key, fault);
    }

    std::string status_text() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    std::string folder;
    std::string log_path;
    kdserver* server = nullptr;
    CURL* handle = nullptr;
    std::unique_ptr<session_info> session{new session_info()};
    // A plain pointer because wxWidgets manages the window's lifetime; TearDown ends it with
    // Destroy().
    wxFrame* frame = nullptr;
};
