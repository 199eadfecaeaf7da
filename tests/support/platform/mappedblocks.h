#pragma once

#include <cstddef>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBREL_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NIMBREL_TEST_UNDER_ASAN 1
#endif

// How many blocks the C library's allocator holds straight from the system now, for the tests
// of the allocator threshold; none where that allocator is not the one in use (another C
// library, or a sanitizer's allocator in its place).
inline std::optional<std::size_t> blocksMappedFromTheSystem()
{
#if defined(__GLIBC__) && !defined(NIMBREL_TEST_UNDER_ASAN)
    return mallinfo2().hblks;
#else
    return std::nullopt;
#endif
}
