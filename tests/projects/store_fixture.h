// Fixtures of the project store tests: archives made with the real zip
// library, projects with volumes and sheets, a session pointing at private
// folders, and a test clock.
#pragma once

#include "tests/projects/store_records.h"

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

// The members a full archive of fixture_volumes needs (documents and
// project.xml from the writer), in save order.
archive_members fixture_full_members(const project_record& project, int sheets, int partial = 0);

// Sets the file's modification time to now + offset seconds.
void fixture_age(const std::string& path, long long offset_seconds);

// The test clock: a fixed time while set.
void fixture_clock_set(long long now);
void fixture_clock_clear();

// An archive project "proj_job.zad" of `sheets` sheets (their bytes
// `sheet_bytes` + name when given) opened for editing into the session;
// made in `projects_folder` (which becomes the session's local projects
// folder) when one is given.
struct open_archive {
    fixture_session f;
    std::string folder;
    std::string archive;

    // The archive is `name` in the projects folder.
    explicit open_archive(int sheets = 2, const std::string& sheet_bytes = "",
                          const std::string& projects_folder = "",
                          const std::string& name = "proj_job.zad");
    // Opens the archive again into the session (flags cleared).
    bool reopen();
    // Writes the working copy of (volume 1, phase) and marks it changed.
    bool edit(int phase, const std::string& text);
    // The member names in archive order, each followed by a blank.
    std::string members() const;
    std::string member(const char* name) const;
    bool exists(const char* extension) const;
    void stale_lock() const;
};

// A project folder "proj_job" holding fixture_volumes(sheets) as files
// ("sheet image N" per sheet, a measurement file of phase 0) opened for
// editing into the session; made in `projects_folder` (which becomes the
// session's local projects folder) when one is given.
struct open_folder {
    fixture_session f;
    std::string path;
    explicit open_folder(int sheets = 3, const std::string& projects_folder = "");
    std::string file(const std::string& name) const;
    bool has(const std::string& name) const;
    // The names of the folder's files, sorted, each followed by a blank.
    std::string files() const;
};

// Bytes that do not compress, so archives have the size of their members.
std::string noise(size_t size);

// `unzip -t` passes on the archive.
bool unzip_test(const std::string& archive);

// The save dialog's scripted answer (a full path; empty: cancel) and the
// default file name it was last shown with.
std::string& fixture_dialog_answer();
std::string& fixture_dialog_default();

// `xmllint --noout` accepts the text.
bool fixture_xml_ok(const std::string& xml);
