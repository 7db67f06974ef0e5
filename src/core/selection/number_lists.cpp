#include "core/selection/number_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/model/table.h"
#include "core/util/bits.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string_view trimBlanksAndTabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Each line of the text as a view, split at CR, LF or CR LF; a last line
// without its end counts when it is not empty.
template <typename Each>
void forEachLine(std::string_view text, Each&& each) {
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        each(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) each(text.substr(start));
}

// The usual line holds nothing but digits: read without the general reader,
// which builds a string per number.
double readNumber(std::string_view token, std::string_view fallback) {
    if (!token.empty() && token.size() <= 9) {
        std::int32_t value = 0;
        bool digits = true;
        for (const char c : token) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits) return value;
    }
    return readLeadingNumber(fallback);
}

constexpr std::int32_t kNoNumber = std::numeric_limits<std::int32_t>::min();

// By a cast, not std::floor: without the processor's rounding instruction
// that is a library call, and it runs once per wanted number.
bool wholeInt32(double number) {
    return std::abs(number) < 2147483648.0 && static_cast<double>(static_cast<std::int32_t>(number)) == number;
}

std::uint32_t slotHash(std::int32_t n) { return static_cast<std::uint32_t>(n) * 0x9E3779B1u; }
std::uint32_t filterHash(std::int32_t n) { return (static_cast<std::uint32_t>(n) ^ 0x5BD1E995u) * 0x85EBCA6Bu; }

}  // namespace

namespace {

bool blankOrTab(char c) { return c == ' ' || c == '\t'; }

// A line read the general way: trimmed, split at its first blank or tab.
MarkEntry readMarkLine(std::string_view raw) {
    const std::string_view line = trimBlanksAndTabs(raw);
    MarkEntry e;
    const std::size_t cut = line.find_first_of(" \t");
    if (cut == std::string_view::npos) {
        e.number = readNumber(line, line);
    } else {
        const std::string_view number = line.substr(0, cut);
        e.number = readNumber(number, number);
        const std::string_view rest = trimBlanksAndTabs(line.substr(cut));
        const double colour = std::nearbyint(readNumber(rest, rest));
        if (colour >= 0 && colour <= 7) e.colour = static_cast<std::int32_t>(colour);
    }
    return e;
}

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Digits from p (at most nine) as a number; false when there are none or too many.
[[gnu::always_inline]] inline bool readDigits(const char*& p, const char* end, std::int32_t& value) {
    const char* const from = p;
    value = 0;
    while (p < end && isDigit(*p) && p - from < 9) value = value * 10 + (*p++ - '0');
    return p > from && !(p < end && isDigit(*p));
}

}  // namespace

std::vector<MarkEntry> readNumberListFile(std::string_view text) {
    std::vector<MarkEntry> entries;
    // A guess (a line of seven or eight characters), not a count: counting the
    // lines first costs a fifth of the reading.
    entries.reserve(text.size() / 8 + 1);
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto skipBlanks = [&] {
        while (p < end && blankOrTab(*p)) ++p;
    };
    const auto atLineEnd = [&] { return p == end || *p == '\r' || *p == '\n'; };
    while (p < end) {
        // The usual line, "number", "number colour", blanks around, is read in
        // place; any other goes to the general reader.
        const char* const start = p;
        std::int32_t number = 0;
        std::int32_t colour = -1;
        skipBlanks();
        bool plain = readDigits(p, end, number);
        if (plain) {
            skipBlanks();
            if (!atLineEnd()) {
                std::int32_t value = 0;
                plain = readDigits(p, end, value);
                if (value <= 7) colour = value;
                skipBlanks();
            }
            plain = plain && atLineEnd();
        }
        if (plain) {
            MarkEntry& e = entries.emplace_back();
            e.number = number;
            if (colour >= 0) e.colour = colour;
        } else {
            p = start;
            while (!atLineEnd()) ++p;
            entries.push_back(readMarkLine(std::string_view(start, static_cast<std::size_t>(p - start))));
        }
        // CR, LF or CR LF ends the line.
        if (p < end && *p == '\r') {
            ++p;
            if (p < end && *p == '\n') ++p;
        } else if (p < end) {
            ++p;
        }
    }
    return entries;
}

std::vector<double> readNumberListClipboard(std::string_view text) {
    std::vector<double> numbers;
    forEachLine(text, [&](std::string_view line) {
        const std::string_view trimmed = trimBlanksAndTabs(line);
        if (!trimmed.empty()) numbers.push_back(readNumber(trimmed, line));
    });
    return numbers;
}

SourceNumberColumns::SourceNumberColumns(const Table& table, std::span<const double> wanted) {
    std::vector<std::int32_t> whole;
    whole.reserve(wanted.size());
    for (const double w : wanted)
        if (wholeInt32(w)) whole.push_back(static_cast<std::int32_t>(w));
    build(table, whole);
}

SourceNumberColumns::SourceNumberColumns(const Table& table, std::span<const std::int32_t> wanted) {
    build(table, wanted);
}

void SourceNumberColumns::build(const Table& table, std::span<const std::int32_t> wanted) {
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max(), highest = std::numeric_limits<std::int64_t>::min();
    std::size_t count = 0;
    for (const std::int32_t w : wanted) {
        if (w == kNoNumber) continue;
        lowest = std::min<std::int64_t>(lowest, w);
        highest = std::max<std::int64_t>(highest, w);
        ++count;
    }
    // A bit per number costs at most a few bytes per wanted number, or 128 KB.
    const std::int64_t span = count == 0 ? 0 : highest - lowest + 1;
    dense_ = span <= std::max<std::int64_t>(64 * static_cast<std::int64_t>(count), std::int64_t{1} << 20);
    if (dense_) {
        lowest_ = count == 0 ? 0 : static_cast<std::int32_t>(lowest);
        span_ = static_cast<std::uint32_t>(span);
        wantedBits_.assign(span_ / 64 + 1, 0);
        for (const std::int32_t w : wanted) {
            if (w == kNoNumber) continue;
            const auto offset = static_cast<std::uint32_t>(static_cast<std::int64_t>(w) - lowest_);
            wantedBits_[offset / 64] |= std::uint64_t{1} << (offset % 64);
        }
        bitsBefore_.assign(wantedBits_.size(), 0);
        std::int32_t distinct = 0;
        for (std::size_t k = 0; k < wantedBits_.size(); ++k) {
            bitsBefore_[k] = distinct;
            distinct += countBits(wantedBits_[k]);
        }
        columns_.assign(static_cast<std::size_t>(distinct), 0);
        if (distinct == 0) return;
        // Columns from the last to the first: the first column of a number is written last.
        for (std::int32_t c = table.releveCount; c >= 1; --c) {
            const std::size_t k = denseIndexOf(table.releveNumbers[static_cast<std::size_t>(c)].sourceNumber);
            if (k != kNoSlot) columns_[k] = c;
        }
        return;
    }
    // Twice as many slots and eight times as many filter bits as wanted numbers.
    const auto bitsFor = [](std::size_t count) { return static_cast<unsigned>(std::bit_width(count | 63)); };
    const unsigned slotBits = bitsFor(2 * wanted.size());
    const unsigned filterBits = bitsFor(8 * wanted.size());
    slotShift_ = 32 - slotBits;
    filterShift_ = 32 - filterBits;
    slots_.assign(std::size_t{1} << slotBits, Slot{kNoNumber, 0});
    filter_.assign((std::size_t{1} << filterBits) / 64, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::int32_t n : wanted) {
        const std::uint32_t f = filterHash(n) >> filterShift_;
        filter_[f / 64] |= std::uint64_t{1} << (f % 64);
        for (std::size_t s = slotHash(n) >> slotShift_;; s = (s + 1) & mask) {
            if (slots_[s].number == n) break;
            if (slots_[s].number == kNoNumber) {
                slots_[s].number = n;
                break;
            }
        }
    }
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        const std::int32_t n = table.releveNumbers[static_cast<std::size_t>(c)].sourceNumber;
        const std::uint32_t f = filterHash(n) >> filterShift_;
        if (!(filter_[f / 64] >> (f % 64) & 1)) continue;
        const std::size_t s = slotOf(n);
        if (s != kNoSlot && slots_[s].column == 0) slots_[s].column = c;
    }
}

std::size_t SourceNumberColumns::slotOf(std::int32_t n) const {
    if (n == kNoNumber) return kNoSlot;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = slotHash(n) >> slotShift_;; s = (s + 1) & mask) {
        if (slots_[s].number == n) return s;
        if (slots_[s].number == kNoNumber) return kNoSlot;
    }
}

std::int32_t SourceNumberColumns::hashedColumnOf(std::int32_t number) const {
    const std::size_t s = slotOf(number);
    return s == kNoSlot ? 0 : slots_[s].column;
}

std::int32_t SourceNumberColumns::columnOf(double number) const {
    return wholeInt32(number) ? columnOf(static_cast<std::int32_t>(number)) : 0;
}

}  // namespace kavro
