// Running the OCR engine for Auto-Type: its argument vector (never a shell
// text), its language data in the program's own "<cache>tessdata" folder
// (Debian's English data copied in when missing), and one bounded run that
// blocks the caller without handling events, killed when it runs too long.
#pragma once

#include <string>
#include <vector>

struct session_info;

// What autotype_engine_run returns when the engine gave no exit code.
enum autotype_engine_failure {
    AUTOTYPE_ENGINE_NOT_STARTED = -1,
    AUTOTYPE_ENGINE_TIMED_OUT = -2,
    AUTOTYPE_ENGINE_SIGNALLED = -3,
};

// The engine's settings: "/UserPreferences/Auto-Type/EngineMode" (its
// --oem value, default 1: the LSTM recogniser, the only one Debian's data
// holds) and "/UserPreferences/Auto-Type/EngineSeconds" (how long one run
// may take, default 60, at least 1).
struct autotype_engine_settings {
    int engine_mode = 1;
    int timeout_seconds = 60;
};

// The settings as the session's configuration holds them (defaults
// without one).
autotype_engine_settings autotype_engine_read_settings(const session_info* s);

// The language data of "<cache>tessdata": copies Debian's English data in
// when no "eng.traineddata" is there, and returns the -l value naming
// what is present ("eng_construction+eng", "eng", "eng_construction"), or
// "" when neither is.
std::string autotype_engine_languages(const session_info* s);

// The engine's argument vector: engine path, "--oem" mode, "--psm" 6,
// "--tessdata-dir" "<cache>tessdata", "-l" languages, "-c"
// "tessedit_create_tsv=1", the list file and the output base.
std::vector<std::string> autotype_engine_argv(const char* engine, int engine_mode,
                                              const char* cache_folder,
                                              const std::string& languages,
                                              const std::string& list_path,
                                              const std::string& output_base);

// The argument vector as one line for the command file and the trace:
// each argument in double quotes.
std::string autotype_engine_command_text(const std::vector<std::string>& argv);

// Runs `argv` with OMP_THREAD_LIMIT=1 added to the environment (one thread
// per run is far faster than the engine's own threading on small images),
// standard input from /dev/null, standard output to `stdout_path` (or
// dropped when null), standard error dropped; waits at most
// `timeout_seconds`, then kills it. Traces the command line and the end
// to `log_path`. Returns the exit code (0..255) or an
// autotype_engine_failure.
int autotype_engine_run(const std::vector<std::string>& argv, int timeout_seconds,
                        const char* log_path, const char* stdout_path = nullptr,
                        bool single_thread = true);

// One engine run for Auto-Type: writes nothing itself; builds the argument
// vector from the session's engine, settings and languages, writes its
// text to `command_path` (the run then counts as failed when it cannot be
// written: *command_written false), runs it, and returns true only when
// the engine ended with exit code 0. No languages: nothing is started.
bool autotype_engine_run_list(const session_info* s, const std::string& list_path,
                              const std::string& output_base, const std::string& command_path,
                              bool* command_written);
