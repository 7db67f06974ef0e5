#include "core/export/side_data_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "core/export/table_columns.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

void writeSpeciesDataFile(const Table& t, TextSink& out) {
    std::string line;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        line = leftAlign(t.speciesRecords[r].name, 50);
        line += leftAlign(std::to_string(t.speciesLayers[r]), 6);
        line += leftAlign(t.speciesDataTexts[r], 50);
        out.line(line);
    }
}

std::string proposedSpeciesDataFile(const std::string& tablePath) {
    const std::size_t slash = tablePath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? tablePath : tablePath.substr(slash + 1);
    if (name.size() > 100) name.resize(100);
    if (trim(name).empty()) return "species_data.txt";
    return name.substr(0, name.find('.')) + "_SPDAT.txt";
}

namespace {

// The number with leading zeros up to six digits, as the pattern "000000"
// writes it, then ";", left-aligned in seven characters.
char* putSourceNumber(char* out, std::int64_t n) {
    if (n >= 0 && n <= 999999) {
        // Six digits and ";" exactly: the common case, without a library call.
        for (int k = 5; k >= 0; --k, n /= 10) out[k] = static_cast<char>('0' + n % 10);
        out[6] = ';';
        return out + 7;
    }
    char text[32];
    char* p = text;
    if (n < 0) *p++ = '-';
    char digits[24];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr - digits);
    for (std::size_t k = length; k < 6; ++k) *p++ = '0';
    std::memcpy(p, digits, length);
    p += length;
    *p++ = ';';
    const auto written = static_cast<std::size_t>(p - text);
    std::memcpy(out, text, std::min<std::size_t>(written, 7));
    for (std::size_t k = written; k < 7; ++k) out[k] = ' ';
    return out + 7;
}

// A whole number in print form: a blank for the sign of a non-negative one, and a blank after.
char* putPrintNumber(char* out, std::int64_t n) {
    if (n >= 0) *out++ = ' ';
    out = std::to_chars(out, out + 24, n).ptr;
    *out++ = ' ';
    return out;
}

}  // namespace

void writeShortHeaderFile(const Table& t, const std::vector<std::int32_t>& groups, TextSink& out) {
    // Groups, separator levels and colours are mostly small: their print
    // forms are made once, eight characters of room each, the length last.
    constexpr std::int64_t kSmall = 1000;
    std::array<std::array<char, 8>, kSmall> small{};
    for (std::int64_t n = 0; n < kSmall; ++n) {
        auto& text = small[static_cast<std::size_t>(n)];
        text[7] = static_cast<char>(putPrintNumber(text.data(), n) - text.data());
    }
    auto putNumber = [&](char* p, std::int64_t n) {
        if (n < 0 || n >= kSmall) return putPrintNumber(p, n);
        const auto& text = small[static_cast<std::size_t>(n)];
        std::memcpy(p, text.data(), 8);
        return p + text[7];
    };
    // Every field has a bounded width: lines are put together in one block
    // and handed on whole.
    constexpr std::size_t kLine = 7 + 6 + 1 + 3 * 26 + 8;
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::string block(kBlock + kLine, ' ');
    char* const begin = block.data();
    char* p = begin;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        p = putSourceNumber(p, t.releveNumbers[c].sourceNumber);
        const std::int32_t id = t.releveNumbers[c].id;
        const std::string_view value = id >= 1 && id < static_cast<std::int32_t>(t.shortHeaderValues.size())
                                           ? std::string_view(t.shortHeaderValues[static_cast<std::size_t>(id)]).substr(0, 6)
                                           : std::string_view();
        // Right-set in six, a character at a time: a call per copy costs more here.
        const std::size_t lead = 6 - value.size();
        for (std::size_t k = 0; k < 6; ++k) p[k] = k < lead ? ' ' : value[k - lead];
        p += 6;
        *p++ = ';';
        p = putNumber(p, c < static_cast<std::int32_t>(groups.size()) ? groups[static_cast<std::size_t>(c)] : 0);
        *p++ = ';';
        p = putNumber(p, t.releveSeparatorLevels[c]);
        *p++ = ';';
        p = putNumber(p, t.releveColours[c].index);
        *p++ = '\r';
        *p++ = '\n';
        if (p - begin >= static_cast<std::ptrdiff_t>(kBlock)) {
            out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
            p = begin;
        }
    }
    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
}

}  // namespace kavro
