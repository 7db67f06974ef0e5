#include "core/export/side_data_files.h"

#include <algorithm>
#include <array>
#include <bit>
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
// Three digits of each of 0..999, with leading zeros.
constexpr std::array<std::array<char, 4>, 1000> threeDigitTexts() {
    std::array<std::array<char, 4>, 1000> texts{};
    for (int n = 0; n < 1000; ++n)
        texts[static_cast<std::size_t>(n)] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                                              static_cast<char>('0' + n % 10), ' '};
    return texts;
}

// Writes up to 8 characters at out.
char* putSourceNumber(char* out, std::int64_t n) {
    if (n >= 0 && n <= 999999) {
        // Six digits and ";" exactly: two groups of three from a table, one
        // division, put together in a register and stored at once.
        static constexpr auto kThree = threeDigitTexts();
        const auto u = static_cast<std::uint32_t>(n);
        const std::uint32_t high = u / 1000, low = u - high * 1000;
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t first, second;
            std::memcpy(&first, kThree[high].data(), 4);
            std::memcpy(&second, kThree[low].data(), 4);
            const std::uint64_t word = (first & 0xFFFFFFu) | std::uint64_t{second & 0xFFFFFFu} << 24 |
                                       std::uint64_t{';'} << 48 | std::uint64_t{' '} << 56;
            std::memcpy(out, &word, 8);
        } else {
            std::memcpy(out, kThree[high].data(), 3);
            std::memcpy(out + 3, kThree[low].data(), 3);
            out[6] = ';';
        }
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

// Print forms of 0..kSmallPrint-1 followed by after, as putPrintNumber
// writes them; the length in the last character.
constexpr std::int64_t kSmallPrint = 1000;
using SmallTexts = std::array<std::array<char, 8>, kSmallPrint>;
constexpr SmallTexts smallPrintTexts(std::string_view after) {
    SmallTexts texts{};
    for (std::int64_t n = 0; n < kSmallPrint; ++n) {
        auto& text = texts[static_cast<std::size_t>(n)];
        std::size_t length = 0;
        text[length++] = ' ';
        const int digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        for (int k = digits - 1, rest = static_cast<int>(n); k >= 0; --k, rest /= 10)
            text[length + static_cast<std::size_t>(k)] = static_cast<char>('0' + rest % 10);
        length += static_cast<std::size_t>(digits);
        text[length++] = ' ';
        for (const char c : after) text[length++] = c;
        text[7] = static_cast<char>(length);
    }
    return texts;
}

// The line's end for a separator level and a colour index both in 0..7
// (level * 8 + colour): " 2 ; 5 \r\n", nine characters.
constexpr std::array<std::array<char, 16>, 64> levelAndColourTexts() {
    std::array<std::array<char, 16>, 64> texts{};
    for (int level = 0; level < 8; ++level)
        for (int colour = 0; colour < 8; ++colour) {
            auto& text = texts[static_cast<std::size_t>(level * 8 + colour)];
            const char chars[] = {' ', static_cast<char>('0' + level), ' ', ';', ' ', static_cast<char>('0' + colour), ' ', '\r', '\n'};
            for (std::size_t k = 0; k < sizeof chars; ++k) text[k] = chars[k];
        }
    return texts;
}

}  // namespace

void writeShortHeaderFile(const Table& t, const std::vector<std::int32_t>& groups, TextSink& out) {
    // Groups, separator levels and colours are mostly small: their print
    // forms, with the character that follows them (";" or CR LF), are made
    // when the program is built, eight characters of room each, the length last.
    static constexpr SmallTexts beforeSemicolon = smallPrintTexts(";"), atLineEnd = smallPrintTexts("\r\n");
    using Texts = SmallTexts;
    static constexpr auto levelAndColour = levelAndColourTexts();
    auto putNumber = [](char* p, std::int64_t n, const Texts& texts, std::string_view after) {
        if (n < 0 || n >= kSmallPrint) [[unlikely]] {
            p = putPrintNumber(p, n);
            return std::copy(after.begin(), after.end(), p);
        }
        const auto& text = texts[static_cast<std::size_t>(n)];
        std::memcpy(p, text.data(), 8);
        return p + text[7];
    };
    // Every field has a bounded width: lines are put together in one block
    // and handed on whole.
    constexpr std::size_t kLine = 7 + 6 + 1 + 3 * 26 + 8;
    constexpr std::size_t kBlock = TextSink::kBlockSize;
    std::string block(kBlock + kLine, ' ');
    char* const begin = block.data();
    char* p = begin;
    // The columns' arrays as plain pointers: the characters stored into the
    // block could otherwise be taken to change them, and every one of them
    // would be read again for each line.
    const ReleveNumber* const numbers = t.releveNumbers.data();
    const std::string* const shortHeaders = t.shortHeaderValues.data();
    const auto shortHeaderCount = static_cast<std::int64_t>(t.shortHeaderValues.size());
    const std::int32_t* const groupOf = groups.data();
    const auto groupCount = static_cast<std::int64_t>(groups.size());
    const std::int16_t* const levels = t.releveSeparatorLevels.data();
    const ColourEntry* const colours = t.releveColours.data();
    const std::int32_t columns = t.releveCount;
    for (std::int32_t c = 1; c <= columns; ++c) {
        p = putSourceNumber(p, numbers[c].sourceNumber);
        const std::int32_t id = numbers[c].id;
        const std::string_view value =
            id >= 1 && id < shortHeaderCount ? std::string_view(shortHeaders[id]).substr(0, 6) : std::string_view();
        // Right-set in six, then ";": blanks as one word, then the text's characters.
        std::memcpy(p, "      ; ", 8);
        for (std::size_t k = 0, lead = 6 - value.size(); k < value.size(); ++k) p[lead + k] = value[k];
        p += 7;
        p = putNumber(p, c < groupCount ? groupOf[c] : 0, beforeSemicolon, ";");
        // Levels and colours mostly lie in 0..7: both at once then.
        const std::int32_t level = levels[c], colour = colours[c].index;
        if (static_cast<std::uint32_t>(level | colour) < 8) [[likely]] {
            std::memcpy(p, levelAndColour[static_cast<std::size_t>(level * 8 + colour)].data(), 16);
            p += 9;
        } else {
            p = putNumber(p, level, beforeSemicolon, ";");
            p = putNumber(p, colour, atLineEnd, "\r\n");
        }
        if (p - begin >= static_cast<std::ptrdiff_t>(kBlock)) {
            out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
            p = begin;
        }
    }
    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
}

}  // namespace kavro
