// Reading a file into anonymous pages, a step at a time as its reader goes
// on, with the pages of the steps it has passed used again.
#include "core/util_file_pages.h"

#include "core/util_line_reader.h"
#include "core/util_work_pool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t HUGE_PAGE = 2 << 20;
// Passed steps kept for the text ahead; any more are handed back. Two, so
// that a reader that reads on two steps at a time (4 MB) finds pages used
// before for both, not fresh ones that the system zeroes first.
constexpr size_t KEPT_STEPS = 2;

size_t round_up(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

size_t page_size()
{
    static const size_t size = (size_t)sysconf(_SC_PAGESIZE);
    return size;
}

// Reads `size` bytes of `fd` from `offset` into `buffer`; false on an
// error or an early end.
bool read_whole(int fd, char* buffer, size_t size, size_t offset)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, buffer + got, size - got, (off_t)(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += (size_t)n;
    }
    return true;
}

void close_file(util_paged_text* p)
{
    if (p->fd >= 0)
        close(p->fd);
    p->fd = -1;
}

#ifdef MREMAP_DONTUNMAP
// Moves the pages of one step from `from` to `to`; the source keeps its
// place, empty.
bool move_step(char* from, char* to, size_t step)
{
    return mremap(from, step, step, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, to) !=
           MAP_FAILED;
}

// The pages of the last steps of texts read whole, kept for the first
// steps of the next text of huge-page steps: fresh pages must be zeroed by
// the system first, and on a virtual machine may first have to come from
// its host (4 MB read into fresh huge pages took 0.6 to 4 ms, into used
// ones 0.4 ms).
constexpr int SPARE_STEPS = 6;

struct spare_steps {
    std::mutex mutex;
    char* area = nullptr; // SPARE_STEPS huge pages, at a huge page boundary
    int held = 0;         // steps that hold pages, from the area's start
};

spare_steps& spare()
{
    static spare_steps s;
    return s;
}

// Keeps the pages of the step at `from` among the spare steps; false when
// they are full or the step is not a huge page.
bool keep_spare(char* from, size_t step)
{
    spare_steps& s = spare();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (step != HUGE_PAGE || s.held == SPARE_STEPS)
        return false;
    if (!s.area) {
        void* area = mmap(nullptr, (SPARE_STEPS + 1) * HUGE_PAGE, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            return false;
        s.area = (char*)round_up((size_t)area, HUGE_PAGE);
        madvise(s.area, SPARE_STEPS * HUGE_PAGE, MADV_HUGEPAGE);
    }
    if (!move_step(from, s.area + (size_t)s.held * HUGE_PAGE, HUGE_PAGE))
        return false;
    s.held++;
    return true;
}

// Moves the pages of a spare step to `to`; false when none is held.
bool take_spare(char* to, size_t step)
{
    spare_steps& s = spare();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (step != HUGE_PAGE || s.held == 0 ||
        !move_step(s.area + (size_t)(s.held - 1) * HUGE_PAGE, to, HUGE_PAGE))
        return false;
    s.held--;
    return true;
}
#endif

// Moves the pages of the oldest passed step, which still hold its old
// bytes, to `at` in the text, where fresh pages would first have to be
// zeroed by the system; without one, those of a spare step. Nothing moves
// when neither is left or the system cannot.
void reuse_passed_step(util_paged_text* p, size_t at)
{
#ifdef MREMAP_DONTUNMAP
    const size_t room = (size_t)(p->pages + p->mapped - (p->text + at));
    if (room < p->step)
        return;
    if (p->released - p->reused < p->step) {
        take_spare(p->text + at, p->step);
        return;
    }
    if (move_step(p->text + p->reused, p->text + at, p->step))
        p->reused += p->step;
#else
    (void)p;
    (void)at;
#endif
}

// Hands back the pages of passed steps beyond those kept for the text
// ahead, and all of them once the whole text is read: then the first ones
// to the spare steps, as far as they have room.
void hand_back_passed(util_paged_text* p)
{
    const size_t kept = p->loaded < p->length ? KEPT_STEPS * p->step : 0;
    if (p->released - p->reused <= kept)
        return;
    const size_t to = p->released - kept;
#ifdef MREMAP_DONTUNMAP
    while (kept == 0 && to - p->reused >= p->step && keep_spare(p->text + p->reused, p->step))
        p->reused += p->step;
#endif
    if (to > p->reused)
        madvise(p->text + p->reused, to - p->reused, MADV_DONTNEED);
    p->reused = to;
}

// Marks the text read to `end`, or failed when `read` is false.
bool note_read(util_paged_text* p, size_t end, bool read)
{
    if (!read) {
        p->failed = true;
        close_file(p);
        return false;
    }
    p->loaded = (int)end;
    if (p->loaded == p->length) {
        p->text[p->length] = 0;
        close_file(p);
        hand_back_passed(p);
    }
    return true;
}

// Reads the next step of the file; false when a read failed or the file
// ended early.
bool read_step(util_paged_text* p)
{
    const size_t at = (size_t)p->loaded;
    const size_t end = at + p->step < (size_t)p->length ? at + p->step : (size_t)p->length;
    reuse_passed_step(p, at);
    return note_read(p, end, read_whole(p->fd, p->text + at, end - at, at));
}

// The next `steps` steps of the file, each read by a thread of the pool
// into pages of its own.
struct step_reading {
    util_paged_text* pages;
    size_t from;
    size_t end;
    std::atomic<bool> failed{false};
};

void read_one_step(void* context, int k, int)
{
    step_reading* r = static_cast<step_reading*>(context);
    const size_t at = r->from + (size_t)k * r->pages->step;
    const size_t end = std::min(at + r->pages->step, r->end);
    if (!read_whole(r->pages->fd, r->pages->text + at, end - at, at))
        r->failed = true;
}

// Reads the next `steps` steps at once: a reader that must wait for
// several steps (the first of a large file, whose pages are all fresh
// ones that the system zeroes first) waits for about one. False as
// read_step.
bool read_steps(util_paged_text* p, int steps)
{
    step_reading r;
    r.pages = p;
    r.from = (size_t)p->loaded;
    r.end = std::min(r.from + (size_t)steps * p->step, (size_t)p->length);
    for (int k = 0; k < steps; k++)
        reuse_passed_step(p, r.from + (size_t)k * p->step);
    util_work_pool_run(steps, util_work_pool_size(), read_one_step, &r);
    return note_read(p, r.end, !r.failed);
}

// The last place in text[low..high] (high < the bytes read) where a line
// starts right after a line end, else -1.
long long last_line_start(const char* text, long long low, long long high)
{
    if (low < 1)
        low = 1;
    for (long long c = high; c >= low; c--)
        if (util_is_line_end_byte(text[c - 1]) && !util_is_line_end_byte(text[c]))
            return c;
    return -1;
}

} // namespace

bool util_paged_text_open(const char* path, util_paged_text* out, size_t step)
{
    if (!out)
        return false;
    memset(out, 0, sizeof *out);
    out->fd = -1;
    if (!path || !*path)
        return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > INT_MAX) {
        close(fd);
        return false;
    }
    // A fault per fresh page costs more than the copy into it: the text
    // starts at a huge page boundary and is backed by huge pages.
    const size_t size = (size_t)info.st_size;
    const size_t mapped = round_up(size + 1, page_size()) + HUGE_PAGE;
    void* pages = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        close(fd);
        return false;
    }
    char* text = (char*)round_up((size_t)pages, HUGE_PAGE);
    madvise(text, round_up(size + 1, page_size()), MADV_HUGEPAGE);
    out->text = text;
    out->pages = static_cast<char*>(pages);
    out->length = (int)size;
    out->mapped = mapped;
    out->step = round_up(step ? step : HUGE_PAGE, page_size());
    out->fd = fd;
    if (!read_step(out)) {
        util_paged_text_free(out);
        return false;
    }
    return true;
}

bool util_paged_text_read(const char* path, util_paged_text* out)
{
    if (!util_paged_text_open(path, out, 0))
        return false;
    if (util_paged_text_lines_past(out, INT_MAX) < 0) {
        util_paged_text_free(out);
        return false;
    }
    return true;
}

int util_paged_text_lines_past(util_paged_text* pages, long long from)
{
    if (!pages || !pages->text || pages->failed)
        return -1;
    // Lines that start in the steps read before this call were looked at
    // already; each new step is searched once.
    long long searched_to = from + 1;
    for (;;) {
        if (pages->loaded == pages->length)
            return pages->length;
        if (pages->loaded > from + 1) {
            const long long cut = last_line_start(pages->text, searched_to, pages->loaded - 1);
            if (cut > from)
                return (int)cut;
            searched_to = pages->loaded;
        }
        // The steps up to the one that holds byte from + 1 are read at
        // once; any after it (to a line end), one at a time.
        const long long step = (long long)pages->step;
        const long long wanted = std::min<long long>(from + 1, pages->length) - pages->loaded;
        const long long steps_wanted = wanted > 0 ? (wanted + step - 1) / step : 0;
        const int steps = (int)std::min<long long>(steps_wanted, UTIL_WORK_POOL_MAX);
        if (!(steps >= 2 ? read_steps(pages, steps) : read_step(pages)))
            return -1;
    }
}

void util_paged_text_release(util_paged_text* pages, int upto)
{
    if (!pages || !pages->text || upto <= 0 || !pages->step)
        return;
    // Nothing past the text can be passed: its steps would lie outside
    // the mapping.
    if (upto > pages->length)
        upto = pages->length;
    const size_t end = (size_t)upto / pages->step * pages->step;
    if (end <= pages->released)
        return;
    pages->released = end;
    hand_back_passed(pages);
}

void util_paged_text_free(util_paged_text* pages)
{
    if (!pages)
        return;
    if (pages->pages) {
        close_file(pages);
        munmap(pages->pages, pages->mapped);
    }
    memset(pages, 0, sizeof *pages);
    pages->fd = -1;
}
