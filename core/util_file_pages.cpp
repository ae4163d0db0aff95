// Reading a file into pages of its own that can be handed back in order:
// mapped from the page cache where the system allows, else read into fresh
// anonymous pages.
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

// Maps the file's `size` bytes read-only from its page cache, followed by
// at least one zero byte: no copy and no fresh pages to clear, which for a
// large file cost more than reading it through. Null when it cannot be
// mapped.
char* map_file(int fd, size_t size, size_t* mapped)
{
    // The bytes after the end of the file in its last page read as zeros;
    // a file that fills its last page gets a zero page of its own after it.
    const size_t file_bytes = round_up(size, page_size());
    const size_t whole = round_up(size + 1, page_size());
    void* region = mmap(nullptr, whole, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return nullptr;
    void* text = mmap(region, file_bytes, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    if (text == MAP_FAILED) {
        munmap(region, whole);
        return nullptr;
    }
    *mapped = whole;
    return static_cast<char*>(region);
}

// Reads the file's `size` bytes into fresh anonymous pages, for a file
// that cannot be mapped. Null when it cannot be read.
char* read_into_pages(int fd, size_t size, char** pages, size_t* mapped)
{
    // A fault per fresh page costs more than the copy into it: the text
    // starts at a huge page boundary and is backed by huge pages.
    const size_t whole = round_up(size + 1, page_size()) + HUGE_PAGE;
    void* region = mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return nullptr;
    char* text = (char*)round_up((size_t)region, HUGE_PAGE);
    madvise(text, round_up(size + 1, page_size()), MADV_HUGEPAGE);
    if (!read_whole(fd, text, size)) {
        munmap(region, whole);
        return nullptr;
    }
    text[size] = 0; // fresh anonymous pages are zero: stated for the reader
    *pages = static_cast<char*>(region);
    *mapped = whole;
    return text;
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
    const size_t size = (size_t)info.st_size;
    size_t mapped = 0;
    char* pages = map_file(fd, size, &mapped);
    char* text = pages;
    if (!text)
        text = read_into_pages(fd, size, &pages, &mapped);
    close(fd);
    if (!text)
        return false;
    out->text = text;
    out->pages = pages;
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
