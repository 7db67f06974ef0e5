#include "core/selection/number_lists.h"

#include <cmath>

#include "core/model/table.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string_view trimBlanksAndTabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<MarkEntry> readNumberListFile(std::string_view text) {
    std::vector<MarkEntry> entries;
    for (const std::string& raw : splitTextLines(text)) {
        const std::string_view line = trimBlanksAndTabs(raw);
        MarkEntry e;
        const std::size_t cut = line.find_first_of(" \t");
        if (cut == std::string_view::npos) {
            e.number = readLeadingNumber(line);
        } else {
            e.number = readLeadingNumber(line.substr(0, cut));
            const double colour = std::nearbyint(readLeadingNumber(trimBlanksAndTabs(line.substr(cut))));
            if (colour >= 0 && colour <= 7) e.colour = static_cast<std::int32_t>(colour);
        }
        entries.push_back(e);
    }
    return entries;
}

std::vector<double> readNumberListClipboard(std::string_view text) {
    std::vector<double> numbers;
    for (const std::string& line : splitTextLines(text))
        if (!trimBlanksAndTabs(line).empty()) numbers.push_back(readLeadingNumber(line));
    return numbers;
}

SourceNumberColumns::SourceNumberColumns(const Table& table) {
    first_.reserve(static_cast<std::size_t>(table.releveCount));
    for (std::int32_t c = 1; c <= table.releveCount; ++c)
        first_.try_emplace(table.releveNumbers[static_cast<std::size_t>(c)].sourceNumber, c);
}

std::int32_t SourceNumberColumns::columnOf(double number) const {
    if (!(std::abs(number) < 2147483648.0) || number != std::floor(number)) return 0;
    const auto it = first_.find(static_cast<std::int32_t>(number));
    return it == first_.end() ? 0 : it->second;
}

}  // namespace kavro
