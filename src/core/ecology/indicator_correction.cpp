/*
 * Ranks the shown species by their fidelity to a target group of relevés and averages the
 * indicator values of the best ranked into six recalculated values. targetColumns marks the group;
 * the counts made on it then come in as TargetCounts, and correctIndicatorValues turns them into a
 * result holding either a stop with its message or the labels and list lines. Arrays over rows,
 * display columns, ranks and factors are used from index 1. listLine and correctionClipboardLine
 * share one layout by column position, so a change of width in the first must be followed in the
 * second.
 */
#include "core/ecology/indicator_correction.h"

#include <algorithm>
#include <charconv>

#include "core/indicators/indicator_codes.h"
#include "core/model/packed.h"
#include "core/sorting/fifo_quicksort.h"
#include "core/stats/thresholds.h"
#include "core/util/numtext.h"

namespace kavro::ecology {

namespace {

constexpr const char* kNone = "-";

// Shortest decimal form with "." (12, 6.2).
std::string shortest(double value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Zero bytes become blanks rather than ending the text, so a short code keeps its full width and
// the codes after it stay in their columns.
std::string codeText(const IndicatorText& code) {
    std::string text(code.data(), code.size());
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

std::string trimmedName(const std::string& name) { return trim(name); }

// One species row in the ranking; the row is carried along because sorting loses the original
// position.
struct Ranked {
    double fidelity = 0;
    std::int32_t row = 0;
};

}  // namespace

// The list line of a ranked row (layout in the header).
std::string listLine(const Table& t, std::int32_t rankedRow, double fidelity, const TargetCounts& counts) {
    const SpeciesRecord& record = t.speciesRecords[static_cast<std::size_t>(rankedRow)];
    const auto row = static_cast<std::size_t>(rankedRow);
    // Rows beyond the end of the counts read as 0.
    const std::int32_t n = row < counts.n.size() ? counts.n[row] : 0;
    const std::int32_t np = row < counts.np.size() ? counts.np[row] : 0;
    const std::int16_t layer = t.speciesLayers[row];
    const std::string layerDigits = std::to_string(layer);
    // Columns, counted from 1: fidelity 1..10 and two blanks, name 13..40, layer 41..44, a blank,
    // n 46..49, the colon, np 51..54.
    std::string line = padLeft("(" + formatNumber(fidelity, "0.00") + ")", 10) + "  ";
    line += leftAlign(record.name, 28);
    line += padLeft("[" + layerDigits + "]", 4);
    line += ' ';
    line += padLeft(std::to_string(n), 4) + ":" + padRight(std::to_string(np), 4);
    // Filling up to 57 makes the first code start at column 58, where correctionClipboardLine
    // looks for it.
    line = padRight(line, 57);
    const bool validId = record.id >= 1 && static_cast<std::size_t>(record.id) < t.speciesIndicatorValues.size();
    for (std::size_t k = 1; k <= 6; ++k)
        line += validId ? codeText(t.speciesIndicatorValues[static_cast<std::size_t>(record.id)][k]) : "    ";
    return line;
}

// Synoptic choice compares each display column's group number with the chosen one; species
// analysis walks the current species' occurrence string and marks the column of each relevé found.
std::vector<char> targetColumns(const Table& t, std::int32_t currentRow, const CorrectionChoice& choice,
                                const std::vector<std::int32_t>& releveGroups) {
    std::vector<char> target(static_cast<std::size_t>(t.releveCount) + 1, 0);
    if (!choice.speciesAnalysis) {
        for (std::int32_t col = 1; col <= t.releveCount && static_cast<std::size_t>(col) < releveGroups.size(); ++col)
            target[static_cast<std::size_t>(col)] = releveGroups[static_cast<std::size_t>(col)] == choice.synopticColumn;
        return target;
    }
    // A row or species ID out of range leaves every column unmarked, which means an empty target
    // group.
    if (currentRow < 1 || currentRow > t.speciesRowCount) return target;
    const std::int32_t id = t.speciesRecords[static_cast<std::size_t>(currentRow)].id;
    if (id < 1 || static_cast<std::size_t>(id) >= t.speciesOccurrences.size()) return target;
    const std::string& occ = t.speciesOccurrences[static_cast<std::size_t>(id)];
    // Each packed cell names a relevé by ID, which releveColumnById turns into a display column.
    // IDs without a column in 1..releveCount are passed over.
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
        const std::int32_t releve = packedCellAt(occ, pos).number;
        if (releve < 1 || static_cast<std::size_t>(releve) >= t.releveColumnById.size()) continue;
        const std::int32_t col = t.releveColumnById[static_cast<std::size_t>(releve)];
        if (col >= 1 && col <= t.releveCount) target[static_cast<std::size_t>(col)] = 1;
    }
    return target;
}

// The table and the row play no part, so the check can run before anything is counted. When both
// conditions hold, the single synoptic column is the one reported.
CorrectionResult checkCorrectionChoice(const Table&, std::int32_t, const CorrectionChoice& choice) {
    CorrectionResult r;
    if (!choice.speciesAnalysis && choice.synopticColumns < 2) {
        r.stop = CorrectionStop::OneSynopticColumn;
        r.message = "More than one synoptic column is needed!!!";
        r.title = "Program Info";
    } else if (choice.weighted && !choice.byCount && choice.number >= 100) {
        // The weight (fidelity - t) / (100 - t) has no meaning there.
        r.stop = CorrectionStop::CutLevelTooHigh;
        r.message = "The fidelity cut level must be below 100 for weighted values!!!";
        r.title = "KAVRO";
    }
    return r;
}

// Forms the fidelity of each shown row, then hands over to the overload below. Rows with n of 0
// keep 0, and with an empty or complete target group all stay 0, since that overload stops there
// anyway.
CorrectionResult correctIndicatorValues(const Table& t, std::int32_t currentRow, const CorrectionChoice& choice,
                                        const TargetCounts& counts, const FidelityOf& fidelity, bool listLines) {
    const std::int32_t shown = t.shownSpeciesCount;
    std::vector<double> byRow(static_cast<std::size_t>(std::max(shown, 0)) + 1, 0.0);
    // The stops come before any fidelity (Np of 0 or N would admit none).
    if (counts.Np >= 1 && counts.N - counts.Np >= 1)
        for (std::int32_t row = 1; row <= shown; ++row) {
            const auto i = static_cast<std::size_t>(row);
            const std::int32_t n = i < counts.n.size() ? counts.n[i] : 0;
            const std::int32_t np = i < counts.np.size() ? counts.np[i] : 0;
            if (n > 0) byRow[i] = fidelity(counts.N, counts.Np, n, np);
        }
    return correctIndicatorValues(t, currentRow, choice, counts, byRow, listLines);
}

CorrectionResult correctIndicatorValues(const Table& t, std::int32_t currentRow, const CorrectionChoice& choice,
                                        const TargetCounts& counts, std::span<const double> fidelityByRow,
                                        bool listLines) {
    CorrectionResult r = checkCorrectionChoice(t, currentRow, choice);
    if (r.stop != CorrectionStop::None) return r;
    const std::int32_t shown = t.shownSpeciesCount;
    // The upper bound is at least 1 because std::clamp needs its bounds in order even when no row
    // is shown.
    const std::int32_t current = std::clamp(currentRow, 1, std::max(shown, 1));
    const std::string& currentName = t.speciesRecords[static_cast<std::size_t>(current)].name;
    r.speciesName = currentName;
    r.N = counts.N;
    r.Np = counts.Np;
    if (counts.Np < 1) {
        r.stop = CorrectionStop::EmptyTarget;
        // The hex escape ends before the "s", which is no hex digit; a letter from a to f there
        // would be read as part of it.
        r.message = "Minimum number of relev\xE9s with " + trimmedName(currentName) + " must be higher than 0!!!";
        r.title = "KAVRO";
        return r;
    }
    if (counts.N - counts.Np < 1) {
        r.stop = CorrectionStop::WholeTable;
        r.message = "Maximum number of relev\xE9s with " + trimmedName(currentName) +
                    " must be by 1 lower than the number of relev\xE9s in the coloured group!!!";
        r.title = "KAVRO";
        return r;
    }
    const std::int32_t currentId = t.speciesRecords[static_cast<std::size_t>(current)].id;
    // A synoptic column has no stored values of its own, so "-" stays for all six; it also stays
    // where the code's number is not above 0.
    for (std::size_t k = 1; k <= 6; ++k) {
        r.stored[k] = kNone;
        if (!choice.speciesAnalysis || currentId < 1 ||
            static_cast<std::size_t>(currentId) >= t.speciesIndicatorValues.size())
            continue;
        const IndicatorText& code = t.speciesIndicatorValues[static_cast<std::size_t>(currentId)][k];
        if (indicatorNumber(code) > 0) r.stored[k] = codeText(code);
    }

    const auto fidelityOfRow = [&](std::int32_t row) {
        const auto i = static_cast<std::size_t>(row);
        return i < fidelityByRow.size() ? fidelityByRow[i] : 0.0;
    };
    // Group rows ("###") are no species: they take no rank and are never listed.
    std::vector<Ranked> ranked;
    ranked.reserve(static_cast<std::size_t>(shown) + 1);
    // An unused entry at 0 makes the index equal to the rank.
    ranked.push_back({});
    for (std::int32_t row = 1; row <= shown; ++row)
        if (!t.speciesRecords[static_cast<std::size_t>(row)].name.starts_with("###"))
            ranked.push_back({fidelityOfRow(row), row});
    const auto species = static_cast<std::int32_t>(ranked.size()) - 1;
    if (current <= shown) r.maximumFidelity = formatNumber(fidelityOfRow(current), "0.00");
    // 7 species list 3, 200 list 100 and 201 also 100.
    const std::int32_t listLength = species > 200 ? 100 : species / 2;
    sorting::QuicksortRules rules;
    rules.onlyFirstPositions = listLength;
    // Highest fidelity first. The comparison sees nothing but fidelity, so the order of equal
    // species comes from the sort itself; another algorithm could move a tied species across the
    // cut and change the averages.
    sorting::fifoQuicksort(
        ranked, species, [](const Ranked& a, const Ranked& b) { return a.fidelity > b.fidelity; },
        sorting::AllTaking{}, rules);

    std::array<double, 7> valueSum{}, weightSum{};
    std::array<std::int32_t, 7> empty{};
    std::int32_t pairs = 0;
    const double number = choice.number;
    for (std::int32_t rank = 1; rank <= listLength; ++rank) {
        const Ranked& at = ranked[static_cast<std::size_t>(rank)];
        const SpeciesRecord& record = t.speciesRecords[static_cast<std::size_t>(at.row)];
        // Compared by name, so rows of the current species in other layers drop out too. The
        // skipped row still uses up its rank: with a count of 20 and the current species at rank
        // 1, at most 19 are selected.
        if (record.name == currentName || at.fidelity <= 0) continue;
        const bool validId = record.id >= 1 && static_cast<std::size_t>(record.id) < t.speciesIndicatorValues.size();
        // Lines are added before the selection, so the list also shows species that do not enter
        // the averages.
        if (listLines) r.lines.push_back({listLine(t, at.row, at.fidelity, counts), record.id});
        const bool selected = choice.byCount ? number >= rank : reachesThreshold(at.fidelity, number);
        if (selected && validId) {
            // By count, a number of 3 weights ranks 1, 2, 3 with 3, 2, 1. By cut level 20, a
            // fidelity of 60 weighs (60 - 20) / 80 = 0.5, and one exactly at the level weighs 0.
            // The divisor is above 0 because checkCorrectionChoice turned away levels of 100 or
            // more.
            const double weight = !choice.weighted ? 1.0
                                  : choice.byCount ? number - rank + 1
                                                   : std::max(0.0, (at.fidelity - number) / (100 - number));
            for (std::size_t k = 1; k <= 6; ++k) {
                const double v = indicatorNumber(t.speciesIndicatorValues[static_cast<std::size_t>(record.id)][k]);
                if (v > 0) {
                    valueSum[k] += v * weight;
                    weightSum[k] += weight;
                } else {
                    // A species without a value for this factor adds neither value nor weight, so
                    // it does not pull the average down.
                    ++empty[k];
                }
                ++pairs;
            }
        }
    }
    for (std::size_t k = 1; k <= 6; ++k) {
        const bool value = weightSum[k] > 0;
        // Values 7 and 4 with weights 3 and 1 give 25 * 10 / 4 = 62.5, rounded to the even 62 and
        // shown as 6.2.
        r.recalculated[k] = value ? shortest(roundHalfEven(valueSum[k] * 10 / weightSum[k]) / 10) : kNone;
        // With nothing missing the label is blank beside a value, and "0" where no weight was
        // gathered.
        r.emptyCounts[k] = empty[k] > 0 ? std::to_string(empty[k]) : value ? "" : "0";
    }
    // Each selected species added six pairs, one per factor, with or without a value.
    r.selectedSpecies = pairs / 6;
    return r;
}

// Cuts the line at listLine's columns; n and np are left out.
std::string correctionClipboardLine(const std::string& line) {
    const auto piece = [&](std::size_t from, std::size_t to) {  // 1-based, inclusive
        // A line too short yields empty fields, so the number of tabs stays the same.
        if (from > line.size()) return std::string();
        return trim(std::string_view(line).substr(from - 1, to - from + 1));
    };
    std::string fidelity = piece(1, 12);
    fidelity.erase(std::remove_if(fidelity.begin(), fidelity.end(), [](char c) { return c == '(' || c == ')'; }),
                   fidelity.end());
    // Going through a number drops brackets and trailing zeros: "(45.30)" becomes "45.3" in
    // quotes.
    std::string out = "\"" + shortest(parseNumber(fidelity).value_or(0)) + "\"";
    out += '\t' + piece(13, 41) + '\t' + piece(41, 44);
    for (std::size_t from : {58, 62, 66, 70, 74, 78}) out += '\t' + piece(from, from + 2);
    return out;
}

// A stopped result keeps its name and gets "-" in the other 21 fields, so every line has the same
// number of columns.
std::string correctionExportLine(const CorrectionResult& r, const std::string& name) {
    std::string line;
    const auto field = [&](const std::string& text) { line.append(text).push_back(';'); };
    field(name);
    const bool stopped = r.stop != CorrectionStop::None;
    field(stopped ? kNone : std::to_string(r.Np));
    field(stopped ? kNone : std::to_string(r.N));
    field(stopped ? kNone : std::to_string(r.selectedSpecies));
    for (std::size_t k = 1; k <= 6; ++k) field(stopped ? kNone : r.recalculated[k]);
    for (std::size_t k = 1; k <= 6; ++k) field(stopped ? kNone : r.stored[k]);
    for (std::size_t k = 1; k <= 6; ++k) field(stopped ? kNone : r.emptyCounts[k]);
    return line + "\r\n";
}

}  // namespace kavro::ecology
