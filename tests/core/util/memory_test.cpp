// A heap reservation only makes room: it must not make the room resident
// (the peak memory of an open would grow by it), and what is allocated in it
// must be ordinary memory.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/util/memory.h"

namespace kavro {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Resident bytes of this process, 0 where /proc is not there.
std::size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long total = 0, resident = 0;
    const int got = std::fscanf(f, "%lu %lu", &total, &resident);
    std::fclose(f);
    return got == 2 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

TEST(HeapReservation, MakesRoomWithoutMakingItResident) {
    constexpr std::size_t kRoom = std::size_t{256} << 20;
    const std::size_t before = residentBytes();
    {
        const HeapReservation room(kRoom);
        const std::size_t reserved = residentBytes();
        // The sanitizers' own allocator and shadow memory make residency
        // say nothing about the reservation.
        if (before > 0 && !kSanitized) {
            EXPECT_LT(reserved, before + (std::size_t{16} << 20));
        }

        // Nested, as a table built inside a larger build.
        const HeapReservation inner(kSmallestHeapReservation);
        std::vector<std::string> strings(20000);
        for (std::size_t k = 0; k < strings.size(); ++k) strings[k].assign(120, static_cast<char>('a' + k % 26));
        for (std::size_t k = 0; k < strings.size(); ++k) ASSERT_EQ(strings[k][119], static_cast<char>('a' + k % 26));
    }
    // Too small to be worth it: nothing happens.
    const HeapReservation none(1024);
    std::string after(1 << 20, 'x');
    EXPECT_EQ(after.back(), 'x');
}

}  // namespace
}  // namespace kavro
