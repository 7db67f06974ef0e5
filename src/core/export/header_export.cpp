#include "core/export/header_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "core/export/field_cut.h"
#include "core/export/table_columns.h"
#include "core/model/table.h"
#include "core/util/digit_pairs.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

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

// n < 10000 as four digits in a word, the first at the low end.
std::uint64_t fourDigits(std::uint32_t n) {
    std::uint16_t high, low;
    std::memcpy(&high, kDigitPairs + 2 * (n / 100), 2);
    std::memcpy(&low, kDigitPairs + 2 * (n % 100), 2);
    return high | std::uint64_t{low} << 16;
}

// Writes 8 bytes or more. Both halves of a number below 10^8 are looked up
// at once and the leading zeros shifted out.
[[gnu::always_inline]] inline char* putUnsigned(char* out, std::uint32_t n) {
    if (n >= 100000000) [[unlikely]]
        return std::to_chars(out, out + 16, n).ptr;
    static constexpr std::uint32_t kFloor[] = {0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const unsigned t = ((32 - static_cast<unsigned>(std::countl_zero(n | 1))) * 1233) >> 12;  // about log10
    const unsigned length = t + 1 - (n < kFloor[t] ? 1 : 0);
    const std::uint64_t digits = (fourDigits(n / 10000) | fourDigits(n % 10000) << 32) >> (8 * (8 - length));
    std::memcpy(out, &digits, 8);
    return out + length;
}

// A whole number in print form: a blank for the sign of a non-negative one, and a blank after.
[[gnu::always_inline]] inline char* putPrintNumber(char* out, std::int32_t n) {
    *out++ = n < 0 ? '-' : ' ';
    out = putUnsigned(out, n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n));
    *out++ = ' ';
    return out;
}

// The part of a degree of r = 60 m + s seconds (r < 3600) in print form:
// ".dddd" without trailing zeros, nothing for 0; its length in byte 7.
constexpr auto kFractionTexts = [] {
    std::array<std::uint64_t, 3600> texts{};
    for (std::uint32_t r = 0; r < 3600; ++r) {
        std::uint32_t fraction = (50 * r + 9) / 18;  // below 10000
        std::uint64_t text = 0;
        if (fraction > 0) {
            std::uint32_t places = 4;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --places;
            }
            text = '.';
            for (std::uint32_t k = places; k >= 1; --k, fraction /= 10) text |= std::uint64_t{'0' + fraction % 10} << (8 * k);
            text |= std::uint64_t{places + 1} << 56;
        }
        texts[r] = text;
    }
    return texts;
}();

// Decimal degrees of a field of six or seven digits, held in the word v as
// digits: the common case of putDecimalDegrees. With minutes and seconds
// below a degree the degrees are the field's own digits and the rest comes
// from a table. Up to 16 bytes are written; null for the other cases (zero,
// 60 minutes or more), which go the common way.
template <std::size_t Width>
[[gnu::always_inline]] inline char* putDigitDegrees(char* out, std::uint64_t v) {
    using namespace fieldcut;
    constexpr std::size_t d = Width - 4;  // degree digits: 2 or 3
    const std::uint64_t values = v - kOnes * '0';  // each byte 0..9
    const std::uint64_t x = values >> (8 * d);
    const std::uint64_t pairs = x * 10 + (x >> 8);  // minutes at byte 0, seconds at byte 2
    const std::uint64_t rest = 60 * (pairs & 0xFF) + (pairs >> 16 & 0xFF);
    // A digit above 0 carries into its byte's high bit.
    const std::uint64_t degreeDigits = (values + kLow7) & firstBytes(d);
    if (rest >= 3600 || (rest == 0 && degreeDigits == 0)) return nullptr;
    // Leading zeros of the degrees dropped (all of them for 0 degrees), and
    // the sign's blank put before them in the same store.
    const auto zeros = static_cast<std::size_t>(std::countr_zero(degreeDigits | std::uint64_t{0x80} << (8 * d))) >> 3;
    const std::uint64_t degrees = ' ' | ((v & ((std::uint64_t{1} << (8 * d)) - 1)) >> (8 * zeros)) << 8;
    std::memcpy(out, &degrees, 8);
    out += 1 + d - zeros;
    const std::uint64_t fraction = kFractionTexts[rest];
    std::memcpy(out, &fraction, 8);
    return out + (fraction >> 56);
}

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
    Text,        // at most 32 characters: trimmed in two compares, moved in 32 bytes
    WideText,    // trimmed and moved a word at a time
    Degrees6,    // a coordinate of six characters: the digits' path first
    Degrees7,    // of seven
    Coordinate,  // any other coordinate width
};

struct FieldStep {
    std::uint32_t offset, length;
    std::uint32_t mask;  // fieldcut::shortMask(length)
    Step step;
};

// A coordinate field written in decimal degrees, or as stored when it is in
// neither form (counted in asStored). Kept out of the loop, which takes the
// digits' path for most coordinates.
[[gnu::noinline]] char* putCoordinate(char* p, const char* s, std::size_t length, std::int64_t& asStored) {
    const fieldcut::Span text = length <= 32 ? fieldcut::trimShort(s, length) : fieldcut::trimBlanks(s, length);
    const std::size_t n = text.end - text.begin;
    if (char* const degrees = putDecimalDegrees(p, s + text.begin, n)) return degrees;
    if (n > 0) ++asStored;
    return length <= 32 ? fieldcut::putShort(p, s + text.begin, n) : fieldcut::putWords(p, s + text.begin, n);
}

template <std::size_t Width>
[[gnu::always_inline]] inline char* putDigitCoordinate(char* p, const char* s, std::int64_t& asStored) {
    constexpr std::uint64_t keep = (std::uint64_t{1} << (8 * Width)) - 1;
    const std::uint64_t v = (fieldcut::load8(s) & keep) | (fieldcut::kOnes * '0' & ~keep);
    if ((((v + fieldcut::kOnes * 0x46) | (v - fieldcut::kOnes * '0')) & fieldcut::kHigh) == 0) [[likely]] {
        if (char* const degrees = putDigitDegrees<Width>(p, v)) [[likely]]
            return degrees;
    }
    return putCoordinate(p, s, Width, asStored);
}

}  // namespace

HeaderExportResult writeHeaderExport(const Table& t, const HeaderFieldTable& layout, const HeaderRecordRows& records,
                                     const std::vector<std::int32_t>& groups, const HeaderExportOptions& options,
                                     TextSink& out, const ProgressReport& progress) {
    HeaderExportResult result;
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
        Step step = length <= 32 ? Step::Text : Step::WideText;
        if (options.decimalDegrees && isCoordinate(field.name))
            step = length == 6 ? Step::Degrees6 : length == 7 ? Step::Degrees7 : Step::Coordinate;
        fields.push_back({static_cast<std::uint32_t>(std::max(at, 0)), static_cast<std::uint32_t>(length),
                          fieldcut::shortMask(length), step});
        line += trim(field.name) + ";";
    }
    out.line(line);
    // Lines are put together in a block with room for the longest line (and
    // a word to spare per piece) and handed on whole.
    std::size_t longest = 3 * 34 + 2;
    for (const FieldStep& f : fields) longest += f.length + 40;
    constexpr std::size_t kBlock = TextSink::kBlockSize;
    std::string block(kBlock + longest, ' ');
    char* const begin = block.data();
    const char* const full = begin + kBlock;
    char* p = begin;
    // The loop keeps what it reads in locals: the bytes written could alias
    // anything read through a reference.
    const HeaderRecordRows::View rows = records.view();
    const FieldStep* const firstField = fields.data();
    const FieldStep* const lastField = firstField + fields.size();
    const ReleveNumber* const numbers = t.releveNumbers.data();
    const ColourEntry* const colours = t.releveColours.data();
    const std::int32_t* const groupOf = groups.data();
    const auto groupCount = static_cast<std::int32_t>(groups.size());
    const std::int32_t count = t.releveCount, colour = options.colourIndex;
    std::int64_t asStored = 0;
    // Group numbers change seldom: the text of the last one is kept.
    std::int32_t lastGroup = 0;
    char groupText[24];
    std::size_t groupLength = static_cast<std::size_t>(putPrintNumber(groupText, 0) - groupText);
    // The sequence number counts every column: its digits are kept in a word
    // and stepped on, made anew only when the last digit wraps.
    std::uint64_t sequenceDigits = 0;
    unsigned sequenceLength = 0;
    for (std::int32_t c = 1; c <= count; ++c) {
        if ((c & 1023) == 0 && !reportProgress(progress, c, count)) return {true, 0};
        const unsigned lastDigit = 8 * (sequenceLength - 1);
        if (sequenceLength > 0 && (sequenceDigits >> lastDigit & 0xFF) != '9') [[likely]] {
            sequenceDigits += std::uint64_t{1} << lastDigit;
        } else if (c < 100000000) {
            char digits[24] = {};
            sequenceLength = static_cast<unsigned>(putUnsigned(digits, static_cast<std::uint32_t>(c)) - digits);
            std::memcpy(&sequenceDigits, digits, 8);
        } else {
            sequenceLength = 0;
        }
        if (colours[c].index != colour) continue;
        const ReleveNumber number = numbers[c];
        if (sequenceLength > 0) [[likely]] {
            *p = ' ';
            std::memcpy(p + 1, &sequenceDigits, 8);
            p += 1 + sequenceLength;
            *p++ = ' ';
        } else {
            p = putPrintNumber(p, c);
        }
        *p++ = ';';
        p = putPrintNumber(p, number.sourceNumber);
        *p++ = ';';
        const std::int32_t group = c < groupCount ? groupOf[c] : 0;
        if (group != lastGroup) [[unlikely]] {
            lastGroup = group;
            groupLength = static_cast<std::size_t>(putPrintNumber(groupText, group) - groupText);
        }
        std::memcpy(p, groupText, 16);
        if (groupLength > 16) std::memcpy(p + 16, groupText + 16, 8);
        p += groupLength;
        *p++ = ';';
        const char* const row = rows.row(number.id);
        for (const FieldStep* f = firstField; f != lastField; ++f) {
            const char* const s = row + f->offset;
            switch (f->step) {
            case Step::Text: {
                const fieldcut::Span text = fieldcut::trimShort(s, f->length, f->mask);
                p = fieldcut::putShort(p, s + text.begin, text.end - text.begin);
                break;
            }
            case Step::WideText: {
                const fieldcut::Span text = fieldcut::trimBlanks(s, f->length);
                p = fieldcut::putWords(p, s + text.begin, text.end - text.begin);
                break;
            }
            case Step::Degrees6:
                p = putDigitCoordinate<6>(p, s, asStored);
                break;
            case Step::Degrees7:
                p = putDigitCoordinate<7>(p, s, asStored);
                break;
            case Step::Coordinate:
                p = putCoordinate(p, s, f->length, asStored);
                break;
            default:
                __builtin_unreachable();
            }
            *p++ = ';';
        }
        *p++ = '\r';
        *p++ = '\n';
        if (p >= full) [[unlikely]] {
            out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
            p = begin;
        }
    }
    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
    result.coordinatesAsStored = asStored;
    return result;
}

}  // namespace kavro
