#include "core/export/header_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/export/field_cut.h"
#include "core/export/separated_fields.h"
#include "core/export/table_columns.h"
#include "core/model/table.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

#if !defined(KAVRO_WIDE_LINES)
#if defined(__GNUC__) && defined(__x86_64__)
#define KAVRO_WIDE_LINES 1
#else
#define KAVRO_WIDE_LINES 0
#endif
#endif

namespace kavro {

namespace {

bool isCoordinate(std::string_view name) {
    const std::string upper = toUpperAscii(trim(name));
    return upper == "LATITUDE" || upper == "LONGITUDE";
}

int digit(char c) { return c - '0'; }

// The decimal degrees of a trimmed text written at out, giving the end; null
// for a text in neither form. The value is N/3600 for whole N, whose
// ten-thousandths are never a half: rounding the exact fraction in integers
// gives what rounding the computed double does, without formatting a double
// for every relevé. At most 24 characters.
char* putDecimalDegrees(char* out, const char* t, std::size_t n) {
    bool negative = false;
    if (n > 0 && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        ++t;
        --n;
    }
    // The digits before any "." must be all the text before it.
    std::size_t whole = 0;
    while (whole < n && whole < 8 && t[whole] >= '0' && t[whole] <= '9') ++whole;
    if ((whole != 6 && whole != 7) || (whole < n && t[whole] != '.')) return nullptr;
    const std::size_t d = whole - 4;  // degree digits: 2 or 3
    std::int64_t degreesIn = 10 * digit(t[0]) + digit(t[1]);
    if (d == 3) degreesIn = 10 * degreesIn + digit(t[2]);
    const std::int64_t seconds = 3600 * degreesIn + 60 * (10 * digit(t[d]) + digit(t[d + 1])) +
                                 (10 * digit(t[d + 2]) + digit(t[d + 3]));
    if (seconds == 0) {
        // Zero keeps the sign rules of the print form.
        static const std::string zero = printNumber(roundHalfEven(0.0, 4));
        static const std::string negativeZero = printNumber(roundHalfEven(-0.0, 4));
        const std::string& text = negative ? negativeZero : zero;
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    const std::int64_t tenThousandths = (50 * seconds + 9) / 18;  // round(seconds * 10000 / 3600)
    *out++ = negative ? '-' : ' ';
    const std::int64_t degrees = tenThousandths / 10000;
    std::int64_t fraction = tenThousandths % 10000;
    if (degrees > 0) out = std::to_chars(out, out + 8, degrees).ptr;
    if (fraction > 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        *out++ = '.';
        for (int k = places - 1; k >= 0; --k, fraction /= 10) out[k] = static_cast<char>('0' + fraction % 10);
        out += places;
    }
    return out;
}

// The part of a degree of r = 60 m + s seconds (r < 3600) in print form and
// the field's ";": ".dddd;" without trailing zeros, ";" alone for 0; its
// length in byte 7.
constexpr auto kFractionTexts = [] {
    std::array<std::uint64_t, 3600> texts{};
    for (std::uint32_t r = 0; r < 3600; ++r) {
        std::uint32_t fraction = (50 * r + 9) / 18;  // below 10000
        std::uint64_t text = ';' | std::uint64_t{1} << 56;
        if (fraction > 0) {
            std::uint32_t places = 4;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --places;
            }
            text = '.';
            for (std::uint32_t k = places; k >= 1; --k, fraction /= 10) text |= std::uint64_t{'0' + fraction % 10} << (8 * k);
            text |= std::uint64_t{';'} << (8 * (places + 1)) | std::uint64_t{places + 2} << 56;
        }
        texts[r] = text;
    }
    return texts;
}();

// " d", " dd" or " ddd": degrees of 0 to 999 without leading zeros (none
// for 0) after the sign's blank; the length in byte 7.
constexpr auto kDegreeTexts = [] {
    std::array<std::uint64_t, 1000> texts{};
    for (std::uint32_t degrees = 0; degrees < 1000; ++degrees) {
        std::uint64_t text = ' ';
        unsigned length = 1;
        for (std::uint32_t power = 100; power >= 1; power /= 10)
            if (degrees >= power) text |= std::uint64_t{'0' + degrees / power % 10} << (8 * length++);
        texts[degrees] = text | std::uint64_t{length} << 56;
    }
    return texts;
}();

}  // namespace

std::optional<std::string> decimalDegrees(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    char out[32];
    const char* const end = putDecimalDegrees(out, text.data() + b, e - b);
    if (!end) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(end - out));
}

std::vector<RecordRange> headerExportRanges(const HeaderFieldTable& layout, const HeaderExportOptions& options) {
    std::vector<RecordRange> ranges;
    for (const std::int32_t f : options.fields) {
        if (f < 1 || f > layout.fieldCount) continue;
        const std::int32_t start = layout.fields[static_cast<std::size_t>(f)].start - 1;
        ranges.push_back(start < 0 ? RecordRange{} : rangeInRecord(start, layout.fieldLength(f), layout.recordLength));
    }
    return ranges;
}

namespace {

// What the loop does with a field, decided once per export.
enum class Step : std::uint8_t {
    NarrowText,  // at most 16 characters: trimmed in one compare, moved in 16 bytes
    Text,        // at most 32 characters: trimmed in two compares, moved in 32 bytes
    WideText,    // trimmed and moved a word at a time
    Degrees6,    // a coordinate of six characters: the digits' path first
    Degrees7,    // of seven
    Coordinate,  // any other coordinate width
    Quoted,      // a text that holds ";" or '"' in some record: trimmed, quoted where it holds them
};

struct FieldStep {
    std::uint32_t offset, length;
    std::uint32_t mask;  // fieldcut::shortMask(length)
    Step step;
};

// A coordinate field written in decimal degrees, or as stored (counted in
// asStored) when it is in neither form. Kept out of the loop, which takes
// the digits' path for most coordinates.
[[gnu::noinline]] char* putCoordinate(char* p, const char* s, std::size_t length, std::int64_t& asStored) {
    const fieldcut::Span text = length <= 32 ? fieldcut::trimShort(s, length) : fieldcut::trimBlanks(s, length);
    const std::size_t n = text.end - text.begin;
    if (char* const degrees = putDecimalDegrees(p, s + text.begin, n)) return degrees;
    if (n > 0) ++asStored;
    if (fieldNeedsQuotes(std::string_view(s + text.begin, n))) return putSeparatedField(p, s + text.begin, n);
    return length <= 32 ? fieldcut::putShort(p, s + text.begin, n) : fieldcut::putWords(p, s + text.begin, n);
}

// Decimal degrees of a field of six or seven digits and its ";": the common
// case of putDecimalDegrees. With minutes and seconds below a degree, the
// degrees and the part of a degree come from tables; zero, 60 minutes or
// more and every other text go the common way.
template <std::size_t Width>
[[gnu::always_inline]] inline char* putDigitCoordinate(char* p, const char* s, std::int64_t& asStored) {
    using namespace fieldcut;
    constexpr std::size_t d = Width - 4;  // degree digits: 2 or 3
    constexpr std::uint64_t fieldHigh = kHigh & ((std::uint64_t{1} << (8 * Width)) - 1);
    const std::uint64_t v = load8(s);
    // Each byte of the field 0..9; borrows and carries of the bytes after it
    // only reach further up.
    const std::uint64_t values = v - kOnes * '0';
    if ((((v + kOnes * 0x46) | values) & fieldHigh) == 0) [[likely]] {
        // Byte k: 10 x digit k + digit k + 1, every two-digit number in one byte.
        const std::uint64_t pairs = values * 10 + (values >> 8);
        // Minutes at byte d, seconds at byte d + 2: 60 m + s lands in the top 16 bits.
        constexpr std::uint64_t minutesAndSeconds = std::uint64_t{0xFF} << (8 * d) | std::uint64_t{0xFF} << (8 * d + 16);
        constexpr std::uint64_t toRest = (std::uint64_t{60} << (48 - 8 * d)) + (std::uint64_t{1} << (32 - 8 * d));
        const std::uint64_t rest = ((pairs & minutesAndSeconds) * toRest) >> 48;
        std::uint64_t degrees = pairs & 0xFF;
        if constexpr (d == 3) degrees = 10 * degrees + (values >> 16 & 0xFF);
        if (rest < 3600 && (rest | degrees) != 0) [[likely]] {
            const std::uint64_t whole = kDegreeTexts[degrees];
            std::memcpy(p, &whole, 8);
            p += whole >> 56;
            const std::uint64_t fraction = kFractionTexts[rest];
            std::memcpy(p, &fraction, 8);
            return p + (fraction >> 56);
        }
    }
    p = putCoordinate(p, s, Width, asStored);
    *p = ';';
    return p + 1;
}

#if defined(__SSE2__)
alignas(16) constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The bits of the blanks among the 16 bytes at s.
[[gnu::always_inline]] inline std::uint32_t blanksAt(const char* s) {
    const __m128i blanks = _mm_load_si128(reinterpret_cast<const __m128i*>(kBlanks));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), blanks)));
}
#endif

// A field of at most Width (16 or 32) characters, trimmed and moved in
// Width bytes: up to Width bytes past the field are read, and up to
// Width - 1 past the text written.
template <std::size_t Width>
[[gnu::always_inline]] inline char* putText(char* p, const char* s, const FieldStep& f) {
#if defined(__SSE2__)
    std::uint32_t blanks = blanksAt(s);
    if constexpr (Width == 32) blanks |= blanksAt(s + 16) << 16;
    const std::uint32_t other = ~blanks & f.mask;
    // A blank field starts at its end, so nothing is read past the row's slack.
    const auto begin = static_cast<std::size_t>(std::countr_zero(~(blanks & f.mask)));
    const auto end = static_cast<std::size_t>(32 - std::countl_zero(other));
    std::memcpy(p, s + begin, Width);
    return p + (other != 0 ? end - begin : 0);
#else
    const fieldcut::Span text = fieldcut::trimShort(s, f.length, f.mask);
    return fieldcut::putShort(p, s + text.begin, text.end - text.begin);
#endif
}

// One field of the line and its ";".
template <Step K>
[[gnu::always_inline]] inline char* putField(char* p, const char* row, const FieldStep& f, std::int64_t& asStored) {
    const char* const s = row + f.offset;
    if constexpr (K == Step::NarrowText) {
        p = putText<16>(p, s, f);
    } else if constexpr (K == Step::Text) {
        p = putText<32>(p, s, f);
    } else if constexpr (K == Step::WideText) {
        const fieldcut::Span text = fieldcut::trimBlanks(s, f.length);
        p = fieldcut::putWords(p, s + text.begin, text.end - text.begin);
    } else if constexpr (K == Step::Degrees6) {
        return putDigitCoordinate<6>(p, s, asStored);
    } else if constexpr (K == Step::Degrees7) {
        return putDigitCoordinate<7>(p, s, asStored);
    } else if constexpr (K == Step::Quoted) {
        const fieldcut::Span text = fieldcut::trimBlanks(s, f.length);
        p = putSeparatedField(p, s + text.begin, text.end - text.begin);
    } else {
        p = putCoordinate(p, s, f.length, asStored);
    }
    *p = ';';
    return p + 1;
}

// Marks the column (offset in its row) of every ";" and '"' among the n bytes
// of rows of the given width; true when there is one. Sixteen bytes a step,
// both bytes in one compare each.
bool markQuotedColumns(const char* bytes, std::size_t n, std::size_t width, std::vector<char>& column) {
    bool any = false;
    auto mark = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            if (bytes[k] == ';' || bytes[k] == '"') {
                column[k % width] = 1;
                any = true;
            }
    };
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i semicolon = _mm_set1_epi8(';'), quote = _mm_set1_epi8('"');
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, semicolon), _mm_cmpeq_epi8(v, quote)))) [[unlikely]]
            mark(k, k + 16);
    }
#endif
    mark(k, n);
    return any;
}

// The four digits of every number below 10,000, the first at the low end.
constexpr auto kFourDigits = [] {
    std::array<std::uint32_t, 10000> texts{};
    for (std::uint32_t n = 0; n < 10000; ++n)
        texts[n] = ('0' + n / 1000) | ('0' + n / 100 % 10) << 8 | ('0' + n / 10 % 10) << 16 | ('0' + n % 10) << 24;
    return texts;
}();

// n < 10^8 as eight digits in a word, the first at the low end.
inline std::uint64_t eightDigits(std::uint32_t n) {
    const std::uint32_t high = n / 10000;
    return kFourDigits[high] | std::uint64_t{kFourDigits[n - high * 10000]} << 32;
}

// The number of digits of n, by its highest bit: n has d or d - 1 digits.
// Taken apart from the digits so that the line's end does not wait for them.
constexpr auto kDigitsByBit = [] {
    std::array<std::uint64_t, 32> table{};
    for (unsigned bit = 0; bit < 32; ++bit) {
        const std::uint64_t low = std::uint64_t{1} << bit, high = 2 * low - 1;
        unsigned lowDigits = 1, highDigits = 1;
        std::uint64_t power = 10;
        for (; power <= low; power *= 10) ++lowDigits;
        for (highDigits = lowDigits; power <= high; power *= 10) ++highDigits;
        // Below the threshold (the power of ten the range crosses) one digit fewer.
        const std::uint64_t threshold = highDigits > lowDigits ? power / 10 : 0;
        table[bit] = threshold | std::uint64_t{highDigits} << 32;
    }
    return table;
}();

inline unsigned digitCount(std::uint32_t n) {
    const std::uint64_t entry = kDigitsByBit[31 ^ static_cast<unsigned>(std::countl_zero(n | 1))];
    return static_cast<unsigned>(entry >> 32) - (n < static_cast<std::uint32_t>(entry) ? 1 : 0);
}

// A number in print form and its ";": sign or blank, digits, blank, ";".
// Writes 11 bytes or more.
[[gnu::always_inline]] inline char* putNumberField(char* p, std::int32_t n) {
    const auto sign = static_cast<std::uint32_t>(n >> 31);  // all ones when negative
    const std::uint32_t u = (static_cast<std::uint32_t>(n) ^ sign) - sign;
    *p = static_cast<char>(' ' + (sign & ('-' - ' ')));
    if (u >= 100000000) [[unlikely]] {
        p = std::to_chars(p + 1, p + 16, u).ptr;
    } else {
        const unsigned length = digitCount(u);
        const std::uint64_t digits = eightDigits(u) >> (8 * (8 - length));
        std::memcpy(p + 1, &digits, 8);
        p += 1 + length;
    }
    std::memcpy(p, " ;", 2);
    return p + 2;
}

// Sixteen bytes of a line held in a register.
using Piece = char __attribute__((vector_size(16)));

// A number's field as a piece, for the numbers that change seldom.
Piece numberPiece(std::int32_t n, unsigned& length) {
    char text[32];
    length = static_cast<unsigned>(putNumberField(text, n) - text);
    Piece piece;
    std::memcpy(&piece, text, 16);
    return piece;
}

// 1 in the byte of the last digit of a number's piece of the given length.
Piece lastDigitOne(unsigned length) {
    Piece one{};
    one[length - 3] = 1;
    return one;
}

// The fields of a line of N fields: each place tests its step, which goes
// the same way on every line (compares in a row cost less than a jump
// through a table), and the fields' places stay in registers.
template <std::size_t N>
struct PlacedFields {
    std::array<FieldStep, N> fields;

    explicit PlacedFields(const FieldStep* plan) { std::copy(plan, plan + N, fields.begin()); }
    [[gnu::always_inline]] char* put(char* p, const char* row, std::int64_t& asStored) const {
        return put(p, row, asStored, std::make_index_sequence<N>{});
    }
    template <std::size_t... I>
    [[gnu::always_inline]] char* put(char* p, [[maybe_unused]] const char* row, [[maybe_unused]] std::int64_t& asStored,
                                     std::index_sequence<I...>) const {
        ((p = putAt(p, row, fields[I], asStored)), ...);
        return p;
    }
    [[gnu::always_inline]] static char* putAt(char* p, const char* row, const FieldStep& f, std::int64_t& asStored) {
        if (f.step == Step::NarrowText) return putField<Step::NarrowText>(p, row, f, asStored);
        if (f.step == Step::Text) return putField<Step::Text>(p, row, f, asStored);
        if (f.step == Step::Degrees6) return putField<Step::Degrees6>(p, row, f, asStored);
        if (f.step == Step::Degrees7) return putField<Step::Degrees7>(p, row, f, asStored);
        if (f.step == Step::WideText) return putField<Step::WideText>(p, row, f, asStored);
        if (f.step == Step::Quoted) [[unlikely]]
            return putField<Step::Quoted>(p, row, f, asStored);
        return putField<Step::Coordinate>(p, row, f, asStored);
    }
};

// Lines of more fields: one step after the other.
struct AnyFields {
    const FieldStep* first;
    const FieldStep* last;

    explicit AnyFields(const std::vector<FieldStep>& plan) : first(plan.data()), last(plan.data() + plan.size()) {}
    char* put(char* p, const char* row, std::int64_t& asStored) const {
        for (const FieldStep* f = first; f != last; ++f) p = PlacedFields<1>::putAt(p, row, *f, asStored);
        return p;
    }
};

// What the lines are made of, as plain values: the bytes written could alias
// anything read through a reference.
struct LineSources {
    const ReleveNumber* numbers;
    const ColourEntry* colours;
    const std::int32_t* groupOf;  // one per column, 1..count
    std::int32_t count, colour;
    HeaderRecordRows::View rows;
};

// The lines, put together in a block with room for the longest line past
// `full` and handed on whole. False when cancelled.
template <typename Fields>
[[gnu::always_inline]] inline bool lineLoop(const LineSources in, const Fields fields, char* const begin,
                                            const char* const full, TextSink& out, const ProgressReport& progress,
                                            std::int64_t& asStoredOut) {
    std::int64_t asStored = 0;
    char* p = begin;
    // The sequence number counts every column: its piece is stepped on in
    // its last digit and made anew when that digit wraps.
    unsigned sequenceLength = 0;
    Piece sequence{}, step{};
    std::int32_t untilWrap = 1;
    // Group numbers change seldom: the piece of the last one is kept.
    std::int32_t lastGroup = 0;
    unsigned groupLength = 0;
    Piece group = numberPiece(0, groupLength);
    for (std::int32_t c = 1; c <= in.count; ++c) {
        if ((c & 1023) == 0 && !reportProgress(progress, c, in.count)) [[unlikely]]
            return false;
        if (--untilWrap == 0) [[unlikely]] {
            sequence = numberPiece(c, sequenceLength);
            step = lastDigitOne(sequenceLength);
            untilWrap = 10 - c % 10;
        } else {
            sequence += step;
        }
        if (in.colours[c].index != in.colour) continue;
        const ReleveNumber number = in.numbers[c];
        std::memcpy(p, &sequence, 16);
        p = putNumberField(p + sequenceLength, number.sourceNumber);
        if (const std::int32_t g = in.groupOf[c]; g != lastGroup) [[unlikely]] {
            lastGroup = g;
            group = numberPiece(g, groupLength);
        }
        std::memcpy(p, &group, 16);
        p = fields.put(p + groupLength, in.rows.row(number.id), asStored);
        std::memcpy(p, "\r\n", 2);
        p += 2;
        if (p >= full) [[unlikely]] {
            out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
            p = begin;
        }
    }
    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
    asStoredOut = asStored;
    return true;
}

constexpr std::size_t kPlacedFields = 6;

using LineWriter = bool (*)(LineSources, const std::vector<FieldStep>&, char*, const char*, TextSink&,
                            const ProgressReport&, std::int64_t&);

// Lines of up to six fields have a loop of their own (each is some
// kilobytes of code); longer lines share one.
template <std::size_t N>
[[gnu::noinline]] bool writePlacedLines(const LineSources in, const std::vector<FieldStep>& plan, char* begin,
                                        const char* full, TextSink& out, const ProgressReport& progress,
                                        std::int64_t& asStored) {
    if constexpr (N <= kPlacedFields)
        return lineLoop(in, PlacedFields<N>(plan.data()), begin, full, out, progress, asStored);
    else
        return lineLoop(in, AnyFields(plan), begin, full, out, progress, asStored);
}

#if KAVRO_WIDE_LINES
// The same for processors with the bit instructions of AVX2 (shifts by any
// register, leading-zero counts): fewer moves in the loop.
template <std::size_t N>
[[gnu::noinline, gnu::target("avx2,bmi,bmi2,lzcnt,popcnt")]] bool writeWidePlacedLines(
    const LineSources in, const std::vector<FieldStep>& plan, char* begin, const char* full, TextSink& out,
    const ProgressReport& progress, std::int64_t& asStored) {
    if constexpr (N <= kPlacedFields)
        return lineLoop(in, PlacedFields<N>(plan.data()), begin, full, out, progress, asStored);
    else
        return lineLoop(in, AnyFields(plan), begin, full, out, progress, asStored);
}
#endif

LineWriter lineWriter(std::size_t fields, [[maybe_unused]] HeaderLineLoops loops) {
    const std::size_t n = std::min(fields, kPlacedFields + 1);
#if KAVRO_WIDE_LINES
    static constexpr LineWriter kWide[] = {writeWidePlacedLines<0>, writeWidePlacedLines<1>, writeWidePlacedLines<2>,
                                           writeWidePlacedLines<3>, writeWidePlacedLines<4>, writeWidePlacedLines<5>,
                                           writeWidePlacedLines<6>, writeWidePlacedLines<7>};
    static_assert(std::size(kWide) == kPlacedFields + 2);
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    if (wide && loops == HeaderLineLoops::ForThisProcessor) return kWide[n];
#endif
    static constexpr LineWriter kPlain[] = {writePlacedLines<0>, writePlacedLines<1>, writePlacedLines<2>,
                                            writePlacedLines<3>, writePlacedLines<4>, writePlacedLines<5>,
                                            writePlacedLines<6>, writePlacedLines<7>};
    static_assert(std::size(kPlain) == kPlacedFields + 2);
    return kPlain[n];
}

}  // namespace

HeaderExportResult writeHeaderExport(const Table& t, const HeaderFieldTable& layout, const HeaderRecordRows& records,
                                     const std::vector<std::int32_t>& groups, const HeaderExportOptions& options,
                                     TextSink& out, const ProgressReport& progress, HeaderLineLoops loops) {
    std::vector<FieldStep> fields;
    std::string line = "Sequence No;Turboveg No;Group No;";
    const std::vector<RecordRange> ranges = headerExportRanges(layout, options);
    std::size_t k = 0;
    for (const std::int32_t f : options.fields) {
        if (f < 1 || f > layout.fieldCount) continue;
        const HeaderField& field = layout.fields[static_cast<std::size_t>(f)];
        const std::int32_t at = records.offsetOf(ranges[k]);
        const std::size_t length = at < 0 ? 0 : static_cast<std::size_t>(ranges[k].length);
        ++k;
        Step step = length <= 16 ? Step::NarrowText : length <= 32 ? Step::Text : Step::WideText;
        if (options.decimalDegrees && isCoordinate(field.name))
            step = length == 6 ? Step::Degrees6 : length == 7 ? Step::Degrees7 : Step::Coordinate;
        fields.push_back({static_cast<std::uint32_t>(std::max(at, 0)), static_cast<std::uint32_t>(length),
                          fieldcut::shortMask(length), step});
        appendSeparatedField(line, trim(field.name));
        line += ';';
    }
    out.line(line);
    // Texts that hold ";" or '"' in any record are quoted; one look for the
    // two bytes over all the rows keeps that test out of the loops.
    const HeaderRecordRows::View rows = records.view();
    std::vector<char> quotedColumn(rows.width, 0);
    const bool anyQuoted = markQuotedColumns(rows.bytes, rows.width * rows.count, rows.width, quotedColumn);
    if (anyQuoted)
        for (FieldStep& f : fields) {
            if (f.length == 0 || f.step == Step::Degrees6 || f.step == Step::Degrees7 || f.step == Step::Coordinate)
                continue;
            const auto from = quotedColumn.begin() + std::min<std::size_t>(f.offset, rows.width);
            const auto to = quotedColumn.begin() + std::min<std::size_t>(std::size_t{f.offset} + f.length, rows.width);
            if (std::find(from, to, char{1}) != to) f.step = Step::Quoted;
        }
    // Room for the longest line past the block's end, and a word to spare per
    // piece; a quoted text (coordinates written as stored among them) may double.
    std::size_t longest = 3 * 34 + 2;
    for (const FieldStep& f : fields)
        longest += f.length + 40 + (f.step >= Step::Degrees6 ? f.length + 2 : 0);
    const auto count = std::max(t.releveCount, 0);
    const std::size_t blockSize = std::min<std::size_t>(TextSink::kBlockSize, count * longest);
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize + longest);
    // One group number per column, also past the end of a short vector.
    std::vector<std::int32_t> paddedGroups;
    const std::int32_t* groupOf = groups.data();
    if (groups.size() <= static_cast<std::size_t>(count)) {
        paddedGroups = groups;
        paddedGroups.resize(static_cast<std::size_t>(count) + 1, 0);
        groupOf = paddedGroups.data();
    }
    const LineSources in{t.releveNumbers.data(), t.releveColours.data(), groupOf, count, options.colourIndex,
                         records.view()};
    HeaderExportResult result;
    if (!lineWriter(fields.size(), loops)(in, fields, block.get(), block.get() + blockSize, out, progress, result.coordinatesAsStored))
        return {true, 0};
    return result;
}

}  // namespace kavro
