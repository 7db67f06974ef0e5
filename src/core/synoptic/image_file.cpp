#include "core/synoptic/image_file.h"

#include <cmath>

#include "core/model/table.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string numberLine(double v) { return printNumber(v) + " "; }

// The number that starts at 1-based character `from` of a header line,
// blanks skipped; 0 when there is none.
double headerNumber(const std::string& line, std::size_t from) {
    if (line.size() < from) return 0;
    return readLeadingNumber(std::string_view(line).substr(from - 1, 100));
}

// Whether readLeadingNumber finds a digit at `from` (blanks, a sign and a
// point may stand before it): "nan" or nothing there is no count, not 0.
bool headerHasNumber(const std::string& line, std::size_t from) {
    if (line.size() < from) return false;
    const std::string_view text = std::string_view(line).substr(from - 1, 100);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && blank(text[i])) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    while (i < text.size() && blank(text[i])) ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

bool isCount(double v) { return v >= 0 && v <= 2e9 && v == std::floor(v); }

// Table types and layer codes are compared as whole numbers; a number
// beyond this size is none of them.
bool isInCodeRange(double v) { return v >= -2e9 && v <= 2e9; }

}  // namespace

std::string synopticImageText(const Table& t, const SynopticModel& m) {
    std::string out = "Synoptic table image\r\n";
    const std::int32_t S = m.lastRow >= m.firstRow ? m.lastRow - m.firstRow + 1 : 0;
    out += "Table type: " + std::to_string(m.type) + "\r\n";
    out += "No. of species: " + std::to_string(S) + "\r\n";
    out += "No. of groups: " + std::to_string(m.G()) + "\r\n";
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r) {
        out += t.speciesRecords[static_cast<std::size_t>(r)].name + "\r\n";
        out += numberLine(t.speciesLayers[static_cast<std::size_t>(r)]) + "\r\n";
    }
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r)
        for (std::int32_t g = 1; g <= m.lastGroup; ++g) {
            const double v = m.at(r, g).value;
            out += numberLine(v < 0 ? 0.0 : v) + "\r\n";
        }
    return out;
}

std::string writeSynopticImage(const std::string& path, const std::string& text) {
    SafeFileWriter writer(path);
    if (!writer.ok() || !writer.write(text) || !writer.finish() || !writer.commit())
        return writer.error().empty() ? "The file " + path + " could not be written." : writer.error();
    return "";
}

std::variant<SynopticImage, ImageReadError> readSynopticImage(const std::string& bytes, bool typeOnly) {
    // The type is on line 2: the lines past it are not split for it.
    std::string_view head = bytes;
    if (typeOnly) {
        std::size_t ends = 0, at = 0;
        while (at < head.size() && ends < 3) {
            const char c = head[at++];
            if (c == '\r' || c == '\n') ++ends;
        }
        head = head.substr(0, at);
    }
    const std::vector<std::string> lines = splitTextLines(head);
    auto lineAt = [&](std::size_t i) -> const std::string& {
        static const std::string empty;
        return i < lines.size() ? lines[i] : empty;
    };
    SynopticImage image;
    const double type = headerNumber(lineAt(1), 12);
    if (!isInCodeRange(type)) return ImageReadError{"The image's table type is out of range.", 2};
    image.type = static_cast<std::int32_t>(type);
    if (typeOnly) return image;
    if (lines.size() < 4) return ImageReadError{"The image ends before its head is complete.", static_cast<std::int32_t>(lines.size())};
    if (!headerHasNumber(lines[2], 16)) return ImageReadError{"The image's number of species is missing.", 3};
    if (!headerHasNumber(lines[3], 16)) return ImageReadError{"The image's number of groups is missing.", 4};
    const double species = headerNumber(lines[2], 16);
    const double groups = headerNumber(lines[3], 16);
    if (!isCount(species))
        return ImageReadError{"The image's number of species is not a whole number from 1 to 2000000000.", 3};
    // Without species there is nothing to compare, and the file's length
    // would bound no group count.
    if (species == 0) return ImageReadError{"The image holds no species.", 3};
    if (groups < 0 || groups != std::floor(groups))
        return ImageReadError{"The image's number of groups is not a whole number.", 4};
    // A comparison makes groups x groups distances: no table holds more
    // groups than relevés.
    if (!(groups <= kLargestMaxReleves))
        return ImageReadError{"The image lists more groups than a table can hold (at most " +
                                  std::to_string(kLargestMaxReleves) + ").",
                              4};
    // Every announced line must be there before anything is allocated.
    const double needed = 4 + 2 * species + species * groups;
    if (needed > static_cast<double>(lines.size()))
        return ImageReadError{"The image ends before the lines its head announces.", static_cast<std::int32_t>(lines.size())};
    image.speciesCount = static_cast<std::int32_t>(species);
    image.groupCount = static_cast<std::int32_t>(groups);
    std::size_t at = 4;
    for (std::int32_t i = 0; i < image.speciesCount; ++i) {
        image.names.push_back(lines[at++]);
        const std::optional<double> layer = parseNumber(trim(lines[at]));
        image.layers.push_back(layer ? *layer : readLeadingNumber(lines[at]));
        ++at;
        if (!isInCodeRange(image.layers.back()))
            return ImageReadError{"A layer line holds a number out of range.", static_cast<std::int32_t>(at)};
    }
    image.values.reserve(static_cast<std::size_t>(species * groups));
    for (std::size_t k = 0; k < static_cast<std::size_t>(species * groups); ++k, ++at) {
        const std::string text = trim(lines[at]);
        const std::optional<double> v = parseNumber(text.substr(0, text.find(' ')));
        if (!v) return ImageReadError{"A value line holds no number.", static_cast<std::int32_t>(at + 1)};
        image.values.push_back(roundHalfEven(*v, 4));
    }
    return image;
}

}  // namespace kavro
