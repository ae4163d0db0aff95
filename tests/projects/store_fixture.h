// Fixtures of the project store tests: archives made with the real zip
// library, projects with volumes and sheets, a session pointing at private
// folders, and a test clock.
#pragma once

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using archive_members = std::vector<std::pair<std::string, std::string>>;

// Writes an archive holding the members in order (stamped `time` when
// positive). True when written.
bool fixture_write_archive(const std::string& path, const archive_members& members,
                           long long time = 0);

// A session with private local-projects, cache and server-cache folders.
struct fixture_session {
    std::unique_ptr<session_info> session;
    std::string root;
    fixture_session();
    ~fixture_session();
};

// A project record named `name` with two phases.
project_record fixture_project(const char* name);

// Two volumes: a specification PDF "2_spec.pdf" (id 2) and a plan volume
// "1_plans" (id 1) with `sheets` sheets "1_plans_000N.jpg". Freed with
// volume_aux__free_volume_list.
volume_record* fixture_volumes(int sheets, int* count);

// The members a full archive of fixture_volumes needs (documents and
// project.xml from the writer), in save order.
archive_members fixture_full_members(const project_record& project, int sheets, int partial = 0);

// Sets the file's modification time to now + offset seconds.
void fixture_age(const std::string& path, long long offset_seconds);

// The test clock: a fixed time while set.
void fixture_clock_set(long long now);
void fixture_clock_clear();
