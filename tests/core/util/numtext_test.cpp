/*
 * Pins how numbers and names turn into text and back, with tables of inputs and exactly compared
 * results. Reading is tested twice, leniently from the front of a text and strictly over all of
 * it; writing is tested in a general form and by patterns. Two tie rules stand side by side:
 * formatNumber takes a half away from zero, while roundHalfEven and roundToInt take it to the even
 * neighbour. The locale test changes process-wide state and puts it back before it ends.
 */
#include "core/util/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace kavro {
namespace {

struct TextToNumber {
    std::string text;
    double expected;
};

// Blanks are skipped even inside a number, so "1 2" reads as 12 and "4E 1" as 40. Reading stops at
// the first character that cannot continue the number, such as the second point in "1.2.3". D
// serves as an exponent mark like E, and an exponent without digits is dropped: "3e+" is 3. With
// no number the result is 0.
TEST(NumText, ReadLeadingNumberTakesTheFirstNumber) {
    const std::vector<TextToNumber> rows = {
        {"12abc", 12},     {"1,5", 1},        {" 3.5", 3.5},     {"", 0},
        {"abc", 0},        {"-.5", -0.5},     {"1e3", 1000},     {"1 2", 12},
        {"\t 7", 7},       {"  - 4 . 2 5", -4.25}, {"+8", 8},    {"1.2.3", 1.2},
        {"2D2", 200},      {"2.5E-1x", 0.25}, {"3e", 3},         {"3e+", 3},
        {"4E 1", 40},      {".", 0},          {"-", 0},          {"12 abc 3", 12},
        {"0.1", 0.1},      {"1e-400", 0},     {"007", 7},
    };
    for (const auto& r : rows) EXPECT_EQ(readLeadingNumber(r.text), r.expected) << "\"" << r.text << "\"";
    EXPECT_EQ(readLeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readLeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
}

// The empty result tells a bad text from a real zero, which readLeadingNumber cannot do: it gives
// 0 for "abc" too.
TEST(NumText, ParseNumberTakesOnlyWholeNumbers) {
    const std::vector<TextToNumber> good = {
        {"12", 12}, {" 3.5 ", 3.5}, {"-.5", -0.5}, {"+2", 2}, {"1e3", 1000},
        {"2.", 2},  {"1.5E-2", 0.015}, {"\t0\t", 0}, {"1e-400", 0},
    };
    for (const auto& r : good) {
        auto v = parseNumber(r.text);
        ASSERT_TRUE(v.has_value()) << "\"" << r.text << "\"";
        EXPECT_EQ(*v, r.expected) << "\"" << r.text << "\"";
    }
    // Blanks may surround a number but not split it. Overflow is refused, though the underflowing
    // 1e-400 above passes as 0.
    for (const char* bad : {"", " ", "abc", "12abc", "1,5", "1 2", ".", "-", "1e", "1e+", "inf",
                            "nan", "0x10", "1.2.3", "--1", "1e400"})
        EXPECT_FALSE(parseNumber(bad).has_value()) << "\"" << bad << "\"";
}

struct NumberToText {
    double value;
    std::string expected;
};

TEST(NumText, GeneralAndPrintForms) {
    // Rounding to 15 significant digits comes before the choice of form: 999999999999999.9 rounds
    // up to 1E+15 and takes the exponent, while the 15-digit 123456789012345 still prints plainly.
    // Negative zero loses its sign.
    const std::vector<NumberToText> rows = {
        {3, "3"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {0.5, ".5"},
        {-0.25, "-.25"},
        {12.5, "12.5"},
        {100, "100"},
        {0.1 + 0.2, ".3"},  // 15 significant digits hide the binary noise
        {1.0 / 3.0, ".333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {1.5e20, "1.5E+20"},
        {-2.5e100, "-2.5E+100"},
        {0.00001, ".00001"},
        {1e-7, "1E-07"},
        {-1.25e-20, "-1.25E-20"},
        {999999999999999.9, "1E+15"},
    };
    for (const auto& r : rows) EXPECT_EQ(generalNumber(r.value), r.expected) << r.value;

    // The first column is kept for the sign: a blank for zero and positive values, a minus
    // otherwise.
    const std::vector<NumberToText> print = {
        {3, " 3"}, {-3, "-3"}, {0.5, " .5"}, {0, " 0"}, {-0.25, "-.25"}, {1e20, " 1E+20"},
    };
    for (const auto& r : print) EXPECT_EQ(printNumber(r.value), r.expected) << r.value;
}

struct Formatted {
    double value;
    std::string pattern;
    std::string expected;
};

TEST(NumText, FormatNumberPatterns) {
    // A 0 forces a digit and a # shows one only when needed: 1.2004 with "0.0##" rounds to 1.200,
    // then loses the two optional zeros. Integer digits beyond the pattern are kept, and a carry
    // may add one, as from 9.995 to 10.00. A value that rounds to zero loses its minus. The
    // percent sign is plain text and does not scale the value.
    const std::vector<Formatted> rows = {
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.14159, "0.000", "3.142"},
        {3.14159, "0.0", "3.1"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},  // rounds the decimal form, not the binary value
        {2.675, "0.00", "2.68"},
        {-0.001, "0.00", "0.00"},
        {-1.5, "0.00", "-1.50"},
        {42, "000000", "000042"},
        {1234567, "000000", "1234567"},
        {3.5, "###0.00", "3.50"},
        {12345.678, "###0.00", "12345.68"},
        {0.25, "###0.00", "0.25"},
        {1, "0.0##", "1.0"},
        {1.5, "0.0##", "1.5"},
        {1.2345, "0.0##", "1.235"},
        {1.2004, "0.0##", "1.2"},
        {7, "#", "7"},
        {0, "#", ""},
        {-0.3, "#", ""},
        {0.5, "#", "1"},
        {0.5, ".00", ".50"},
        {1.25, "0.#", "1.3"},
        {1, "0.#", "1."},  // the point stays, as Basic's Format leaves it
        {0.04, "0.#", "0."},
        {1e20, "0", "100000000000000000000"},
        {9.995, "0.00", "10.00"},
        {99.96, "0.0", "100.0"},
        {0.000049, "0.0000", "0.0000"},
        {0.00005, "0.0000", "0.0001"},
        {12.5, "0.0 %", "12.5 %"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(formatNumber(r.value, r.pattern), r.expected)
            << r.value << " with \"" << r.pattern << "\"";
}

// The short way takes the common values and agrees with the pattern to the
// character; values on or near a half, and the too large, are left to it.
TEST(NumText, OneDecimalAgreesWithThePattern) {
    const std::vector<double> values = {0,     -0.0,  0.04, -0.04, 0.05,  -0.05, 0.25,  1.05,   2.45,  0.15,
                                        99.95, 99.96, -3.7, 12.34, 1e14,  1e15,  1e300, -1e-300};
    for (const double v : values) {
        char out[24];
        const std::size_t n = formatOneDecimal(v, out);
        // A length of 0 means the value was declined and nothing usable was written, so only
        // accepted values are compared.
        if (n > 0) {
            EXPECT_EQ(std::string(out, n), formatNumber(v, "0.0")) << v;
        }
    }
    char out[24];
    EXPECT_EQ(formatOneDecimal(0.25, out), 0u);  // 2.5 tenths: a half, left to the pattern
    EXPECT_EQ(formatOneDecimal(std::nan(""), out), 0u);
    EXPECT_EQ(formatOneDecimal(1e300, out), 0u);
    ASSERT_EQ(formatOneDecimal(-3.74, out), 4u);
    EXPECT_EQ(std::string(out, 4), "-3.7");
    // Every tenth and a point between tenths over a range, both signs.
    for (int k = -2000; k <= 2000; ++k)
        for (const double v : {k / 10.0, k / 10.0 + 0.037, k * 0.7 / 3}) {
            const std::size_t m = formatOneDecimal(v, out);
            if (m > 0) {
                ASSERT_EQ(std::string(out, m), formatNumber(v, "0.0")) << v;
            }
        }
}

TEST(NumText, FormatIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may invalidate the returned pointer.
    const std::string saved = old ? old : "C";
    const char* got = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "cs_CZ.UTF-8", "cs_CZ.utf8"})
        if ((got = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    if (!got || std::localeconv()->decimal_point[0] != ',') {
        // GTEST_SKIP leaves the test, so the locale must be put back first.
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    std::locale savedGlobal;
    // The C++ library may refuse a name the C library accepted; the checks then run with only the
    // C locale changed.
    try {
        std::locale::global(std::locale(got));
    } catch (const std::runtime_error&) {
    }
    // EXPECT, not ASSERT: an early return would leave the decimal comma set for later tests.
    EXPECT_EQ(formatNumber(3.25, "0.00"), "3.25");
    EXPECT_EQ(generalNumber(-0.25), "-.25");
    EXPECT_EQ(readLeadingNumber("3.5"), 3.5);
    EXPECT_EQ(parseNumber("3.5"), 3.5);
    // Setting a named global locale also sets the C locale, so LC_NUMERIC is restored after it.
    std::locale::global(savedGlobal);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct Rounded {
    double value;
    // A negative count means places left of the point: 1250 at -2 is 12.5 hundreds, a tie that
    // goes to the even 1200.
    int decimals;
    double expected;
};

TEST(NumText, RoundHalfEven) {
    // Ties are judged on the decimal form: 2.675 is stored slightly below the half, yet counts as
    // a tie and goes to the even 2.68, as 2.665 goes to 2.66. 2.6651 is past the half and rounds
    // up.
    const std::vector<Rounded> rows = {
        {12.5, 0, 12},    {13.5, 0, 14},    {-12.5, 0, -12},  {2.675, 2, 2.68},
        {2.665, 2, 2.66}, {2.6651, 2, 2.67}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {9.995, 2, 10},   {1234.5, -1, 1230}, {1250, -2, 1200}, {0.4, 0, 0},
        {0.5, 0, 0},      {0.05, 0, 0},     {1.23, 5, 1.23},  {1e300, 2, 1e300},
    };
    for (const auto& r : rows)
        EXPECT_EQ(roundHalfEven(r.value, r.decimals), r.expected)
            << r.value << " at " << r.decimals;

    // Too large a value clamps to the largest 64-bit integer, and NaN becomes 0.
    const std::vector<std::pair<double, std::int64_t>> ints = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {-0.7, -1},
        {4e9, 4000000000LL}, {1e30, std::numeric_limits<std::int64_t>::max()},
        {std::nan(""), 0},
    };
    for (const auto& [v, want] : ints) EXPECT_EQ(roundToInt(v), want) << v;
}

TEST(NumText, TrimsOnlyBlanksAndUppercasesOnlyAscii) {
    // A tab stays even at the edge, unlike in parseNumber, which accepts tabs around a number.
    const std::vector<std::pair<std::string, std::string>> trims = {
        {"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\tx\t", "\tx\t"}, {"x", "x"},
    };
    for (const auto& [in, want] : trims) EXPECT_EQ(trim(in), want) << "\"" << in << "\"";

    const std::vector<std::pair<std::string, std::string>> rights = {
        {"  a  ", "  a"}, {"   ", ""}, {"a\t", "a\t"},
    };
    for (const auto& [in, want] : rights) EXPECT_EQ(trimRight(in), want) << "\"" << in << "\"";

    // "\xE8" and "\x9A" are the Windows-1250 bytes of small c with caron and small s with caron.
    EXPECT_EQ(toUpperAscii("carex \xE8\x9A z1"), "CAREX \xE8\x9A Z1");
}

TEST(NumText, Cp1250RoundTripsNonAsciiNames) {
    // The literals are split before "echy" because a hex escape takes in all hex digits that
    // follow, and e and c are such digits.
    const std::vector<std::string> names = {
        "Carex davalliana Sm. \xE2\x80\x93 \xC4\x8C" "echy",  // "– Čechy"
        "Ranunculus aconitifolius B\xC4\x9Bl\xC3\xA1",        // "Bělá"
        "\xE2\x82\xAC \xC5\xA0\xC5\x9A\xC5\xA4\xC5\xBD\xC5\xB9 \xC4\x84\xC4\x85 \xC5\x81\xC5\x82 "
        "\xC5\xAE\xC5\xAF \xCB\x99",  // "€ ŠŚŤŽŹ Ąą Łł Ůů ˙"
    };
    for (const auto& n : names) EXPECT_EQ(cp1250ToUtf8(utf8ToCp1250(n)), n);

    EXPECT_EQ(utf8ToCp1250("\xC4\x8C"), "\xC8");  // Č
    EXPECT_EQ(utf8ToCp1250("\xC4\x9B"), "\xEC");  // ě
    EXPECT_EQ(utf8ToCp1250("\xE2\x80\x93"), "\x96");  // –
    EXPECT_EQ(utf8ToCp1250("Carex davalliana Sm. \xE2\x80\x93 \xC4\x8C" "echy"),
              "Carex davalliana Sm. \x96 \xC8" "echy");

    // Every defined byte survives the trip back; the five unused ones do not come back.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool unused = b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
        if (unused) {
            // An unused byte decodes to U+FFFD, which has no place in the code page and so encodes
            // as a question mark.
            EXPECT_EQ(cp1250ToUtf8(byte), "\xEF\xBF\xBD") << std::hex << b;
            EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(byte)), "?") << std::hex << b;
        } else {
            EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(byte)), byte) << std::hex << b;
        }
    }
}

TEST(NumText, Utf8OutsideTheCodePageBecomesQuestionMarks) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a\xE2\x82\xACz", "a\x80z"},     // € is in the code page
        {"\xE6\x97\xA5", "?"},            // CJK letter
        {"\xF0\x9F\x8C\xBF", "?"},        // emoji outside the BMP
        {"\xC2\x80", "?"},                // C1 control: not in the code page
        {"\xC3", "?"},                    // cut short
        {"\xC3(", "?("},                  // bad continuation
        {"\x80x", "?x"},                  // stray continuation byte
        {"\xC0\xAF", "??"},               // overlong "/"
        {"\xED\xA0\x80", "???"},          // surrogate
        {"\xF5\x80\x80\x80", "????"},     // beyond U+10FFFF
        {"\xE2\x80", "??"},               // cut short in three bytes
    };
    for (const auto& [in, want] : rows) EXPECT_EQ(utf8ToCp1250(in), want);
}

}  // namespace
}  // namespace kavro
