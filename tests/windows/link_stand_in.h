// A plan room for the window tests of project links: the HTTPS stand-in
// server, with a CA of its own that the frame's connection trusts, serving
// a link's project XML and documents; the link reader's clock in the
// test's hand (the reload comes a minute after the read); and the link
// unloaded and the server stopped when the plan room goes.
#pragma once

#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/https_stand_in.h"

#include "app/document_calls.h"
#include "app/kendavor_frame.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"
#include "ui/documents/file_kdv.h"
#include "volume/projects_aux.h"

#include <cstdint>
#include <string>
#include <vector>

// The time the link reader reads while a plan room lives (seconds).
inline int64_t& link_test_now()
{
    static int64_t now = 1000;
    return now;
}

inline int64_t link_test_clock()
{
    return link_test_now();
}

// The project-XML text of a folder `folder` holding one TIFF sheet per
// name of `sheets`, served under "/plans/".
inline std::string link_folder_xml(const std::string& origin, const std::string& folder,
                                   const std::vector<std::string>& sheets)
{
    std::string text = "<folder Name=\"" + folder + "\">";
    for (const std::string& sheet : sheets)
        text += "<file Name=\"" + sheet + ".tif\">" + origin + "/plans/" + sheet + ".tif</file>";
    return text + "</folder>";
}

struct link_server {
    KendavorFrame* frame = window_test_frame();
    ::session_info& s = frame->session_info;
    kdserver* server = nullptr;
    std::string origin, folder;

    link_server()
    {
        folder = kd_test_make_dir("links");
        server = https_stand_in_start(s, folder, &origin);
        if (!server)
            return;
        link_test_now() = 1000; // where the clock starts, whatever a test before moved it to
        file_kdv_set_clock(link_test_clock);
    }

    ~link_server()
    {
        projects_aux__unload(&s, &frame->frame_info, &frame->view, &frame->vector);
        file_kdv_set_clock(nullptr);
        kdserver_stop(server);
    }

    link_server(const link_server&) = delete;
    link_server& operator=(const link_server&) = delete;

    void serve(const std::string& path, const std::string& bytes)
    {
        kdserver_put_static(server, path, bytes, 1700000000);
    }

    // The project XML "Tower" with folders Plans/Arch and Plans/Struct.
    void serve_tower(const std::string& path, bool swapped = false)
    {
        std::string arch = link_folder_xml(origin, "Arch", {"A-101", "A-102"});
        std::string structural = link_folder_xml(origin, "Struct", {"S-201"});
        serve(path, "<project><name>Tower</name><documents><folder Name=\"Plans\">" +
                        (swapped ? structural + arch : arch + structural) +
                        "</folder></documents></project>");
    }

    // The paths fetched since the log was last cleared, the server
    // protocol's requests left out.
    std::vector<std::string> gets()
    {
        std::vector<std::string> paths;
        for (const kdserver_request& r : kdserver_requests(server))
            if (r.path.rfind("/kds/", 0) != 0)
                paths.push_back(r.path);
        return paths;
    }

    // Opens `path` (a file or a "kdv:" address) through the open
    // dispatcher; its result.
    int open(const std::string& path)
    {
        int password = 0, login = 0;
        return file_load_random_file(&s, &frame->frame_info, &frame->view, &frame->vector,
                                     path.c_str(), &password, &login,
                                     frame->program_path.utf8_str(), frame);
    }

    std::string link_text(const std::string& body) { return "<html><body>" + body + "</body></html>\n"; }
};
