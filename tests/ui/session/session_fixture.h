// What the background-work tests share: a queue folder and a cache folder
// of their own, a session record pointing at them, files of given bytes,
// and the queue file as an independent reader (Python's configparser)
// sees it.
#pragma once

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// A session record with its own queue and cache folders.
struct session_folders {
    std::unique_ptr<session_info> session{new session_info()};
    std::string queue, cache, work;

    session_folders()
    {
        memset(session.get(), 0, sizeof(session_info));
        queue = kd_test_make_dir("queue") + "/";
        cache = kd_test_make_dir("cache") + "/";
        work = kd_test_make_dir("work") + "/";
        util_strncpy(session->queue_path, queue.c_str(), sizeof session->queue_path);
        util_strncpy(session->cache_path, cache.c_str(), sizeof session->cache_path);
        session->log_path = strdup((work + "progress_log.txt").c_str());
        session->user_id = -1;
    }
    ~session_folders()
    {
        free(session->log_path);
        free(session->user_name);
        free(session->password);
    }

    // A file of `bytes` in the work folder; its path.
    std::string file(const std::string& name, const std::string& bytes)
    {
        std::string path = work + name;
        kd_test_write_file(path, bytes);
        return path;
    }
};

// The queue file as configparser reads it: "section/key" -> value, with
// the top-level keys under "/key". "!error" holds the parser's complaint.
inline std::map<std::string, std::string> read_queue_independently(const std::string& queue)
{
    std::string script =
        "import configparser,sys\n"
        "p=configparser.ConfigParser(interpolation=None,strict=True)\n"
        "p.optionxform=str\n"
        "text=open(sys.argv[1],encoding='utf-8').read()\n"
        "top,_,rest=text.partition('\\n[')\n"
        "rest=('[' + rest) if rest else ''\n"
        "if top.startswith('['): rest,top=text,''\n"
        "p.read_string('[TOP]\\n'+top+'\\n'+rest)\n"
        "for s in p.sections():\n"
        "  for k,v in p.items(s):\n"
        "    print(('/' if s=='TOP' else s+'/')+k+'='+v)\n";
    std::string script_path = kd_test_make_dir("reader") + "/read_queue.py";
    kd_test_write_file(script_path, script);
    int code = 0;
    std::string out =
        kd_test_run("python3 '" + script_path + "' '" + queue + "upload_input.txt' 2>&1", &code);
    std::map<std::string, std::string> values;
    if (code != 0) {
        values["!error"] = out;
        return values;
    }
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(start, end - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}
