#include "core/indicators/ellenberg_fill.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/editing/species_marks.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool byteLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

void copyEllenbergValues(const EllenbergRecord& record, std::array<IndicatorText, kIndicatorCount + 1>& codes) {
    // Two characters a value, blank-padded to the four of a code.
    if (record.values.size() == kEllenbergValuesWidth) {
        for (int k = 1; k <= kIndicatorCount; ++k) {
            const char* v = record.values.data() + (k - 1) * 2;
            codes[static_cast<std::size_t>(k)] = {v[0], v[1], ' ', ' '};
        }
        return;
    }
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const std::string_view v = record.value(k);
        codes[static_cast<std::size_t>(k)] = {v.size() > 0 ? v[0] : ' ', v.size() > 1 ? v[1] : ' ', ' ', ' '};
    }
}

std::int32_t fillIndicatorCodes(const Table& t, const EllenbergTable& file, EllenbergMatch match, IndicatorCodes& codes) {
    std::int32_t filled = 0;
    const auto fill = [&](std::int32_t id, const EllenbergRecord* record) {
        if (!record) return;
        copyEllenbergValues(*record, codes[static_cast<std::size_t>(id)]);
        ++filled;
    };
    const auto idOfRow = [&](std::int32_t row) {
        const std::int32_t id = t.speciesRecords[static_cast<std::size_t>(row)].id;
        return id >= 1 && static_cast<std::size_t>(id) < codes.size() ? id : 0;
    };
    if (match == EllenbergMatch::ByNumber) {
        for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row)
            if (const std::int32_t id = idOfRow(row))
                fill(id, file.findNumber(t.speciesRecords[static_cast<std::size_t>(row)].number));
        return filled;
    }
    // By name: the names and their hashes first, then the searches, each
    // asking ahead for the slot and the record of a later one.
    struct Wanted {
        std::int32_t id;
        std::uint32_t hash;
        std::string_view name;
    };
    std::vector<Wanted> wanted;
    wanted.reserve(static_cast<std::size_t>(std::max(t.shownSpeciesCount, 0)));
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const std::int32_t id = idOfRow(row);
        if (id == 0) continue;
        const std::string_view name = trimmedView(withoutMarkPrefix(trimmedView(t.speciesRecords[static_cast<std::size_t>(row)].name)));
        wanted.push_back({id, EllenbergTable::nameHash(name), name});
    }
    constexpr std::size_t kSlotAhead = 16, kRecordAhead = 8;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (i + kSlotAhead < wanted.size()) file.prefetchNameSlot(wanted[i + kSlotAhead].hash);
        if (i + kRecordAhead < wanted.size()) file.prefetchNameRecord(wanted[i + kRecordAhead].hash);
        fill(wanted[i].id, file.findName(wanted[i].name, wanted[i].hash));
    }
    return filled;
}

std::string ellenbergListLine(const EllenbergRecord& record) {
    std::string line(record.values);
    line += "   ";
    line += record.name();
    return line;
}

std::optional<std::size_t> findEllenbergName(const EllenbergTable& file, std::string_view text, bool fromNameClick) {
    std::string key = trim(text);
    if (key.starts_with("(S)")) key = trim(std::string_view(key).substr(std::min<std::size_t>(4, key.size())));
    if (key.empty()) return std::nullopt;
    std::string cased(1, upper(key[0]));
    for (std::size_t i = 1; i < key.size() && i <= 40; ++i) cased += lower(key[i]);
    key = trim(cased);
    const std::string high = key.substr(0, 3) + (fromNameClick ? "zzzz" : "zzz");
    const std::size_t n = key.size();
    for (std::size_t k = 0; k < file.records.size(); ++k) {
        const std::string_view start = std::string_view(file.records[k].nameField).substr(0, n);
        if (!byteLess(start, key) && !byteLess(high, start)) return k;
    }
    return std::nullopt;
}

}  // namespace kavro
