#include "core/selection/number_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/model/table.h"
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

bool wholeInt32(double number) { return std::abs(number) < 2147483648.0 && number == std::floor(number); }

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

// Digits from p (at most nine) as a number; false when there are none or too many.
bool readDigits(const char*& p, const char* end, std::int32_t& value) {
    const auto digit = [&] { return p < end && *p >= '0' && *p <= '9'; };
    const char* from = p;
    value = 0;
    while (digit() && p - from < 9) value = value * 10 + (*p++ - '0');
    return p > from && !digit();
}

}  // namespace

std::vector<MarkEntry> readNumberListFile(std::string_view text) {
    std::vector<MarkEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // The usual line, "number", "number colour", blanks around, is read in
        // place; any other goes to the general reader.
        const char* const start = p;
        MarkEntry e;
        bool plain = false;
        std::int32_t value = 0;
        while (p < end && blankOrTab(*p)) ++p;
        if (readDigits(p, end, value)) {
            e.number = value;
            while (p < end && blankOrTab(*p)) ++p;
            plain = p == end || *p == '\r' || *p == '\n';
            if (!plain && readDigits(p, end, value)) {
                if (value <= 7) e.colour = value;
                while (p < end && blankOrTab(*p)) ++p;
                plain = p == end || *p == '\r' || *p == '\n';
            }
        }
        if (!plain) {
            p = start;
            while (p < end && *p != '\r' && *p != '\n') ++p;
            e = readMarkLine(std::string_view(start, static_cast<std::size_t>(p - start)));
        }
        entries.push_back(e);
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
    // Twice as many slots and eight times as many filter bits as wanted numbers.
    const auto bitsFor = [](std::size_t count) { return static_cast<unsigned>(std::bit_width(count | 63)); };
    const unsigned slotBits = bitsFor(2 * wanted.size());
    const unsigned filterBits = bitsFor(8 * wanted.size());
    slotShift_ = 32 - slotBits;
    filterShift_ = 32 - filterBits;
    slots_.assign(std::size_t{1} << slotBits, Slot{kNoNumber, 0});
    filter_.assign((std::size_t{1} << filterBits) / 64, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const double w : wanted) {
        if (!wholeInt32(w)) continue;
        const auto n = static_cast<std::int32_t>(w);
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

std::int32_t SourceNumberColumns::columnOf(double number) const {
    if (!wholeInt32(number)) return 0;
    const std::size_t s = slotOf(static_cast<std::int32_t>(number));
    return s == kNoSlot ? 0 : slots_[s].column;
}

}  // namespace kavro
