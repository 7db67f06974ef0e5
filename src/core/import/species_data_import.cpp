/*
 * Cuts names out of fixed-column lines and pairs them with species rows, exactly or by
 * resemblance. infoFileLines supplies the list that matchSpeciesLines and speciesCandidates both
 * take: the first looks up equal names for the whole table, the second lists likely lines for one
 * name, filtered by similarityScore. Both cut with nameCut, so one range gives the same names in
 * either.
 */
#include "core/import/species_data_import.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/import/staged_table.h"
#include "core/util/numtext.h"

namespace kavro {

std::string rangeCut(std::string_view line, CharRange range) {
    if (range.first < 1 || range.last < range.first) return {};
    const auto start = static_cast<std::size_t>(range.first - 1);
    // substr throws for a start beyond the end, so short lines leave here; a count running past
    // the end is merely shortened: 3..5 of "abcd" gives "cd".
    if (start >= line.size()) return {};
    return std::string(line.substr(start, static_cast<std::size_t>(range.last - range.first + 1)));
}

std::string nameCut(std::string_view line, CharRange range) { return trim(rangeCut(line, range)); }

std::string rulerLine(std::size_t length) {
    std::string ruler(length, '-');
    // Column 10 gets "1" and column 20 "2"; column 100 shows "0".
    for (std::size_t c = 10; c <= length; c += 10) ruler[c - 1] = static_cast<char>('0' + (c / 10) % 10);
    return ruler;
}

std::vector<std::string> infoFileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (const TextLine& line : textLines(bytes)) lines.emplace_back(line.text);
    return lines;
}

std::optional<std::vector<std::int64_t>> matchSpeciesLines(const std::vector<std::string>& lines,
                                                           CharRange nameRange, const Table& table, int colour,
                                                           const ImportProgress& progress) {
    std::unordered_map<std::string, std::int64_t> firstLine;
    const auto total = static_cast<std::int64_t>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 256 == 0 && !stepProgress(progress, static_cast<std::int64_t>(i) + 1, total)) return std::nullopt;
        // emplace leaves an existing key alone, so the earliest line keeps a repeated name.
        firstLine.emplace(nameCut(lines[i], nameRange), static_cast<std::int64_t>(i));
    }
    // Slot 0 is unused so that rows index directly. Stored line indexes count from 0, unlike
    // SpeciesCandidate::line.
    std::vector<std::int64_t> match(static_cast<std::size_t>(table.shownSpeciesCount) + 1, -1);
    for (std::int32_t r = 1; r <= table.shownSpeciesCount; ++r) {
        if (colour >= 0 && table.speciesColours[r].index != colour) continue;
        const auto found = firstLine.find(trim(table.speciesRecords[r].name));
        if (found != firstLine.end()) match[static_cast<std::size_t>(r)] = found->second;
    }
    return match;
}

std::int64_t similarityScore(std::string_view name, std::string_view cut) {
    double score = 0.0;
    for (std::size_t p = 1; p <= name.size(); ++p) {
        // Position 0 means not found and makes the term 100 * p / p = 100. For "abc" against
        // "acb", a costs 0, b found at 3 costs 50 and c costs 100, together 150.
        std::size_t pos = 0;
        if (p <= cut.size()) {
            const std::size_t at = cut.find(name[p - 1], p - 1);
            if (at != std::string_view::npos) pos = at + 1;
        }
        score += 100.0 * std::fabs(static_cast<double>(pos) - static_cast<double>(p)) / static_cast<double>(p);
    }
    return static_cast<std::int64_t>(std::floor(score));
}

std::vector<SpeciesCandidate> speciesCandidates(const std::vector<std::string>& lines, CharRange nameRange,
                                                std::string_view name, bool byPriority) {
    std::vector<SpeciesCandidate> items;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string cut = nameCut(lines[i], nameRange);
        const std::int64_t score = similarityScore(name, cut);
        if (score >= 10000 && cut != name) continue;
        // Right alignment makes text order follow the scores, as a blank sorts before digits: "
        // 50" precedes "  150".
        std::string text = byPriority ? rightAlign(std::to_string(score), 5) + " " + cut : cut;
        items.push_back(SpeciesCandidate{std::move(text), static_cast<std::int64_t>(i) + 1});
    }
    // Stable, so equal texts stay in file order.
    std::stable_sort(items.begin(), items.end(),
                     [](const SpeciesCandidate& a, const SpeciesCandidate& b) { return a.text < b.text; });
    return items;
}

}  // namespace kavro
