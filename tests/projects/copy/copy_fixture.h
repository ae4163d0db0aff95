// What the whole-project copy tests share: the stand-in server on loopback
// with an account, a session whose folders (local projects, caches, upload
// queue, file server) are private to the test, local project folders built
// from real JPEG sheets, a PDF and measurement files, and the upload queue
// delivered to the server by the real upload pass.
#pragma once

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "tests/projects/store_fixture.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One volume of a local project to build: a plan volume of `sheets` JPEG
// sheets, or (`spec`) a specification PDF of two pages. Its measurement
// file of each phase links to volume `link_to` (0: no link). With `kdi`,
// its first sheet is a KDI image instead (kdi_sheet_bytes).
struct local_volume_plan {
    int volume_id;
    bool spec;
    int sheets;
    int link_to;
    bool kdi = false;
};

class ProjectCopy : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    session_info* s() { return f.session.get(); }

    // A local project folder "proj_<name>" with two phases holding the
    // volumes; its record (kind 3).
    project_record make_local(const std::string& name, const std::vector<local_volume_plan>& plan);

    // The bytes of sheet `n` of a volume: a small JPEG of its own.
    static std::string sheet_bytes(int volume_id, int n);

    // The bytes of the KDI sheet of a volume planned with `kdi`: 300 x 200
    // pixels at 200 DPI, black above and white below.
    static std::string kdi_sheet_bytes();

    // A server project (kind 1) of the account, named `name`, with no
    // volumes; its record as the project list would give it.
    project_record make_server_project(const char* name);

    // The record the project list gives for server project `project_id`.
    static project_record server_record(int project_id, const char* name, const char* note = "n");

    // Runs the real upload pass until the queue is empty. The number of
    // files delivered.
    int deliver_queue();

    // The server project made by the last copy to the server (0 when none).
    int last_project_id();

    // The requests of verb `name` (read= or write=), in order.
    std::vector<kdserver_request> requests(const char* name);

    // True when no copy is running any more: input, keep-alives and the
    // current project back at rest.
    bool at_rest();

    fixture_session f;
    kdserver* server = nullptr;
    vector vec = {};
    std::string root;
};

// The measurement text of a phase whose annotation links to `link_to`.
std::string measurement_text(int link_to);
