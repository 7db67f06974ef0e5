/*
 * Reads comma-separated text in which each line gives one species with its cover in one relevé,
 * and collects it as a StagedTable. Reader numbers species rows and relevés in the order they
 * first appear and finds them again through hash maps. previewCsvTable supplies the field count
 * against which csvColumnsValid checks the chosen columns; readCsvTable then relies on these being
 * at least 1. The first refused line ends the reading, and the result then carries only the error.
 */
#include "core/import/csv_table.h"

#include <algorithm>
#include <unordered_map>

#include "core/util/numtext.h"

namespace kavro {

namespace {

int usedColumnCount(const CsvTableOptions& o) {
    int widest = std::max({o.releveColumn, o.speciesColumn, o.coverColumn});
    // The layer column counts only when it is used, so lines may otherwise be too short to have
    // it.
    if (o.useLayer) widest = std::max(widest, o.layerColumn);
    return widest;
}

unsigned char csvCover(std::string_view field) {
    std::int32_t percent = wholeNumber(readLeadingNumber(field));
    // A cover of 0 or an unreadable low value is raised to 1 and 100 is lowered to 95, so the
    // codes run from 161 to 255 and fit one byte; 30 gives 190.
    percent = std::clamp(percent, 1, 95);
    return static_cast<unsigned char>(160 + percent);
}

struct Reader {
    // Held by reference, as is the file name, so both must outlive the reader.
    const CsvTableOptions& options;
    const std::string& file;
    StagedTable staged;
    std::unordered_map<std::int32_t, std::int32_t> releveByNumber;
    std::unordered_map<std::string, std::int32_t> rowByKey;
    // Cell index by (relevé, row), to merge repeated pairs.
    std::unordered_map<std::uint64_t, std::size_t> cellByPair;

    // Returns nothing for a line that was taken and also for an empty one. A refused line may
    // already have added its species row, so the staged table is not to be used after an error.
    std::optional<ImportError> line(const TextLine& line) {
        if (line.text.empty()) return std::nullopt;
        const std::vector<std::string> fields = splitCsvFields(line.text);
        const int needed = usedColumnCount(options);
        // Has to come before any call of field below, which indexes without a check of its own.
        if (static_cast<int>(fields.size()) < needed)
            return ImportError{"the line has " + std::to_string(fields.size()) + " fields, column " +
                                   std::to_string(needed) + " is needed",
                               file, line.number};
        auto field = [&](int column) -> const std::string& { return fields[static_cast<std::size_t>(column - 1)]; };

        const std::string& code = field(options.speciesColumn);
        const std::int16_t layer = options.useLayer ? layerCode(readLeadingNumber(field(options.layerColumn))) : std::int16_t{0};
        std::string key = code;
        // The zero character keeps code and layer apart; without it "AB1" in layer 2 and "AB" in
        // layer 12 would both become "AB12".
        key.push_back('\0');
        key += std::to_string(layer);
        std::int32_t row = 0;
        if (const auto found = rowByKey.find(key); found != rowByKey.end()) {
            row = found->second;
        } else {
            // Checked only for a new row, so a file with exactly maxSpecies rows is accepted and
            // known species still pass at the limit.
            if (staged.speciesCount() >= options.maxSpecies)
                return ImportError{"the file holds more species rows than the limit of " +
                                       std::to_string(options.maxSpecies),
                                   file, line.number};
            staged.speciesNames.push_back(code);
            staged.speciesLayers.push_back(layer);
            // Taken after the push, so the first row gets number 1.
            row = staged.speciesCount();
            rowByKey.emplace(std::move(key), row);
        }

        const std::optional<std::int32_t> read = releveNumberIn(field(options.releveColumn));
        if (!read) return ImportError{releveNumberRefusal(field(options.releveColumn)), file, line.number};
        const std::int32_t number = *read;
        std::int32_t releve = 0;
        if (const auto found = releveByNumber.find(number); found != releveByNumber.end()) {
            releve = found->second;
        } else {
            if (staged.releveCount() >= options.maxReleves)
                return ImportError{"The file size exceeded program limit of " + std::to_string(options.maxReleves) +
                                       " relev\xE9s. In case you want to import all data, please increase the "
                                       "limit or reduce number of relev\xE9s.",
                                   file, line.number};
            staged.releveNumbers.push_back(number);
            releve = staged.releveCount();
            releveByNumber.emplace(number, releve);
        }

        const unsigned char cover = csvCover(field(options.coverColumn));
        // Relevé in the upper 32 bits and row in the lower, so no two pairs share a key.
        const std::uint64_t pair = (static_cast<std::uint64_t>(releve) << 32) | static_cast<std::uint32_t>(row);
        if (const auto found = cellByPair.find(pair); found != cellByPair.end()) {
            StagedCell& earlier = staged.cells[found->second];
            // A repeated pair adds no cell: codes 190 and then 175 leave 190 at the place of the
            // first.
            earlier.cover = std::max(earlier.cover, cover);
            return std::nullopt;
        }
        // The size before the push is the index the new cell is about to get.
        cellByPair.emplace(pair, staged.cells.size());
        staged.cells.push_back(StagedCell{row, releve, cover});
        return std::nullopt;
    }
};

}  // namespace

CsvPreview previewCsvTable(std::string_view bytes, bool omitFirstLine) {
    CsvPreview preview;
    const std::vector<TextLine> lines = textLines(bytes);
    // Counted on the second line, whether or not the first is omitted; with fewer than two lines
    // the count stays at its default.
    if (lines.size() >= 2) preview.fieldCount = static_cast<int>(splitCsvFields(lines[1].text).size());
    const std::size_t first = omitFirstLine ? 1 : 0;
    // The limit counts from the first line of the file, so the preview has one line more when that
    // line is not omitted.
    const std::size_t last = std::min(lines.size(), std::size_t{kCsvPreviewLines} + 1);
    for (std::size_t i = first; i < last; ++i) preview.lines.emplace_back(lines[i].text);
    return preview;
}

bool csvColumnsValid(const CsvTableOptions& o, int fieldCount) {
    auto valid = [fieldCount](int column) { return column >= 1 && column <= fieldCount; };
    // The layer column may hold any number while it is not used.
    return valid(o.releveColumn) && valid(o.speciesColumn) && valid(o.coverColumn) &&
           (!o.useLayer || valid(o.layerColumn));
}

ImportResult<StagedTable> readCsvTable(std::string_view bytes, const std::string& file,
                                       const CsvTableOptions& options) {
    ImportResult<StagedTable> result;
    const std::vector<TextLine> lines = textLines(bytes);
    Reader reader{options, file, {}, {}, {}, {}};
    const std::size_t first = options.omitFirstLine ? 1 : 0;
    const auto total = static_cast<std::int64_t>(bytes.size());
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (auto error = reader.line(lines[i])) {
            result.error = std::move(error);
            return result;
        }
        // Asked at every 1024th line only, to keep the calls rare; an answer of false cancels.
        if (options.progress && (i % 1024) == 0 && !options.progress(static_cast<std::int64_t>(lines[i].end), total)) {
            result.error = ImportError{"cancelled", file, lines[i].number, true};
            return result;
        }
    }
    // Reached only when no line was refused, so value stays at its default on an error or a
    // cancel.
    result.value = std::move(reader.staged);
    return result;
}

}  // namespace kavro
