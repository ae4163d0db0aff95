// The watchdog of page renders.
#include "tools/pdf2image/render_deadline.h"

#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/pdf2image_status.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
// Made once and never destroyed: the watchdog still waits on them while the
// program exits, and destroying a condition variable with a waiter hangs.
std::mutex& guard_mutex = *new std::mutex;
std::condition_variable& guard_changed = *new std::condition_variable;
bool armed = false;
int armed_page = 0;
std::chrono::steady_clock::time_point armed_until;
bool watchdog_started = false;

// Waits for an armed bound to pass; ends the program when one does.
void watch()
{
    std::unique_lock<std::mutex> lock(guard_mutex);
    for (;;) {
        if (!armed) {
            guard_changed.wait(lock);
            continue;
        }
        if (guard_changed.wait_until(lock, armed_until) == std::cv_status::timeout && armed &&
            std::chrono::steady_clock::now() >= armed_until) {
            output_file_remove_open();
            pdf2image_fail(PDF2IMAGE_BAD_PAGE, "page %d took longer than %d s to render",
                           armed_page, render_deadline_seconds());
            _exit(PDF2IMAGE_BAD_PAGE);
        }
    }
}
}  // namespace

int render_deadline_seconds()
{
    const char* text = std::getenv("PDF2IMAGE_RENDER_SECONDS");
    if (text && *text) {
        char* end = nullptr;
        long seconds = std::strtol(text, &end, 10);
        if (*end == 0 && seconds >= 1 && seconds <= 86400)
            return (int)seconds;
    }
    return RENDER_SECONDS_DEFAULT;
}

void render_deadline_begin(int page_number)
{
    std::lock_guard<std::mutex> lock(guard_mutex);
    if (!watchdog_started) {
        std::thread(watch).detach();
        watchdog_started = true;
    }
    armed = true;
    armed_page = page_number;
    armed_until = std::chrono::steady_clock::now() + std::chrono::seconds(render_deadline_seconds());
    guard_changed.notify_all();
}

void render_deadline_end()
{
    std::lock_guard<std::mutex> lock(guard_mutex);
    armed = false;
    guard_changed.notify_all();
}
