#include "core/formats/twinspan_output.h"

#include <charconv>

#include "core/util/line_cursor.h"

namespace kavro {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

ReadError malformed(std::string problem, std::int64_t line) {
    ReadError e;
    e.kind = ReadError::Kind::Malformed;
    e.problem = std::move(problem);
    e.line = line;
    return e;
}

// The count in the seven characters before "ITEM"; -1 when there is none.
std::int64_t countOf(std::string_view line) {
    const std::size_t item = line.find("ITEM");
    if (item == std::string_view::npos || item < 7) return -1;
    std::string digits;
    for (const char c : line.substr(item - 7, 7))
        if (c != ' ') digits += c;
    std::int64_t n = -1;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || r.ec != std::errc{} || r.ptr != digits.data() + digits.size() || n < 0) return -1;
    return n;
}

bool entryOf(std::string_view line, TwinspanEntry& entry) {
    std::string_view fields[4];
    std::size_t count = 0;
    std::size_t p = 0;
    while (count < 4) {
        p = line.find_first_not_of(kBlanks, p);
        if (p == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(kBlanks, p), line.size());
        fields[count++] = line.substr(p, end - p);
        p = end;
    }
    if (count < 4) return false;
    const std::string_view name = fields[1];
    const auto r = std::from_chars(name.data(), name.data() + name.size(), entry.name);
    if (r.ec != std::errc{} || r.ptr != name.data() + name.size()) return false;
    if (fields[3].find_first_not_of("01") != std::string_view::npos) return false;
    entry.code = std::string(fields[3]);
    return true;
}

}  // namespace

ReadResult<TwinspanOutput> readTwinspanOutput(std::string_view bytes) {
    TwinspanOutput out;
    LineCursor lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        const std::string_view head = trimmed(line);
        if (head == kTwinspanReleveIdMark) out.namesReleveIds = true;
        const bool species = head == "SPECIES CLASSIFICATION";
        if (!species && head != "SAMPLE CLASSIFICATION") continue;
        const char* what = species ? "species" : "sample";
        if (!lines.next(line))
            return ReadResult<TwinspanOutput>::failed(
                malformed(std::string("ends before the count of its ") + what + " classification", lines.number()));
        const std::int64_t n = countOf(line);
        if (n < 0)
            return ReadResult<TwinspanOutput>::failed(malformed(
                std::string("has no item count before \"ITEM\" in its ") + what + " classification", lines.number()));
        std::vector<TwinspanEntry>& entries = species ? out.species : out.samples;
        (species ? out.hasSpecies : out.hasSamples) = true;
        for (std::int64_t k = 0; k < n; ++k) {
            if (!lines.next(line))
                return ReadResult<TwinspanOutput>::failed(malformed(
                    "ends after " + std::to_string(k) + " of the " + std::to_string(n) + " " + what + " entries",
                    lines.number()));
            TwinspanEntry entry;
            entry.line = lines.number();
            if (!entryOf(line, entry))
                return ReadResult<TwinspanOutput>::failed(malformed(
                    std::string("has a ") + what + " entry that is not a number, a name, a group and a code of 0s and 1s",
                    lines.number()));
            entries.push_back(std::move(entry));
        }
    }
    ReadResult<TwinspanOutput> result;
    result.staged = std::move(out);
    return result;
}

}  // namespace kavro
