// Native table files: the whole-buffer read, the check pass Open runs first
// and the read in small pieces must agree, and a table they accept must pass
// the consistency check.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/formats/native_table.h"
#include "core/model/table_check.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Small limits: the staged arrays are sized by them.
    const TableLimits limits{64, 64};

    auto whole = readNativeTable(bytes, limits);
    if (whole.ok()) {
        const std::string problem = checkTableConsistency(whole.staged->table);
        if (!problem.empty()) std::abort();
    }

    ByteReader checkIn(bytes);
    auto check = checkNativeTable(checkIn, limits);
    if (static_cast<bool>(check.breach) != static_cast<bool>(whole.breach)) std::abort();
    // The check pass compares the copies by sums and leaves the telling of a
    // difference to the full read; sums that agree must mean cells that agree.
    const bool agree = check.ok() && check.staged->occurrencesAgree;
    if (whole.ok() != agree) std::abort();

    // The same bytes through a reader that gets them 7 at a time.
    std::size_t at = 0;
    ByteReader pieces(
        [&](char* out, std::size_t n) {
            const std::size_t k = std::min(n, size - at);
            std::memcpy(out, data + at, k);
            at += k;
            return k;
        },
        size, 7);
    auto piecewise = readNativeTable(pieces, limits, nullptr, agree);
    if (piecewise.ok() != whole.ok()) std::abort();
    return 0;
}
