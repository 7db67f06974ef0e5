/*
 * Turns doubles into text and back, rounds them in decimal, and converts text between Windows-1250
 * and UTF-8. Reading first copies the input into a plain form, then hands it to one shared
 * conversion that sorts out values too large or too small for a double. Formatting and rounding to
 * a number of decimals first try scaling to a whole number; when that lands too near a half or out
 * of range, they work on the shortest decimal digits, held in a Decimal. Number conversion goes
 * through std::to_chars and std::from_chars, which ignore the locale. The functions share only
 * constant tables, so they can be called in any order.
 */
#include "core/util/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace kavro {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A double as decimal digits: value = 0.d1d2d3... * 10^(exp + 1), i.e. the
// first digit stands at 10^exp. No leading zeros; none for zero. Held in
// place: tables format millions of numbers, and each must cost no allocation.
struct Decimal {
    bool negative = false;
    int size = 0;
    int exp = 0;
    // Characters '0' to '9' with no terminator; those from size on are not set. The conversions
    // below give at most 40 digits, which leaves space for the zero that roundDecimal puts in
    // front.
    char digits[48];

    // The view points into this object, so it must not outlive it.
    std::string_view text() const { return {digits, static_cast<std::size_t>(size)}; }
};

// Parses the scientific output of std::to_chars ("d.ddde+XX").
Decimal fromScientific(const char* s, const char* end) {
    Decimal d;
    if (s < end && *s == '-') {
        d.negative = true;
        ++s;
    }
    // The point is passed over because only digits are kept: "1.25e+01" gives the digits 125 and
    // exp 1.
    for (; s < end && *s != 'e'; ++s)
        if (isDigit(*s) && d.size < static_cast<int>(sizeof d.digits)) d.digits[d.size++] = *s;
    int e = 0;
    if (s < end) {
        ++s;
        // std::from_chars takes no plus sign before an integer; left in place, it would make the
        // read fail and e stay 0.
        if (s < end && *s == '+') ++s;
        std::from_chars(s, end, e);
    }
    d.exp = e;
    while (d.size > 0 && d.digits[d.size - 1] == '0') --d.size;
    // Zero has a single form, no digits and exp 0, so callers need only test size.
    if (d.size == 0) d.exp = 0;
    return d;
}

// Shortest decimal digits that read back as the same double.
Decimal shortestDecimal(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return fromScientific(buf, r.ptr);
}

// Decimal digits rounded to the given number of significant digits.
Decimal significantDecimal(double value, int significant) {
    // Forty digits with sign, point and exponent stay below 50 characters, so the conversion
    // cannot run out of space.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                           std::clamp(significant, 1, 40) - 1);
    return fromScientific(buf, r.ptr);
}

// Cuts d after the digit at 10^-decimals. halfEven chooses between banker's
// rounding and halves away from zero. The result may carry into a new digit.
Decimal roundDecimal(Decimal d, long long decimals, bool halfEven) {
    // Zero needs no rounding; it must not get the leading zero added below.
    if (d.size == 0) return d;
    // A leading zero takes the carry and the "nothing kept" case alike.
    std::memmove(d.digits + 1, d.digits, static_cast<std::size_t>(std::min(d.size, static_cast<int>(sizeof d.digits) - 1)));
    // With 9.96 to one decimal, 996 becomes 0996 and exp goes from 0 to 1. Rounding up then turns
    // 099 into 100, which ends as the digit 1 with exp 1, that is 10.
    d.digits[0] = '0';
    d.size = std::min(d.size + 1, static_cast<int>(sizeof d.digits));
    d.exp += 1;
    // The number of leading digits that stay, the added zero included. For 2.5 to no decimals the
    // digits are 025, exp is 1 and keep is 2, so the 5 is the first digit cut.
    const long long keep = static_cast<long long>(d.exp) + decimals + 1;
    if (keep >= d.size) {
        // nothing to cut
    } else if (keep <= 0) {
        // Even the added zero lies behind the cut, so the value is below a tenth of the last kept
        // place and cannot round up: 0.004 to one decimal gives keep 0.
        d.size = 0;
    } else {
        const int k = static_cast<int>(keep);
        // Only an exact half depends on the mode: first is 5 and nothing but zeros follow. Then
        // 2.5 gives 2 with halfEven and 3 without, while 3.5 gives 4 both ways.
        const char first = d.digits[k];
        bool restNonZero = false;
        for (int i = k + 1; i < d.size && !restNonZero; ++i) restNonZero = d.digits[i] != '0';
        bool up;
        if (first > '5') up = true;
        else if (first < '5') up = false;
        else if (restNonZero || !halfEven) up = true;
        else up = ((d.digits[k - 1] - '0') % 2) != 0;
        d.size = k;
        if (up) {
            // The carry turns nines into zeros on its way left and stops at the latest in the
            // added front zero, so it needs no extra digit.
            int i = k;
            while (i > 0) {
                --i;
                if (d.digits[i] == '9') {
                    d.digits[i] = '0';
                } else {
                    ++d.digits[i];
                    break;
                }
            }
        }
    }
    // Drop the leading zeros again (usually the one added above).
    int lead = 0;
    while (lead < d.size && d.digits[lead] == '0') ++lead;
    if (lead > 0) {
        std::memmove(d.digits, d.digits + lead, static_cast<std::size_t>(d.size - lead));
        d.size -= lead;
        // Each zero dropped in front moves the first digit one place down, so exp must fall with
        // it to keep the value.
        d.exp -= lead;
    }
    while (d.size > 0 && d.digits[d.size - 1] == '0') --d.size;
    if (d.size == 0) d.exp = 0;
    return d;
}

// Writes the digits as a whole number with an exponent and reads that back, which gives the double
// nearest to the decimal: 2.5 is held as 25 with exp 0 and becomes "25e-1". The sign is added at
// the end, so a negative value that rounded to nothing comes back as -0.0.
double toDouble(const Decimal& d) {
    if (d.size == 0) return d.negative ? -0.0 : 0.0;
    char s[80];
    std::memcpy(s, d.digits, static_cast<std::size_t>(d.size));
    char* p = s + d.size;
    *p++ = 'e';
    p = std::to_chars(p, s + sizeof s, d.exp - d.size + 1).ptr;
    double v = 0.0;
    auto r = std::from_chars(s, p, v);
    // On a range error std::from_chars leaves v unchanged and does not tell which end was passed;
    // the sign of the exponent does.
    if (r.ec == std::errc::result_out_of_range)
        v = d.exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return d.negative ? -v : v;
}

// Each of these powers is exact in a double. The index must be 0 to 9, which scaledClearOfHalf
// checks before it or its callers use the table.
constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// |value| * 10^decimals rounded to a whole number when the product lies
// clearly off a half: then rounding the shortest decimal digits, either
// way of breaking ties, gives the same. Nothing near a half or out of range.
std::optional<std::uint64_t> scaledClearOfHalf(double value, long long decimals) {
    if (decimals < 0 || decimals > 9) return std::nullopt;
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    // Written as a negated comparison so that NaN is refused as well as infinity. Below 1e15 a
    // double still holds whole numbers exactly and has some digits left for the fraction.
    if (!(scaled < 1e15)) return std::nullopt;
    // For 2.34 and one decimal, scaled is about 23.4, rest about 0.4 and the result 23. For 1.005
    // and two decimals the product comes out just below 100.5, so nothing is returned and the
    // caller rounds the digits 1005 instead.
    const double whole = std::floor(scaled);
    const double rest = scaled - whole;
    // The digits and the product each stray from the exact value by far less than this.
    if (std::fabs(rest - 0.5) <= scaled * 1e-15 + 1e-300) return std::nullopt;
    return static_cast<std::uint64_t>(whole) + (rest > 0.5 ? 1 : 0);
}

// Reads a number already checked against the grammar: [-]digits[.digits][e[+-]digits]
// (either digit run may be empty, not both). Out of range gives infinity or zero.
double readChecked(const std::string& s, bool* overflow = nullptr) {
    if (overflow) *overflow = false;
    double v = 0.0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Any other outcome is final, since the caller has checked the grammar. Only a range error
    // needs the text looked at again, to tell too large from too small.
    if (r.ec != std::errc::result_out_of_range) return v;
    // Magnitude of the text: position of the first significant digit plus the exponent.
    const bool negative = !s.empty() && s[0] == '-';
    // Counts places before the point from the first nonzero digit, or, negatively, the zeros right
    // after the point; the exponent is then added. "123e400" gives 3 + 400, so infinity;
    // "0.001e-400" gives -2 - 400, so zero.
    long long magnitude = 0;
    bool found = false;
    long long intDigits = 0;
    std::size_t i = negative ? 1 : 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (s[i] != '0') found = true;
        if (found) ++intDigits;
    }
    magnitude = intDigits;
    if (!found && i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] == '0'; ++i) --magnitude;
    }
    auto e = s.find_first_of("eE");
    if (e != std::string::npos) {
        long long ex = 0;
        std::size_t j = e + 1;
        bool neg = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) neg = s[j++] == '-';
        for (; j < s.size(); ++j) {
            // The cap keeps an exponent of any length from overflowing, and is far beyond what a
            // double can hold.
            ex = std::min<long long>(ex * 10 + (s[j] - '0'), 1000000000LL);
        }
        magnitude += neg ? -ex : ex;
    }
    if (magnitude > 0) {
        if (overflow) *overflow = true;
        v = std::numeric_limits<double>::infinity();
    } else {
        v = 0.0;
    }
    return negative ? -v : v;
}

bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

// Takes blanks anywhere, even between digits, so "1 234" reads as 1234. The number ends at the
// first character that does not fit, and the rest is ignored.
double readLeadingNumber(std::string_view text) {
    // Collect the number without its blanks, as far as it goes.
    std::string s;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skip = [&] {
        while (i < n && isNumberBlank(text[i])) ++i;
    };
    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        // A plus is left out of the copy because std::from_chars accepts no leading plus.
        if (text[i] == '-') s += '-';
        ++i;
        skip();
    }
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        s += text[i++];
        anyDigit = true;
        skip();
    }
    if (i < n && text[i] == '.') {
        s += '.';
        ++i;
        skip();
        while (i < n && isDigit(text[i])) {
            s += text[i++];
            anyDigit = true;
            skip();
        }
    }
    // A sign or a point alone is no number, and readChecked needs at least one digit.
    if (!anyDigit) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // The exponent counts only with at least one digit.
        std::size_t j = i + 1;
        // Whichever of the four letters stood in the text, the copy gets "e", the form readChecked
        // understands: "3d2" reads as 300. The exponent is gathered apart so that "12e" or "12e+"
        // can still give 12.
        std::string ex = "e";
        while (j < n && isNumberBlank(text[j])) ++j;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            ex += text[j++];
            while (j < n && isNumberBlank(text[j])) ++j;
        }
        bool expDigit = false;
        while (j < n && isDigit(text[j])) {
            ex += text[j++];
            expDigit = true;
            while (j < n && isNumberBlank(text[j])) ++j;
        }
        if (expDigit) s += ex;
    }
    return readChecked(s);
}

// Stricter than readLeadingNumber: blanks are allowed only at the ends, the exponent letter is e
// or E, and anything left over makes the whole text fail, so "1,5" and "12abc" give nothing.
std::optional<double> parseNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    text = text.substr(b, e - b);
    std::string s;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') s += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        s += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        s += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            s += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) s += text[i++];
        bool expDigit = false;
        while (i < text.size() && isDigit(text[i])) {
            s += text[i++];
            expDigit = true;
        }
        // An exponent letter without digits spoils the whole text here, where readLeadingNumber
        // would drop it.
        if (!expDigit) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    bool overflow = false;
    double v = readChecked(s, &overflow);
    // Too large a number counts as no number, but one too small for a double is accepted as zero.
    if (overflow) return std::nullopt;
    return v;
}

std::string generalNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (value == 0.0) return "0";
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 comes out as ".3". Rounding
    // happens before exp is looked at, so a carry into a new digit already counts when the form is
    // chosen.
    const Decimal d = significantDecimal(value, 15);
    const std::string_view digits = d.text();
    std::string out = d.negative ? "-" : "";
    // Exponent form starts at 1E+15 and below .00001, so 0.000001 becomes "1E-06". The exponent
    // has at least two digits.
    if (d.exp >= 15 || d.exp < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += d.exp < 0 ? "E-" : "E+";
        const int ae = std::abs(d.exp);
        if (ae < 10) out += '0';
        out += std::to_string(ae);
        return out;
    }
    if (d.exp >= 0) {
        // The first digit stands at 10^exp, so exp + 1 digits belong before the point. 1200 is
        // held as 12 with exp 3 and gets two zeros back; 12.5 is held as 125 with exp 1 and is
        // split after two digits.
        const std::size_t intLen = static_cast<std::size_t>(d.exp) + 1;
        if (digits.size() <= intLen) {
            out += digits;
            out.append(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen);
            out += '.';
            out += digits.substr(intLen);
        }
    } else {
        out += '.';
        // The zeros between the point and the first digit: 0.05 has exp -2 and gets one.
        out.append(static_cast<std::size_t>(-d.exp - 1), '0');
        out += digits;
    }
    return out;
}

std::string printNumber(double value) {
    std::string s = generalNumber(value);
    // The general form is never empty, so its first character can be read. NaN and Inf get the
    // blank too.
    if (s[0] != '-') s.insert(s.begin(), ' ');
    return s;
}

std::string formatNumber(double value, std::string_view pattern) {
    if (pattern.empty()) return generalNumber(value);
    if (!std::isfinite(value)) return generalNumber(value);

    // Pattern: literal prefix, integer placeholders, ".", fraction placeholders, literal suffix.
    auto isPh = [](char c) { return c == '0' || c == '#'; };
    // Text around the placeholders is copied as it stands, so "0.0 %" ends in " %". A minus sign
    // comes after the prefix.
    std::size_t first = 0;
    while (first < pattern.size() && !isPh(pattern[first]) && pattern[first] != '.') ++first;
    std::size_t last = pattern.size();
    while (last > first && !isPh(pattern[last - 1]) && pattern[last - 1] != '.') --last;
    const std::string_view prefix = pattern.substr(0, first);
    const std::string_view suffix = pattern.substr(last);
    const std::string_view body = pattern.substr(first, last - first);

    const std::size_t point = body.find('.');
    const bool hasPoint = point != std::string_view::npos;
    const std::string_view intPart = hasPoint ? body.substr(0, point) : body;
    const std::string_view fracPart = hasPoint ? body.substr(point + 1) : std::string_view{};

    // Integer digits are forced from the first '0' on; fraction digits up to the last '0'.
    std::size_t minInt = 0;
    {
        // "###0" forces one digit and "000000" six; a '#' behind a '0' is forced too.
        bool seenZero = false;
        for (char c : intPart) {
            if (c == '0') seenZero = true;
            if (seenZero && isPh(c)) ++minInt;
        }
    }
    std::size_t fracCount = 0, minFrac = 0;
    for (char c : fracPart) {
        if (isPh(c)) {
            ++fracCount;
            // The position of the last '0', not the number of zeros: "0##" gives one forced digit
            // of three, "#0" forces both.
            if (c == '0') minFrac = fracCount;
        }
    }

    std::string out(prefix);
    if (const auto n = scaledClearOfHalf(value, static_cast<long long>(fracCount))) {
        // The common case, straight from the rounded whole number.
        char digits[24];
        const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, *n).ptr - digits);
        // The rounded number decides on the sign, so -0.001 with "0.00" gives "0.00" without a
        // minus.
        if (value < 0 && *n > 0) out += '-';
        // The last fracCount digits of n are the fraction. For 0.05 with "0.00", n is 5: no
        // integer digit is left, minInt supplies the "0", and one zero goes before the 5. When n
        // is 0, its one digit is not used and both sides are filled with zeros.
        const std::size_t intCount = *n == 0 ? 0 : length > fracCount ? length - fracCount : 0;
        if (intCount < minInt) out.append(minInt - intCount, '0');
        out.append(digits, intCount);
        if (hasPoint) out += '.';
        const std::size_t fracStart = out.size();
        if (*n > 0 && length < fracCount) out.append(fracCount - length, '0');
        if (*n > 0) out.append(digits + intCount, length - intCount);
        else out.append(fracCount, '0');
        while (out.size() > fracStart + minFrac && out.back() == '0') out.pop_back();
        out += suffix;
        return out;
    }
    const Decimal d = roundDecimal(shortestDecimal(value), static_cast<long long>(fracCount), false);
    // Index 0 is the digit at 10^exp, so the k-th decimal has index exp + k. Places in front of or
    // behind the stored digits read as zero: for 0.05, with exp -2, the first decimal has index
    // -1.
    auto digitAt = [&](long long idx) { return idx >= 0 && idx < d.size ? d.digits[idx] : '0'; };

    if (d.negative && d.size > 0) out += '-';
    const std::size_t intCount = d.size > 0 && d.exp >= 0 ? static_cast<std::size_t>(d.exp) + 1 : 0;
    if (intCount < minInt) out.append(minInt - intCount, '0');
    for (std::size_t k = 0; k < intCount; ++k) out += digitAt(static_cast<long long>(k));
    if (hasPoint) out += '.';
    const std::size_t fracStart = out.size();
    for (std::size_t k = 1; k <= fracCount; ++k) out += d.size > 0 ? digitAt(d.exp + static_cast<long long>(k)) : '0';
    while (out.size() > fracStart + minFrac && out.back() == '0') out.pop_back();
    out += suffix;
    return out;
}

// The text is not terminated; only the returned length marks its end. Since n is at most 1e15,
// sign, digits and point fit well within the 24 characters. 12.34 gives n = 123 and so "12.3".
std::size_t formatOneDecimal(double value, char (&out)[24]) {
    const auto n = scaledClearOfHalf(value, 1);
    if (!n) return 0;
    char* p = out;
    if (value < 0 && *n > 0) *p++ = '-';
    p = std::to_chars(p, out + sizeof out, *n / 10).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + *n % 10);
    return static_cast<std::size_t>(p - out);
}

double roundHalfEven(double value, int decimals) {
    // NaN and the infinities have no digits to round; they and zero, with its sign, go back
    // unchanged.
    if (!std::isfinite(value) || value == 0.0) return value;
    if (const auto n = scaledClearOfHalf(value, decimals)) {
        // Both whole and power exact: the quotient is the correctly rounded decimal, as reading its digits gives.
        const double v = static_cast<double>(*n) / kPowersOfTen[decimals];
        return value < 0 ? -v : v;
    }
    // Also the way for a negative count of decimals, which rounds before the point: with -2, 1250
    // becomes 1200 and 1350 becomes 1400.
    return toDouble(roundDecimal(shortestDecimal(value), decimals, true));
}

std::int64_t roundToInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = roundHalfEven(value, 0);
    // Beyond the 64-bit range the nearest end is the best answer there is.
    if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Converting a double outside the range to an integer is undefined, so both ends are tested
    // first. The lower end itself is a valid result, hence "<" here and ">=" above.
    if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// Removes spaces only; tabs and line ends stay.
std::string trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string trimRight(std::string_view text) {
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] == ' ') --e;
    return std::string(text.substr(0, e));
}

// Works byte by byte and leaves bytes from 0x80 on alone, so accented letters keep their case in
// either encoding.
std::string toUpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

namespace {

constexpr char32_t kNone = 0xFFFD;  // code not used by Windows-1250

// Windows-1250, bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> kCp1250 = {
    0x20AC, kNone,  0x201A, kNone,  0x201E, 0x2026, 0x2020, 0x2021,  // 80
    kNone,  0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    kNone,  0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kNone,  0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// Expects a valid code point and checks nothing. 0x20AC takes the three-byte form: E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char toCp1250(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    // Without this test the search would find the first unused place in the table and return byte
    // 0x81. An unused byte therefore does not survive the way to UTF-8 and back: it returns as
    // "?".
    if (cp == kNone) return '?';
    for (std::size_t i = 0; i < kCp1250.size(); ++i)
        if (kCp1250[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string cp1250ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else appendUtf8(out, kCp1250[b - 0x80]);
    }
    return out;
}

std::string utf8ToCp1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0, minCp = 0;
        // The lead byte gives the length and the first bits of the code. minCp is the smallest
        // code that needs this length; a smaller one is an overlong form and is refused below.
        // Other lead bytes leave len at 0.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; minCp = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; minCp = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; minCp = 0x10000; }
        // A sequence cut off by the end of the text fails here, before any byte beyond it is read.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cb & 0x3F);
        }
        if (ok && (cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // One "?" per byte that starts no valid sequence.
            out += '?';
            ++i;
            continue;
        }
        // A valid character that Windows-1250 lacks becomes a single "?", however many bytes it
        // had.
        out += toCp1250(cp);
        i += len;
    }
    return out;
}

std::string textFileAsCp1250(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (!bytes.starts_with(kUtf8Mark)) return std::string(bytes);
    // The mark is cut off first; converted with the text, it would become a "?" at the start.
    return utf8ToCp1250(bytes.substr(kUtf8Mark.size()));
}

}  // namespace kavro
