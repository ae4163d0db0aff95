// Reading a file into anonymous pages that can be handed back in order.
#include "core/util_file_pages.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t HUGE_PAGE = 2 << 20;

size_t round_up(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

size_t page_size()
{
    static const size_t size = (size_t)sysconf(_SC_PAGESIZE);
    return size;
}

// Reads `size` bytes of `fd` into `buffer`; false on an error or an early end.
bool read_whole(int fd, char* buffer, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += (size_t)n;
    }
    return true;
}

} // namespace

bool util_paged_text_read(const char* path, util_paged_text* out)
{
    if (!out)
        return false;
    memset(out, 0, sizeof *out);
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
    // starts at a huge page boundary and is backed by huge pages, which
    // are handed back whole.
    const size_t size = (size_t)info.st_size;
    const size_t mapped = round_up(size + 1, page_size()) + HUGE_PAGE;
    void* pages = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        close(fd);
        return false;
    }
    char* text = (char*)round_up((size_t)pages, HUGE_PAGE);
    madvise(text, round_up(size + 1, page_size()), MADV_HUGEPAGE);
    const bool read = read_whole(fd, text, size);
    close(fd);
    if (!read) {
        munmap(pages, mapped);
        return false;
    }
    text[size] = 0; // fresh anonymous pages are zero: stated for the reader
    out->text = text;
    out->pages = static_cast<char*>(pages);
    out->length = (int)size;
    out->mapped = mapped;
    return true;
}

void util_paged_text_release(util_paged_text* pages, int upto)
{
    if (!pages || !pages->text || upto <= 0)
        return;
    const size_t end = (size_t)upto / HUGE_PAGE * HUGE_PAGE;
    if (end <= pages->released)
        return;
    madvise(pages->text + pages->released, end - pages->released, MADV_DONTNEED);
    pages->released = end;
}

void util_paged_text_free(util_paged_text* pages)
{
    if (!pages)
        return;
    if (pages->pages)
        munmap(pages->pages, pages->mapped);
    memset(pages, 0, sizeof *pages);
}
