#include "core/selection/number_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/model/table.h"
#include "core/util/bits.h"
#include "core/util/int32_number.h"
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

// Marks an empty slot; the number itself is kept beside the slots.
constexpr std::int32_t kNoNumber = std::numeric_limits<std::int32_t>::min();

std::uint32_t slotHash(std::int32_t n) { return static_cast<std::uint32_t>(n) * 0x9E3779B1u; }
std::uint32_t filterHash(std::int32_t n) { return (static_cast<std::uint32_t>(n) ^ 0x5BD1E995u) * 0x85EBCA6Bu; }

bool blankOrTab(char c) { return c == ' ' || c == '\t'; }

struct MarkEntry {
    double number = 0;                   // as read, not rounded
    std::optional<std::int32_t> colour;  // a colour index 0..7 the line names
};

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

// The relevé number a line names: whole, 1..999999, halves to the even
// neighbour (the default rounding mode); 0 for none.
std::int32_t releveNumberOf(double number) {
    const double n = std::nearbyint(number);
    return n >= 1 && n <= kHighestReleveNumber ? static_cast<std::int32_t>(n) : 0;
}

std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101u;

// The count of digits at the start of the eight bytes w (the first in the low
// byte). A carry from a byte past the first non-digit cannot reach it.
int leadingDigits(std::uint64_t w) {
    const std::uint64_t high = w & (0xF0 * kEachByte);
    const std::uint64_t shifted = (w + 0x06 * kEachByte) & (0xF0 * kEachByte);
    const std::uint64_t off = (high ^ (0x30 * kEachByte)) | (shifted ^ (0x30 * kEachByte));
    // The top bit of each byte that is not a digit.
    const std::uint64_t nonDigit = (((off & (0x7F * kEachByte)) + 0x7F * kEachByte) | off) & (0x80 * kEachByte);
    return nonDigit == 0 ? 8 : std::countr_zero(nonDigit) / 8;
}

// The value of the first `count` (1..8) digits of w.
std::uint32_t digitsValue(std::uint64_t w, int count) {
    std::uint64_t v = (w & (0x0F * kEachByte)) << (64 - 8 * count);  // leading zero digits before them
    v = (v * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
    return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32);
}

// One line read without the eight-byte step: the usual "number", "number
// colour" with blanks around in place, any other by the general reader. p
// ends past the line's end.
void readMarkLineAt(const char*& p, const char* end, std::int32_t& number, std::int32_t& colour) {
    const auto skipBlanks = [&] {
        while (p < end && blankOrTab(*p)) ++p;
    };
    const auto atLineEnd = [&] { return p == end || *p == '\r' || *p == '\n'; };
    const char* const start = p;
    colour = -1;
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
        if (number > kHighestReleveNumber) number = 0;
    } else {
        p = start;
        while (!atLineEnd()) ++p;
        const MarkEntry e = readMarkLine(std::string_view(start, static_cast<std::size_t>(p - start)));
        number = releveNumberOf(e.number);
        colour = e.colour.value_or(-1);
    }
    // CR, LF or CR LF ends the line.
    if (p < end && *p == '\r') {
        ++p;
        if (p < end && *p == '\n') ++p;
    } else if (p < end) {
        ++p;
    }
}

struct SlowLine {
    const char* next;
    std::int32_t number;
    std::int32_t colour;
};

// Out of the loop of the usual lines, which then keeps its values in registers.
[[gnu::noinline]] SlowLine readSlowLine(const char* p, const char* end) {
    SlowLine line{p, 0, -1};
    readMarkLineAt(line.next, end, line.number, line.colour);
    return line;
}

// One line from p on, p left past its end: eight bytes at a time while
// sixteen remain, for the usual line (up to seven digits, then CR LF, LF, or
// a blank or tab, one digit and CR LF or LF); any other the slow way.
[[gnu::always_inline]] inline void readListLine(const char*& p, const char* end, std::int32_t& number,
                                                std::int32_t& colour) {
    number = 0;
    colour = -1;
    if (end - p >= 16) {
        const std::uint64_t w = load64(p);
        // The digits end at the first byte below '0' (a blank, tab, CR or LF
        // is): found in few steps, as the next line waits for it. That they
        // are digits is checked aside.
        const std::uint64_t belowZero = ~(w + 0x50 * kEachByte) & (0x80 * kEachByte);
        const int digits = belowZero == 0 ? 8 : std::countr_zero(belowZero) / 8;
        if (digits > 0 && digits < 8 && leadingDigits(w) == digits) {
            const auto tail = static_cast<std::uint32_t>(load64(p + digits));
            const std::uint32_t value = digitsValue(w, digits);
            const std::uint32_t first = tail & 0xFF;
            const std::uint32_t colourDigit = ((tail >> 8) & 0xFF) - '0';
            const bool withColour = (first == ' ' || first == '\t') && colourDigit < 10;
            int length = 0;  // past the digits, 0: not the usual line
            if ((tail & 0xFFFF) == 0x0A0D)
                length = 2;
            else if (first == '\n')
                length = 1;
            else if (withColour && (tail >> 16) == 0x0A0D)
                length = 4;
            else if (withColour && ((tail >> 16) & 0xFF) == '\n')
                length = 3;
            if (length != 0) {
                p += digits + length;
                number = value <= kHighestReleveNumber ? static_cast<std::int32_t>(value) : 0;
                if (withColour && colourDigit <= 7) colour = static_cast<std::int32_t>(colourDigit);
                return;
            }
        }
    }
    const SlowLine slow = readSlowLine(p, end);
    p = slow.next;
    number = slow.number;
    colour = slow.colour;
}

// The lines read, in room that grows (a guess first, a line of seven or eight
// characters, not a count: counting the lines first costs a fifth of the
// reading). Written through plain pointers, which the stores into the bits of
// the named numbers cannot move.
class LineStore {
public:
    LineStore(std::vector<std::int32_t>& numbers, std::vector<std::int8_t>& colours, std::size_t bytes)
        : numbers_(numbers), colours_(colours) {
        grow(bytes / 8 + 1);
    }
    [[gnu::always_inline]] void add(std::int32_t number, std::int32_t colour) {
        if (lines_ == room_) grow(2 * room_);
        numberAt_[lines_] = number;
        colourAt_[lines_] = static_cast<std::int8_t>(colour);
        ++lines_;
    }
    void finish() {
        numbers_.resize(lines_);
        colours_.resize(lines_);
    }

private:
    void grow(std::size_t room) {
        room_ = room;
        numbers_.resize(room);
        colours_.resize(room);
        numberAt_ = numbers_.data();
        colourAt_ = colours_.data();
    }
    std::vector<std::int32_t>& numbers_;
    std::vector<std::int8_t>& colours_;
    std::int32_t* numberAt_ = nullptr;
    std::int8_t* colourAt_ = nullptr;
    std::size_t lines_ = 0;
    std::size_t room_ = 0;
};

}  // namespace

MarkList readMarkList(std::string_view text) {
    MarkList list;
    list.named.assign(kHighestReleveNumber / 64 + 1, 0);
    std::uint64_t* const named = list.named.data();
    LineStore lines(list.numbers, list.colours, text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        std::int32_t number = 0, colour = -1;
        readListLine(p, end, number, colour);
        named[number / 64] |= std::uint64_t{1} << (number % 64);
        lines.add(number, colour);
    }
    lines.finish();
    named[0] &= ~std::uint64_t{1};  // 0 is no number
    return list;
}

std::vector<double> readNumberListClipboard(std::string_view text) {
    std::vector<double> numbers;
    forEachLine(text, [&](std::string_view line) {
        const std::string_view trimmed = trimBlanksAndTabs(line);
        if (!trimmed.empty()) numbers.push_back(readNumber(trimmed, line));
    });
    return numbers;
}

namespace {

// With the processor's own bit count where it has one (one instruction,
// against a dozen), chosen once per call.
bool hasPopcnt() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool has = __builtin_cpu_supports("popcnt");
    return has;
#else
    return false;
#endif
}

struct InlineCount {
    int operator()(std::uint64_t x) const { return countBits(x); }
};
struct BuiltinCount {
    [[gnu::always_inline]] int operator()(std::uint64_t x) const { return __builtin_popcountll(x); }
};

}  // namespace

template <typename Count>
[[gnu::always_inline]] inline void SourceNumberColumns::writeFirstColumnsWith(const Table& table, Count count) {
    // Columns from the last to the first: the first column of a number is
    // written last. A column whose number lies outside the wanted range is
    // passed over at once (in a table they mostly lie all inside or all outside).
    const ReleveNumber* numbers = table.releveNumbers.data();
    std::int32_t* columns = columns_.data();
    const std::uint64_t limit = static_cast<std::uint64_t>(bits_.size() - 1) * 64;
    for (std::int32_t c = table.releveCount; c >= 1; --c) {
        const std::int32_t n = numbers[static_cast<std::size_t>(c)].sourceNumber;
        if (static_cast<std::uint64_t>(static_cast<std::int64_t>(n) - lowest_) >= limit) continue;
        columns[denseIndexOf(n, count)] = c;
    }
}

template <typename Count>
[[gnu::always_inline]] inline std::size_t SourceNumberColumns::keepColumnsOfWith(std::span<std::int32_t> numbers,
                                                                                std::span<std::int8_t> tags,
                                                                                Count count) const {
    // Two short loops rather than one long: more lines' lookups are under way at a time.
    for (std::int32_t& n : numbers) n = n == 0 ? static_cast<std::int32_t>(unwantedSlot_) : static_cast<std::int32_t>(denseIndexOf(n, count));
    const std::int32_t* columns = columns_.data();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const std::int32_t c = columns[numbers[k]];
        numbers[kept] = c;
        tags[kept] = tags[k];
        kept += c != 0;
    }
    return kept;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
[[gnu::target("popcnt")]] void SourceNumberColumns::writeFirstColumnsPopcnt(const Table& table) {
    writeFirstColumnsWith(table, BuiltinCount{});
}
[[gnu::target("popcnt")]] std::size_t SourceNumberColumns::keepColumnsOfPopcnt(std::span<std::int32_t> numbers,
                                                                                std::span<std::int8_t> tags) const {
    return keepColumnsOfWith(numbers, tags, BuiltinCount{});
}
#endif

void SourceNumberColumns::writeFirstColumns(const Table& table) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (hasPopcnt()) return writeFirstColumnsPopcnt(table);
#endif
    writeFirstColumnsWith(table, InlineCount{});
}

std::size_t SourceNumberColumns::keepColumnsOf(std::span<std::int32_t> numbers, std::span<std::int8_t> tags) const {
    if (!dense_) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const std::int32_t c = numbers[k] == 0 ? 0 : hashedColumnOf(numbers[k]);
            numbers[kept] = c;
            tags[kept] = tags[k];
            kept += c != 0;
        }
        return kept;
    }
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (hasPopcnt()) return keepColumnsOfPopcnt(numbers, tags);
#endif
    return keepColumnsOfWith(numbers, tags, InlineCount{});
}

SourceNumberColumns::SourceNumberColumns(const Table& table, std::span<const double> wanted) {
    std::vector<std::int32_t> whole;
    whole.reserve(wanted.size());
    for (const double w : wanted)
        if (const auto n = wholeInt32(w)) whole.push_back(*n);
    build(table, whole);
}

SourceNumberColumns::SourceNumberColumns(const Table& table, std::span<const std::int32_t> wanted) {
    build(table, wanted);
}

SourceNumberColumns::SourceNumberColumns(const Table& table, std::vector<std::uint64_t>&& wantedBits) {
    dense_ = true;
    lowest_ = 0;
    bits_ = std::move(wantedBits);
    bits_.push_back(0);
    buildDense(table);
}

void SourceNumberColumns::buildDense(const Table& table) {
    before_.resize(bits_.size());
    std::int32_t distinct = 0;
    for (std::size_t k = 0; k < bits_.size(); ++k) {
        before_[k] = distinct;
        distinct += countBits(bits_[k]);
    }
    // The last slot takes the columns of unwanted numbers, and is 0 after.
    columns_.assign(static_cast<std::size_t>(distinct) + 1, 0);
    unwantedSlot_ = static_cast<std::uint64_t>(distinct);
    if (distinct != 0) writeFirstColumns(table);
    columns_.back() = 0;
}

void SourceNumberColumns::build(const Table& table, std::span<const std::int32_t> wanted) {
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max(), highest = std::numeric_limits<std::int64_t>::min();
    std::size_t count = 0;
    for (const std::int32_t w : wanted) {
        lowest = std::min<std::int64_t>(lowest, w);
        highest = std::max<std::int64_t>(highest, w);
        ++count;
    }
    // A bit per number and a count per 64 cost at most a few bytes per wanted
    // number, or about 190 KB.
    const std::int64_t span = count == 0 ? 0 : highest - lowest + 1;
    dense_ = span <= std::max<std::int64_t>(64 * static_cast<std::int64_t>(count), std::int64_t{1} << 20);
    if (dense_) {
        lowest_ = count == 0 ? 0 : lowest;
        bits_.assign(static_cast<std::size_t>(span / 64) + 2, 0);
        for (const std::int32_t w : wanted) {
            const auto offset = static_cast<std::uint64_t>(w - lowest_);
            bits_[offset / 64] |= std::uint64_t{1} << (offset % 64);
        }
        buildDense(table);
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
        if (n == kNoNumber) {
            lowestWanted_ = true;
            continue;
        }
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
        if (n == kNoNumber) {
            if (lowestWanted_ && lowestColumn_ == 0) lowestColumn_ = c;
            continue;
        }
        const std::uint32_t f = filterHash(n) >> filterShift_;
        if (!(filter_[f / 64] >> (f % 64) & 1)) continue;
        const std::size_t s = slotOf(n);
        if (s != kNoSlot && slots_[s].column == 0) slots_[s].column = c;
    }
}

std::size_t SourceNumberColumns::slotOf(std::int32_t n) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = slotHash(n) >> slotShift_;; s = (s + 1) & mask) {
        if (slots_[s].number == n) return s;
        if (slots_[s].number == kNoNumber) return kNoSlot;
    }
}

std::int32_t SourceNumberColumns::hashedColumnOf(std::int32_t number) const {
    if (number == kNoNumber) return lowestColumn_;
    const std::size_t s = slotOf(number);
    return s == kNoSlot ? 0 : slots_[s].column;
}

std::int32_t SourceNumberColumns::columnOf(double number) const {
    const auto whole = wholeInt32(number);
    return whole ? columnOf(*whole) : 0;
}

}  // namespace kavro
