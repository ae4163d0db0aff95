// A logged-in session on the stand-in server with an open item database,
// a measuring state and a server-cache folder, for the library tests.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_file.h"
#include "core/util_gzip.h"
#include "core/util_string.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_file.h"
#include "volume/curl_http.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Gives each test a server of its own, a session logged in to it and an empty folder that serves
// as both work space and cache. Setup starts the server first, because the session takes its
// origin and user id from it, and teardown stops it last. Tests put files on the server, run
// library code with the session and vector, then look at the requests the server received, the
// database or the cache folder. A derived fixture that overrides setup or teardown has to call the
// ones here, since they own the session, the vector and the server.
class LibrarySession : public testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the whole test program, so message boxes of an earlier test
        // would still be in it.
        bridge_recorder_reset();
        folder = kd_test_make_dir("library");
        server = kdserver_start(kdserver_options());
        ASSERT_NE(nullptr, server);
        // Zeroed memory lets teardown free pointers that a test never set. It has to come from
        // calloc because teardown releases it with free.
        s = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        v = static_cast<vector*>(calloc(1, sizeof(vector)));
        v->current_phase = -1;
        s->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        log_path = folder + "/progress_log.txt";
        // The session gets its own copy, which teardown frees; the log_path member keeps the text
        // for the tests.
        s->log_path = strdup(log_path.c_str());
        util_strncpy(s->version, "2.5.1", sizeof s->version);
        util_strncpy(s->server_origin, kdserver_origin(server).c_str(), sizeof s->server_origin);
        // The trailing slash lets a file name be appended directly, giving the same path that
        // cache() builds.
        util_strncpy(s->server_cache_path, (folder + "/").c_str(), sizeof s->server_cache_path);
        s->user_id = kdserver_add_account(server, "estimator", "secret");
        s->account_id = s->user_id;
        ASSERT_EQ(1, item_db__open(&s->item_db));
    }

    void TearDown() override
    {
        // Unloading comes first, while the session, the vector and the item database are all still
        // usable.
        unload_library(s, v);
        free(v->library_path);
        free(v->library_path_z);
        item_db__close(&s->item_db);
        curl_easy_cleanup(s->curl);
        free(s->log_path);
        free(s->db_import_records);
        free(s);
        free(v);
        kdserver_stop(server);
    }

    // Stores `text` gzipped on the server as the library of `user_id`.
    void put_library(int user_id, const std::string& text)
    {
        // The gzip helper works on paths, so the text passes through two files in the test's
        // folder. For user 7 the packed bytes end up under the key library/7.
        std::string plain = folder + "/upload.txt", packed = folder + "/upload.gz";
        ASSERT_EQ((int)text.size(), util_write_file(plain.c_str(), (int)text.size(), text.data()));
        ASSERT_EQ(1, util_wx_gzip_file(plain.c_str(), packed.c_str()));
        put_file("library/" + std::to_string(user_id), kd_test_read_file(packed));
    }

    void put_file(const std::string& key, const std::string& bytes)
    {
        ASSERT_EQ(1, kdserver_put_file(server, key, bytes));
    }

    // The verbs the server was asked, in order ("read=lib_uses" ...).
    std::vector<std::string> verbs()
    {
        std::vector<std::string> out;
        for (const kdserver_request& r : kdserver_requests(server)) {
            // A request with none of the three parameters is left out, so an exact match on the
            // result does not see it. An issue is listed by its message and marked with a colon.
            if (r.has_param("read"))
                out.push_back("read=" + r.param("read"));
            else if (r.has_param("write"))
                out.push_back("write=" + r.param("write"));
            else if (r.has_param("issue"))
                out.push_back("issue:" + r.param("message"));
        }
        return out;
    }

    std::string cache(const std::string& name) { return folder + "/" + name; }

    int count(const char* sql)
    {
        // Starting from -1 keeps a query that gives no value apart from a true count of 0.
        double value = -1;
        EXPECT_EQ(1, item_db__query_value(&s->item_db, sql, &value));
        return (int)value;
    }

    std::string folder, log_path;
    kdserver* server = nullptr;
    session_info* s = nullptr;
    vector* v = nullptr;
    wxWindow* const parent = reinterpret_cast<wxWindow*>(0x1); // never shown: the recorder answers
};

// A library file of the given entries, each "item_num|description|tag1".
inline std::string library_text(const std::vector<std::string>& entries, int next_id = 100)
{
    std::string text = "library_ver=11\nnext_entry_id=" + std::to_string(next_id) +
                       "\nentry_count=" + std::to_string(entries.size()) + "\n";
    int id = 1;
    for (const std::string& e : entries) {
        // An entry needs both bars. In "D-1|Door|Doors" they are at 3 and 8, giving item_num D-1,
        // desc Door and tag1 Doors. Ids run from 1 in the order given, so next_id should lie above
        // the number of entries.
        size_t a = e.find('|'), b = e.find('|', a + 1);
        text += "entry:\nentry_id=" + std::to_string(id++) +
                "\nraw_units=feet\nraw_desc=Length\nmult_1=1\nmult_var_1=\nmult_2=1\nmult_var_2=\n"
                "div_1=1\ndiv_var_1=\ndiv_2=1\ndiv_var_2=\naddend=0\naddend_var=\nlabor_unit=0\n"
                "prec=2\nround=0\ntag1=" + e.substr(b + 1) + "\ntag2=\ntag3=\nitem_num=" +
                e.substr(0, a) + "\ndesc=" + e.substr(a + 1, b - a - 1) +
                "\nvar_desc=\nunits=LF\nline_width=0\nline_width_var=\ncolor=\nsymbol_id=0\n"
                "end_entry\n";
    }
    return text + "symbol_count=0\ngeneric_desc_count=0\nalias_count=0\nend_library\n";
}
