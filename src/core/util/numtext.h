#pragma once
// Numbers and texts as the program's files and displays need them: always
// "." as decimal character, whatever the process locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// The leading number of a text, as a Basic Val reads it: leading blanks are
// skipped, "12abc" gives 12, "1,5" gives 1, " 3.5" gives 3.5, "" gives 0.
double readLeadingNumber(std::string_view text);

// A whole text read as a number ("." decimal, optional blanks around); nothing if it is not one.
std::optional<double> parseNumber(std::string_view text);

// General number form: up to 15 significant digits, no zero before the
// point (0.5 -> ".5", -0.25 -> "-.25"), whole numbers without a point.
std::string generalNumber(double value);

// Print form: the general form with a leading blank for a non-negative sign (3 -> " 3").
std::string printNumber(double value);

// A display pattern of digits: "0.000", "0.0", "0.00", "000000", "###0.00", "0.0##".
// Halves round away from zero, as display patterns do.
std::string formatNumber(double value, std::string_view pattern);

// formatNumber(value, "0.0") written into out without a string, for cells
// formatted by the million: its length, or 0 when the value lies too near a
// half or is too large to take this way (then formatNumber gives it).
std::size_t formatOneDecimal(double value, char (&out)[24]);

// Rounding of computed values: halves to the even neighbour.
double roundHalfEven(double value, int decimals = 0);
std::int64_t roundToInt(double value);

// Two ways to fill a field: cut to width (rightAlign, leftAlign) for columns
// that must line up, keep whole (padLeft, padRight) where no text may be lost.

// Blanks in front up to width; a longer text keeps its first width characters.
inline std::string rightAlign(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}
// Blanks after up to width; a longer text keeps its first width characters.
inline std::string leftAlign(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(text) + std::string(width - text.size(), ' ');
}
// Blanks in front up to width; a longer text stays whole.
inline std::string padLeft(std::string_view text, std::size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + std::string(text);
}
// Blanks after up to width; a longer text stays whole.
inline std::string padRight(std::string_view text, std::size_t width) {
    return std::string(text) + std::string(text.size() < width ? width - text.size() : 0, ' ');
}
std::string trim(std::string_view text);
std::string trimRight(std::string_view text);
std::string toUpperAscii(std::string_view text);

// Windows-1250 bytes <-> UTF-8.
std::string cp1250ToUtf8(std::string_view bytes);
std::string utf8ToCp1250(std::string_view text);
// A text file's bytes as Windows-1250 text: behind the UTF-8 byte order
// mark the file is UTF-8 (as an editor may save it) and is converted;
// without it the bytes are taken as they stand.
std::string textFileAsCp1250(std::string_view bytes);

}  // namespace kavro
