#include "core/util_cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

bool util_cpu_has_avx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The SHA extensions' bit (CPUID leaf 7, EBX bit 29), read from the
// processor itself: not every compiler's __builtin_cpu_supports knows "sha"
// (clang 14 refuses it, which stopped the clang builds).
static bool cpu_has_sha_extensions()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return (ebx >> 29) & 1u;
}
#endif

bool util_cpu_has_sha()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool yes = cpu_has_sha_extensions() && __builtin_cpu_supports("sse4.1") &&
                            __builtin_cpu_supports("ssse3");
    return yes;
#else
    return false;
#endif
}
