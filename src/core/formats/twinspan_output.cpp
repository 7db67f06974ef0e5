/*
 * Reads the species and sample classifications out of TWINSPAN text, and writes and reads back a
 * five-line description of a kept output. readTwinspanOutput looks for a heading, then takes the
 * count line and that many entry lines from the same cursor. twinspanOriginText and
 * readTwinspanOrigin must agree on keys, line order and number forms, since the reader accepts the
 * lines in that one order. The description's checksums are only checked for their form here, not
 * compared with any data.
 */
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
    // The digits must be used up whole: "12a" gives -1, not 12.
    if (digits.empty() || r.ec != std::errc{} || r.ptr != digits.data() + digits.size() || n < 0) return -1;
    return n;
}

bool entryOf(std::string_view line, TwinspanEntry& entry) {
    std::string_view fields[4];
    std::size_t count = 0;
    std::size_t p = 0;
    // The line "1 17 5 0110" gives name 17 and code "0110". The first and third fields need only
    // be present, and anything after the fourth is ignored.
    while (count < 4) {
        p = line.find_first_not_of(kBlanks, p);
        if (p == std::string_view::npos) break;
        // The last field has no blank after it; min turns that npos into the end of the line, and
        // the next search then ends the loop.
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
    // Lines outside a classification are passed over, so a text with neither heading is still read
    // successfully, with both lists empty.
    while (lines.next(line)) {
        const std::string_view head = trimmed(line);
        if (head == kTwinspanReleveIdMark) out.namesReleveIds = true;
        const bool species = head == "SPECIES CLASSIFICATION";
        if (!species && head != "SAMPLE CLASSIFICATION") continue;
        const char* what = species ? "species" : "sample";
        if (!lines.next(line))
            return ReadResult<TwinspanOutput>::failed(
                malformed(std::string("ends before the count of its ") + what + " classification", lines.number()));
        // A count of 0 is valid: the has flag is set and no entries follow, which keeps an empty
        // classification apart from an absent one.
        const std::int64_t n = countOf(line);
        if (n < 0)
            return ReadResult<TwinspanOutput>::failed(malformed(
                std::string("has no item count before \"ITEM\" in its ") + what + " classification", lines.number()));
        // A second classification of the same kind adds its entries to the same list.
        std::vector<TwinspanEntry>& entries = species ? out.species : out.samples;
        (species ? out.hasSpecies : out.hasSamples) = true;
        // Nothing is reserved from n, so a count far too large costs no memory and ends in the
        // error for missing entries.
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

// One FNV-1a step per byte, modulo 2^64. Passing the result of one call as the checksum of the
// next gives the same value as a single call over the joined bytes.
std::uint64_t checksumOf(std::string_view bytes, std::uint64_t checksum) {
    for (const char c : bytes) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and
        // change the upper bits too.
        checksum ^= static_cast<unsigned char>(c);
        checksum *= 1099511628211u;
    }
    return checksum;
}

namespace {

// Writer and reader share these words, so changing one makes descriptions already written
// unreadable.
constexpr std::string_view kOriginTitle = "KAVRO TWINSPAN OUTPUT";
constexpr std::string_view kOriginSamples = "samples=releve IDs";
constexpr std::string_view kOriginTable = "table=";
constexpr std::string_view kOriginTableHex = "table hex=";

std::string hex16(std::uint64_t value) {
    char text[16];
    const auto r = std::to_chars(text, text + 16, value, 16);
    const std::string digits(text, r.ptr);
    // to_chars writes no leading zeros, but countAndChecksum demands exactly 16 digits: 255
    // becomes "00000000000000ff".
    return std::string(16 - digits.size(), '0') + digits;
}

// "<whole number> <16 hexadecimal digits>" after the key.
bool countAndChecksum(std::string_view line, std::string_view key, std::int64_t& count, std::uint64_t& checksum) {
    if (!line.starts_with(key)) return false;
    line.remove_prefix(key.size());
    const std::size_t blank = line.find(' ');
    // With key "output=", the line "output=1200 00000000000000ff" gives count 1200 and checksum
    // 255.
    if (blank == std::string_view::npos || line.size() - blank - 1 != 16) return false;
    const auto a = std::from_chars(line.data(), line.data() + blank, count);
    if (blank == 0 || a.ec != std::errc{} || a.ptr != line.data() + blank || count < 0) return false;
    const char* hex = line.data() + blank + 1;
    // from_chars would take capital digits as well; this admits only the form that hex16 writes.
    if (std::string_view(hex, 16).find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
    const auto b = std::from_chars(hex, hex + 16, checksum, 16);
    return b.ec == std::errc{} && b.ptr == hex + 16;
}

// The table's path, as written or in hexadecimal (two digits a byte).
bool tablePath(std::string_view line, std::string& path) {
    // The two keys cannot be confused: "table hex=" has a blank where "table=" has its equals
    // sign.
    if (line.starts_with(kOriginTable)) {
        path = std::string(line.substr(kOriginTable.size()));
        return true;
    }
    if (!line.starts_with(kOriginTableHex)) return false;
    line.remove_prefix(kOriginTableHex.size());
    // With an even length and only hexadecimal digits, each conversion below must succeed, so its
    // result is not tested.
    if (line.size() % 2 != 0 || line.find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
    path.clear();
    for (std::size_t k = 0; k < line.size(); k += 2) {
        unsigned byte = 0;
        std::from_chars(line.data() + k, line.data() + k + 2, byte, 16);
        path += static_cast<char>(byte);
    }
    return true;
}

}  // namespace

std::string twinspanOriginText(const TwinspanOrigin& o) {
    std::string text;
    text += kOriginTitle;
    text += "\r\n";
    text += kOriginSamples;
    text += "\r\noutput=" + std::to_string(o.outputBytes) + " " + hex16(o.outputChecksum) + "\r\n";
    // A path that holds a line break would end its line early: such a path
    // is written byte by byte in hexadecimal on a line of its own key.
    if (o.tablePath.find_first_of("\r\n") == std::string::npos) {
        text += kOriginTable;
        text += o.tablePath;
    } else {
        constexpr std::string_view kDigits = "0123456789abcdef";
        text += kOriginTableHex;
        for (const char c : o.tablePath) {
            // Going through unsigned char keeps both digit indexes within 0 to 15; a line feed
            // (10) is written as "0a".
            const auto byte = static_cast<unsigned char>(c);
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
    }
    text += "\r\n";
    text += "releves=" + std::to_string(o.releves) + " " + hex16(o.relevesChecksum) + "\r\n";
    return text;
}

ReadResult<TwinspanOrigin> readTwinspanOrigin(std::string_view bytes) {
    TwinspanOrigin o;
    LineCursor lines(bytes);
    std::string_view line;
    // k is the place where the line was expected, so a text that ends early is reported at the
    // line it lacks.
    const auto failed = [](std::int64_t k, const std::string& what) {
        return ReadResult<TwinspanOrigin>::failed(malformed("has no " + what, k));
    };
    if (!lines.next(line) || line != kOriginTitle)
        return ReadResult<TwinspanOrigin>::failed(malformed("is no description of a kept TWINSPAN output", 1));
    if (!lines.next(line) || line != kOriginSamples) return failed(2, "line \"samples=releve IDs\"");
    std::int64_t outputBytes = 0;
    if (!lines.next(line) || !countAndChecksum(line, "output=", outputBytes, o.outputChecksum))
        return failed(3, "line \"output=\" with the output's size and checksum");
    // countAndChecksum has refused negative counts, so the cast keeps the value.
    o.outputBytes = static_cast<std::uint64_t>(outputBytes);
    if (!lines.next(line) || !tablePath(line, o.tablePath)) return failed(4, "line \"table=\" with the table's file");
    // Messages are in Windows-1250, where \xE9 is é; the blank after it also ends the escape.
    if (!lines.next(line) || !countAndChecksum(line, "releves=", o.releves, o.relevesChecksum))
        return failed(5, "line \"releves=\" with the table's relev\xE9 count and checksum");
    if (lines.next(line))
        return ReadResult<TwinspanOrigin>::failed(malformed("has a line after its five", lines.number()));
    ReadResult<TwinspanOrigin> result;
    result.staged = std::move(o);
    return result;
}

}  // namespace kavro
