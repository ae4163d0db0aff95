// Running the PDF converter `pdf2image`: the check that it is there, and
// one run with an argument vector (never a shell), the password on its
// standard input, its standard output dropped, its standard error line and
// exit code traced, and a time-out after which it is stopped.
#pragma once

#include <string>
#include <vector>

class wxWindow;

// Exit codes of the converter.
enum pdf2image_code {
    PDF2IMAGE_EXIT_OK = 0,
    PDF2IMAGE_EXIT_USAGE = 1,
    PDF2IMAGE_EXIT_UNREADABLE = 2,
    PDF2IMAGE_EXIT_PASSWORD = 3,
    PDF2IMAGE_EXIT_PAGE = 4,
    PDF2IMAGE_EXIT_WRITE = 5,
};

// What pdf2image_run returns when the converter gave no exit code.
enum pdf2image_failure {
    PDF2IMAGE_NOT_STARTED = -1,  // it could not be started
    PDF2IMAGE_TIMED_OUT = -2,    // it ran past its time and was stopped
    PDF2IMAGE_SIGNALLED = -3,    // it ended by a signal (a crash)
    PDF2IMAGE_REFUSED = -4,      // another run was still going on
};

// How long one converter run may take when the caller has no better figure.
enum { PDF2IMAGE_RUN_SECONDS = 300 };

// True when `converter` names a regular file that may be executed. When it
// does not and `parent` is given, shows "Can not view or import pdf files
// because a pdf2image utility can not be found." first.
bool pdf2image_check(const char* converter, wxWindow* parent);

// One converter run.
struct pdf2image_call {
    const char* log_path = nullptr;
    const char* trace_text = nullptr;   // the operation's line before the command line
    std::vector<std::string> argv;      // argv[0] is the converter's path
    const char* password = nullptr;     // one line on standard input; null or "" for none
    int events = 0;                     // a converter_events_mode
    int timeout_seconds = PDF2IMAGE_RUN_SECONDS;
    wxWindow* parent = nullptr;         // parent of the failure message; none without
    bool scratch_output = false;        // the output is read at once and deleted: not
                                        // flushed to disk (PDF2IMAGE_SCRATCH_OUTPUT=1)
    std::string* reason = nullptr;      // when given: why a failed run failed, in the
                                        // converter's own words ("" when it gave none)
};

// Writes the trace text and the command line (never the password) to the
// trace, runs the converter as `call` says and traces how it ended with its
// standard error line. A run that could not start, timed out (the converter
// is sent SIGTERM, then SIGKILL two seconds later, and reaped) or ended by
// a signal is also shown in one message when a parent is given. A run asked
// for while another one is going on (events processed during a run may ask)
// is refused. Returns the exit code (0..255) or a pdf2image_failure.
int pdf2image_run(const pdf2image_call& call);

// The converter's standard error line as a reason for a person: without
// its "pdf2image: " prefix and surrounding blanks.
std::string pdf2image_reason(const std::string& error_line);

// The command line as one text for the trace: each argument in double
// quotes, separated by blanks.
std::string pdf2image_command_text(const std::vector<std::string>& argv);
