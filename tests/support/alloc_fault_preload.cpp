// Preloaded into a test program re-run for one test (kd_test_with_failing_
// allocation, test_env.h): every calloc and realloc of exactly the number
// of bytes that KD_ALLOC_FAULT_BYTES names fails as when memory has run
// out; every other request goes on to the C library's own allocator, so
// that the program under test needs no hook of its own.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {

// 0 until the library is set up, and when no size is named.
size_t failing_bytes = 0;

__attribute__((constructor)) void read_failing_bytes()
{
    const char* text = getenv("KD_ALLOC_FAULT_BYTES");
    failing_bytes = text ? (size_t)strtoull(text, nullptr, 10) : 0;
}

bool fails(size_t bytes)
{
    if (failing_bytes == 0 || bytes != failing_bytes)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    if (size != 0 && count <= (size_t)-1 / size && fails(count * size))
        return nullptr;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    return fails(size) ? nullptr : __libc_realloc(block, size);
}
