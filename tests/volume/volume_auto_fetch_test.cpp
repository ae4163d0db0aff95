// Fetching the OCR language data from a web server on loopback: the list,
// the gzip data files, their hashes, and what a bad list or file does.
#include "volume/volume_auto.h"

#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "volume/curl_http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <wx/fileconf.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A web server on loopback that serves the files put into it and counts
// the requests for each path.
class DataServer {
public:
    // Returns once the server is listening, so the port is known and a fetch may start at once.
    // The handler keeps this object's address, so the object must stay where it was made.
    DataServer()
    {
        server.Get(R"(/tesseract/.*)", [this](const httplib::Request& q, httplib::Response& r) {
            // Handlers run on the server's own threads while the test calls put and count, so both
            // maps are touched only under this lock.
            std::lock_guard<std::mutex> hold(mutex);
            // Counted before the look-up, so requests that end in 404 are counted as well.
            requests[q.path]++;
            auto found = files.find(q.path);
            if (found == files.end()) {
                r.status = 404;
                return;
            }
            r.set_content(found->second, "application/octet-stream");
        });
        // The system picks a free port, so tests running side by side do not collide. Binding
        // before the thread starts makes the port known here.
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop() is called, hence a thread of its own.
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the loop runs, so that neither a request nor the destructor's stop() comes
        // before the server is ready.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~DataServer()
    {
        // Has to come before join, which waits for the listening call to return. Destroying a
        // thread that was not joined would end the program.
        server.stop();
        thread.join();
    }
    // Storing under a path already in use replaces the file, which lets a test change the server
    // between two fetches.
    void put(const std::string& path, const std::string& bytes)
    {
        std::lock_guard<std::mutex> hold(mutex);
        files[path] = bytes;
    }
    int count(const std::string& path)
    {
        std::lock_guard<std::mutex> hold(mutex);
        // A path that was never requested gives 0, because the map creates the missing entry with
        // that value.
        return requests[path];
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, int> requests;
    int port = 0;
};

std::string read_text(const std::string& path)
{
    int length = 0;
    char* data = util_read_file(path.c_str(), &length);
    // The length is passed on, so gzip data with zero bytes stays whole. A missing file reads as
    // "", the same as an empty one, so tests for absence use util_file_size instead.
    std::string text = data ? std::string(data, (size_t)length) : "";
    free(data);
    return text;
}

wxWindow* parent()
{
    // The tests read message boxes from the recorder, so this address is handed on but must not be
    // dereferenced.
    return reinterpret_cast<wxWindow*>(0x1000);
}

// Leads the fetch to the local server through the config and gives each test its own folder for
// data, log and settings. The session owns the curl handle and log path, but only borrows the
// config.
class OcrDataFetch : public testing::Test {
protected:
    void SetUp() override
    {
        // The slash at the end matters, since the paths below are made by plain joining.
        folder = kd_test_make_dir("ocr_fetch") + "/";
        session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        session->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        session->log_path = strdup((folder + "progress_log.txt").c_str());
        // Uses a local file in the test folder and no global one, so the user's own settings are
        // neither read nor changed.
        config.reset(new wxFileConfig("t", "t", folder + "t.conf", "", wxCONFIG_USE_LOCAL_FILE));
        // The fetch takes the server's address from this setting, so it must be written before
        // fetch() is called.
        config->Write("/Server/WebOrigin", wxString::FromUTF8(web.origin().c_str()));
        session->config = config.get();
        bridge_recorder_reset();
    }
    void TearDown() override
    {
        // The handle must go before the session that holds the pointer to it. The config is left
        // to its unique_ptr.
        curl_easy_cleanup(session->curl);
        free(session->log_path);
        free(session);
    }

    // `plain` gzip-compressed by the real gzip.
    std::string gzip(const std::string& plain)
    {
        std::string path = folder + "plain.bin";
        util_write_file(path.c_str(), (int)plain.size(), plain.data());
        // gzip replaces plain.bin with plain.bin.gz, and -f lets a second call overwrite the last
        // one. -n leaves out name and time, so equal input gives equal bytes.
        EXPECT_EQ(0, system(("gzip -n -f '" + path + "'").c_str()));
        return read_text(path + ".gz");
    }

    // The SHA-256 of `bytes` as sha256sum prints it.
    std::string sha256(const std::string& bytes)
    {
        // The hash comes from the system's tool and not from the program's own code, so an error
        // there cannot hide in both.
        std::string path = folder + "hash.bin";
        util_write_file(path.c_str(), (int)bytes.size(), bytes.data());
        FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
        char line[200] = "";
        EXPECT_NE(nullptr, fgets(line, sizeof line, pipe));
        pclose(pipe);
        // SHA-256 has 256 bits, printed as 64 hex digits. The cut drops the file name that follows
        // them.
        return std::string(line, 64);
    }

    // Serves a list naming two data files and the files themselves.
    void serve(const std::string& first, const std::string& second,
               const std::string& language = "language=English")
    {
        // Each line has the form of sha256sum: hash, two spaces, name. The hash is that of the
        // unpacked data, though the file is served as .gz. The construction file stands first,
        // which the test of damaged files relies on.
        web.put("/tesseract/traineddata.list",
                language + "\n" + sha256(first) + "  eng_construction.traineddata\n" +
                    sha256(second) + "  eng.traineddata\n");
        web.put("/tesseract/eng_construction.traineddata.gz", gzip(first));
        web.put("/tesseract/eng.traineddata.gz", gzip(second));
    }

    bool fetch()
    {
        return volume_auto__fetch_ocr_data(session, folder.c_str(), nullptr, parent());
    }

    std::string data(const char* name) { return read_text(folder + "tessdata/" + name); }

    // Declared first, so it is listening before SetUp asks for its origin, and is destroyed after
    // the config.
    DataServer web;
    std::string folder;
    session_info* session = nullptr;
    std::unique_ptr<wxFileConfig> config;
};

} // namespace

TEST_F(OcrDataFetch, FetchesBothFilesAndThenNothingWhileTheyAreCurrent)
{
    serve("construction words", "english words");
    ASSERT_TRUE(fetch()) << read_text(folder + "progress_log.txt") << (bridge_recorder_message_boxes().empty() ? "" : bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ("construction words", data("eng_construction.traineddata"));
    EXPECT_EQ("english words", data("eng.traineddata"));
    // The size -1 means there is no such file: the compressed download must be gone once it is
    // unpacked.
    EXPECT_EQ(-1, util_file_size((folder + "tessdata/eng.traineddata.gz").c_str()));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());

    // Equal hashes: the list is read again, no data file is sent.
    ASSERT_TRUE(fetch()) << read_text(folder + "progress_log.txt");
    // Two fetches read the list twice, but each data file was sent just once, by the first fetch.
    EXPECT_EQ(2, web.count("/tesseract/traineddata.list"));
    EXPECT_EQ(1, web.count("/tesseract/eng.traineddata.gz"));
    EXPECT_EQ(1, web.count("/tesseract/eng_construction.traineddata.gz"));

    // A new English file on the server replaces the old one.
    serve("construction words", "newer english words");
    ASSERT_TRUE(fetch()) << read_text(folder + "progress_log.txt");
    EXPECT_EQ("newer english words", data("eng.traineddata"));
}

TEST_F(OcrDataFetch, ABadHashKeepsTheOldFile)
{
    serve("construction words", "english words");
    ASSERT_TRUE(fetch()) << read_text(folder + "progress_log.txt");
    // The list promises other bytes than the server sends.
    web.put("/tesseract/eng.traineddata.gz", gzip("tampered words"));
    // The construction hash is still right, so only the English file is fetched. Its listed hash,
    // that of "other words", differs from the installed "english words", which starts the
    // download, and from the served "tampered words", which rejects it.
    web.put("/tesseract/traineddata.list",
            "language=English\n" + sha256("construction words") +
                "  eng_construction.traineddata\n" + sha256("other words") + "  eng.traineddata\n");
    EXPECT_FALSE(fetch());
    // Holds only if the download is checked before it takes the place of the installed file.
    EXPECT_EQ("english words", data("eng.traineddata"));
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Error loading ocr data file.", bridge_recorder_message_boxes()[0].message);
}

TEST_F(OcrDataFetch, RefusesBadListsAndFiles)
{
    // Each list has one thing wrong. The 64 letters 'a' have the form of a hash, so the first two
    // cases can fail only by the name. An empty message means the refusal shows no box.
    struct {
        const char* name;
        std::string list;
        const char* message;  // "" none
    } cases[] = {
        {"a path for a name",
         "language=English\n" + std::string(64, 'a') + "  ../x.traineddata\n", ""},
        {"a name without the data ending",
         "language=English\n" + std::string(64, 'a') + "  eng.sh\n", ""},
        {"a short hash", "language=English\nabc  eng.traineddata\n", ""},
        {"no data lines", "language=English\n", ""},
        {"another language", "language=French\n",
         "Auto-Type reads English text only: OCR data for French is not installed."},
        {"no language line", "\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes add up in the recorder, so without this the "French" box would still be there for
        // the last case.
        bridge_recorder_reset();
        web.put("/tesseract/traineddata.list", c.list);
        EXPECT_FALSE(fetch());
        // Seen from tessdata/, "../x.traineddata" would land directly in the test folder, so that
        // is where to look for it.
        EXPECT_EQ(-1, util_file_size((folder + "x.traineddata").c_str()));
        EXPECT_EQ(-1, util_file_size((folder + "tessdata/eng.sh").c_str()));
        if (c.message[0]) {
            ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
            EXPECT_EQ(c.message, bridge_recorder_message_boxes()[0].message);
        } else {
            EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        }
    }
    EXPECT_EQ(0, web.count("/tesseract/../x.traineddata.gz"));
}

TEST_F(OcrDataFetch, ReportsMissingAndDamagedDataFiles)
{
    serve("construction words", "english words");
    // gzip garbage for the first file, nothing at all for the second
    web.put("/tesseract/eng_construction.traineddata.gz", "\x1f\x8b garbage, not deflate");
    // The first two bytes are the gzip signature but no valid data follows, so the download
    // succeeds and the unpacking fails.
    EXPECT_FALSE(fetch());
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Failed to unzip ocr data file.", bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ(0, web.count("/tesseract/eng.traineddata.gz")) << "the second is not tried";
    // Neither a partly unpacked file nor the download may stay, or a later run could take it for
    // installed data.
    EXPECT_EQ(-1, util_file_size((folder + "tessdata/eng_construction.traineddata").c_str()));
    EXPECT_EQ(-1, util_file_size((folder + "tessdata/eng_construction.traineddata.gz").c_str()));

    bridge_recorder_reset();
    serve("construction words", "english words");
    web.put("/tesseract/eng.traineddata.gz", "");
    // Calls the step for a single file directly, with a path that was never put on the server, so
    // the answer is a 404.
    EXPECT_FALSE(volume_auto__fetch_traineddata(session, (folder + "tessdata/").c_str(),
                                                "eng.traineddata", std::string(64, '0').c_str(),
                                                (web.origin() + "/tesseract/none.gz").c_str(),
                                                nullptr, parent()));
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    // The same text as for a wrong hash: the user is not told which of the two went wrong.
    EXPECT_EQ("Error loading ocr data file.", bridge_recorder_message_boxes()[0].message);
}

TEST(OcrDataNames, OnlyPlainDataFileNames)
{
    // A good name has plain letters or underscores before the ending, and the ending comes last.
    // The refused ones have a path, nothing before the ending, a leading dot, a space, no text at
    // all or a letter outside ASCII.
    struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"eng.traineddata", true},       {"eng_construction.traineddata", true},
        {"../eng.traineddata", false},   {"a/eng.traineddata", false},
        {".traineddata", false},         {".hidden.traineddata", false},
        {"eng.traineddata.sh", false},   {"eng traineddata", false},
        {"", false},                     {"e\xc3\xa9.traineddata", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, volume_auto__data_name_ok(c.name)) << c.name;
    EXPECT_FALSE(volume_auto__data_name_ok(nullptr));
    // 68 letters and the 12 characters of ".traineddata" make 80. The letters and the ending are
    // fine, so it is the length that is refused.
    EXPECT_FALSE(volume_auto__data_name_ok((std::string(68, 'a') + ".traineddata").c_str()));
}
