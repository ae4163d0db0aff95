// CUPS's own IPP printer (ippeveprinter) on loopback for tests, reached by
// its "ipp://" address and keeping every job it takes as a file in its
// spool folder. ippeveprinter registers with DNS-SD through Avahi, which
// needs a D-Bus system bus; a private bus of this run stands in for it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class kd_ipp_printer {
public:
    kd_ipp_printer() = default;
    ~kd_ipp_printer();
    kd_ipp_printer(const kd_ipp_printer&) = delete;
    kd_ipp_printer& operator=(const kd_ipp_printer&) = delete;

    // Starts the bus and the printer "Kendavor Test". Empty when running,
    // else why not (a missing program: the caller skips).
    std::string start();
    // True when the programs it needs are installed.
    static bool available();

    // The printer's address, e.g. "ipp://localhost:PORT/ipp/print".
    const std::string& uri() const { return uri_; }
    // The job documents the printer has kept so far, oldest first.
    std::vector<std::string> job_files() const;

    // A loopback port nobody listens on at the moment of asking.
    static int free_port();

private:
    pid_t bus_ = -1;
    pid_t printer_ = -1;
    std::string spool_;
    std::string uri_;
};

// Waits (up to 20 s) until `printer` has kept at least `count` job
// documents; fills `jobs` with them. True when they came.
bool kd_test_wait_for_jobs(const kd_ipp_printer& printer, std::vector<std::string>* jobs,
                           size_t count);
