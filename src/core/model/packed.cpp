/*
 * Converts numbers to and from three-byte form and searches, edits and rebuilds the strings of
 * four-byte cells made from them. Species strings can be derived from the relevé strings, which
 * serve as the source in rebuildSpeciesStrings. Positions passed between the search and the
 * removal count from 1, leaving 0 for "not found".
 */
#include "core/model/packed.h"

#include <cstring>

#include "core/model/table.h"
#include "core/platform/error_guard.h"

namespace kavro {

// 70000 becomes the bytes 254, 17, 112, and unpackNumber turns them back as 1 * 65536 + 17 * 256 +
// 112.
std::string packNumber(std::int32_t n) {
    if (n < 0 || n > 16777215) fail("Number " + std::to_string(n) + " cannot be packed");
    std::string s(3, '\0');
    s[0] = static_cast<char>(255 - n / 65536);
    s[1] = static_cast<char>((n % 65536) / 256);
    s[2] = static_cast<char>(n % 256);
    return s;
}

std::string packSortableNumber(std::int32_t n) {
    if (n < 0 || n > 16777215) fail("Number " + std::to_string(n) + " cannot be packed");
    std::string s(3, '\0');
    s[0] = static_cast<char>(n / 65536);
    s[1] = static_cast<char>((n % 65536) / 256);
    s[2] = static_cast<char>(n % 256);
    return s;
}

std::int32_t unpackNumber(std::string_view packed) {
    if (packed.size() < 3) return 0;
    const int high = 255 - static_cast<unsigned char>(packed[0]);
    if (high >= 128) return 0;
    return high * 65536 + static_cast<unsigned char>(packed[1]) * 256 + static_cast<unsigned char>(packed[2]);
}

std::size_t findCellPosition(std::string_view s, std::string_view pattern) {
    if (pattern.empty()) return 0;
    // Steps by whole cells, so bytes that match across a cell border are not a hit.
    for (std::size_t pos = 0; pos + pattern.size() <= s.size(); pos += kCellSize) {
        if (std::memcmp(s.data() + pos, pattern.data(), pattern.size()) == 0) return pos + 1;
    }
    return 0;
}

bool removeCell(std::string& s, std::int32_t id) {
    const std::size_t at = findCellPosition(s, packNumber(id));
    if (at == 0) return false;
    // The position counts from 1, erase from 0.
    s.erase(at - 1, kCellSize);
    return true;
}

void rebuildSpeciesStrings(Table& t, const std::function<void()>& step) {
    std::vector<std::string>(static_cast<std::size_t>(t.maxSpecies) + 1).swap(t.speciesOccurrences);
    // Relevés are taken in rising order, so the cells of each species string end up sorted by
    // relevé.
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        if (step) step();
        const std::string& rel = t.releveOccurrences[r];
        const std::string packedReleve = packNumber(r);
        for (std::size_t pos = 0; pos + kCellSize <= rel.size(); pos += kCellSize) {
            // Species IDs stay below 65536, so the last two bytes give the ID.
            const std::int32_t species =
                static_cast<unsigned char>(rel[pos + 1]) * 256 + static_cast<unsigned char>(rel[pos + 2]);
            // Must precede the indexing below; ID 0 is refused too.
            if (species < 1 || species > t.maxSpecies)
                fail("Species ID " + std::to_string(species) + " of relev\xE9 " + std::to_string(r) +
                     " is outside the species limit");
            std::string& target = t.speciesOccurrences[species];
            target += packedReleve;
            target.push_back(rel[pos + 3]);
        }
    }
}

}  // namespace kavro
