/*
 * Reads a species-by-relevé text file in two stages. readTextTable cuts the lines into names,
 * layers and cell runs, collects the distinct cell characters with preset percentages and settles
 * the relevé numbers. The caller may change those percentages before buildTextTable turns the
 * pending rows into a staged table. Nothing is dropped for its percentage until that second stage,
 * so one read can serve several sets of percentages.
 */
#include "core/import/text_table.h"

#include "core/formats/side_files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr std::string_view kFiveBlanks = "     ";

struct SpeciesLine {
    std::string name;
    std::int16_t layer = 0;
    std::string run;
};

// Works from gap to gap: "Poa", five blanks, "6", five blanks, "1.2" gives the name "Poa " with
// one blank of the gap kept, layer 6 and run "1.2". A missing gap, or nothing after the first one,
// gives no result.
std::optional<SpeciesLine> parseSpeciesLine(std::string_view line) {
    const std::size_t nameGap = line.find(kFiveBlanks);
    if (nameGap == std::string_view::npos) return std::nullopt;
    SpeciesLine s;
    s.name = std::string(line.substr(0, nameGap + 1));
    std::size_t i = nameGap + kFiveBlanks.size();
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) return std::nullopt;
    const char layer = line[i];
    // Only the first character after the gap decides the layer; anything but a digit counts as
    // layer 0.
    s.layer = layer >= '0' && layer <= '9' ? static_cast<std::int16_t>(layer - '0') : std::int16_t{0};
    const std::size_t layerGap = line.find(kFiveBlanks, i);
    if (layerGap == std::string_view::npos) return std::nullopt;
    std::size_t j = layerGap + kFiveBlanks.size();
    while (j < line.size() && line[j] == ' ') ++j;
    // Trailing blanks stay in the run and count as cells, so they matter for the equal-length
    // check in readTextTable.
    s.run = std::string(line.substr(j));
    return s;
}

}  // namespace

TextTableFiles findTextTableFiles(const std::string& chosen) {
    TextTableFiles files;
    const std::string withDot = sideFilePath(chosen, "");
    files.stem = withDot.substr(0, withDot.size() - 1);
    // The chosen file is usually the text file itself.
    files.text = sideFileIsTheTable(chosen, "TXT") ? std::optional<std::string>(chosen) : findSideFile(chosen, "TXT");
    files.releveNumbers = findSideFile(chosen, "TAB");
    files.structure = findSideFile(chosen, "str");
    files.data = findSideFile(chosen, "exp");
    return files;
}

// Letters are matched by case, so "R" gets 0 just as "." does. A character left at 0 yields no
// occurrence in buildTextTable.
double presetCoverPercent(char character) {
    switch (character) {
        case 'r': return 1;
        case '+': return 2;
        case '1': return 3;
        case 'm': return 4;
        case 'a': return 8;
        case '2': return 13;
        case 'b': return 18;
        case '3': return 38;
        case '4': return 63;
        case '5': return 88;
        default: return 0;
    }
}

std::string coverValueItem(const CoverValueRow& row) {
    return rightAlign(generalNumber(row.percent), 3) + " %     " + std::string(1, row.character);
}

ImportResult<PendingTextTable> readTextTable(std::string_view text, std::string_view releveNumbers,
                                             const std::string& file, const std::string& releveNumberFile,
                                             std::int32_t maxReleves,
                                             std::int32_t maxSpecies, const ImportProgress& progress) {
    ImportResult<PendingTextTable> result;
    PendingTextTable& p = result.value;
    // The error is set on the shared result, whose value still holds the rows read so far; callers
    // must test the error before using the value.
    auto refuse = [&](std::string what, std::int64_t line) {
        result.error = ImportError{std::move(what), file, line};
        return result;
    };
    std::array<bool, 256> seen{};
    for (const TextLine& line : textLines(text)) {
        if (readStopped(progress, line, text.size())) {
            // A cancelled read drops the rows already collected.
            result.value = PendingTextTable{};
            result.error = ImportError{"cancelled", file, line.number, true};
            return result;
        }
        // A line under five characters, an empty one included, ends the table; what follows it is
        // not read.
        if (line.text.size() < 5) break;
        auto species = parseSpeciesLine(line.text);
        if (!species) return refuse("the line holds no name, layer and cells parted by five blanks", line.number);
        if (static_cast<std::int32_t>(p.names.size()) >= maxSpecies)
            return refuse("the file holds more species rows than the limit of " + std::to_string(maxSpecies),
                          line.number);
        const auto length = static_cast<std::int32_t>(species->run.size());
        // The first species line sets the relevé count that later lines must match.
        if (!p.names.empty() && length != p.releveCount)
            return refuse("the line has " + std::to_string(length) + " cells, the lines above have " +
                              std::to_string(p.releveCount),
                          line.number);
        if (length > maxReleves)
            return refuse("the line has more cells than the limit of " + std::to_string(maxReleves) +
                              " relev\xE9s",
                          line.number);
        p.releveCount = length;
        for (const char c : species->run) {
            auto& known = seen[static_cast<unsigned char>(c)];
            if (known) continue;
            // Tested only for a character not seen before, so a file with exactly
            // kMaxCoverCharacters different ones is accepted.
            if (static_cast<int>(p.coverValues.size()) >= kMaxCoverCharacters)
                return refuse("the cells use more than " + std::to_string(kMaxCoverCharacters) +
                                  " different characters",
                              line.number);
            known = true;
            p.coverValues.push_back(CoverValueRow{c, presetCoverPercent(c)});
        }
        p.names.push_back(std::move(species->name));
        p.layers.push_back(species->layer);
        p.runs.push_back(std::move(species->run));
    }

    const std::vector<TextLine> tab = textLines(releveNumbers);
    // The numbers are matched by line position alone, so a file with one line too many or too few
    // is not used at all: three relevés and four lines give 1, 2, 3.
    p.releveNumbersByPosition = static_cast<std::int64_t>(tab.size()) != p.releveCount;
    p.releveNumbers.reserve(static_cast<std::size_t>(p.releveCount));
    for (std::int32_t j = 1; j <= p.releveCount; ++j) {
        if (p.releveNumbersByPosition) {
            p.releveNumbers.push_back(j);
            continue;
        }
        const TextLine& line = tab[static_cast<std::size_t>(j - 1)];
        const std::optional<std::int32_t> number = releveNumberIn(line.text);
        if (!number) {
            // Built here and not through refuse, because the error must name the relevé-number
            // file and its own line.
            result.error = ImportError{releveNumberRefusal(line.text), releveNumberFile, line.number};
            return result;
        }
        p.releveNumbers.push_back(*number);
    }
    return result;
}

StagedTable buildTextTable(const PendingTextTable& pending, const std::vector<CoverValueRow>& coverValues) {
    // Indexed by the byte value; the casts to unsigned char keep characters above 127 from
    // becoming negative indexes.
    std::array<std::optional<unsigned char>, 256> coverOf{};
    // The first row of a character with a percentage above 0 counts.
    for (const CoverValueRow& row : coverValues) {
        auto& code = coverOf[static_cast<unsigned char>(row.character)];
        // A row of 0 % leaves the slot empty, so a later row for the same character can still fill
        // it; once filled, it stays.
        if (!code) code = coverCodeOfPercent(row.percent);
    }
    StagedTable staged;
    staged.speciesNames = pending.names;
    staged.speciesLayers = pending.layers;
    staged.releveNumbers = pending.releveNumbers;
    // Going row by row lists the cells of a relevé in ascending species order, which
    // buildStagedTable carries into its occurrence string.
    for (std::size_t r = 0; r < pending.runs.size(); ++r) {
        const std::string& run = pending.runs[r];
        for (std::size_t j = 0; j < run.size(); ++j) {
            // A character without a row in coverValues has no code and is skipped like one with 0
            // %.
            const auto& code = coverOf[static_cast<unsigned char>(run[j])];
            if (code)
                staged.cells.push_back(
                    StagedCell{static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(j + 1), *code});
        }
    }
    return staged;
}

}  // namespace kavro
