#include "core/import/csv_fixed_length.h"

#include <algorithm>
#include <vector>

#include "core/util/numtext.h"

namespace kavro {

namespace {

bool dataLine(std::string_view line) { return line > std::string_view("   "); }

}  // namespace

ImportResult<std::string> convertCsvToFixedLength(std::string_view bytes, const std::string& file,
                                                  const ImportProgress& progress) {
    ImportResult<std::string> result;
    const std::vector<TextLine> lines = textLines(bytes);
    if (lines.empty()) {
        result.error = ImportError{"the file is empty", file, 0};
        return result;
    }
    const std::size_t n = cutCells(lines[0].text, ',').size();
    std::vector<std::size_t> widths(n, 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (readStopped(progress, lines[i], bytes.size())) {
            result.error = ImportError{"cancelled", file, lines[i].number, true};
            return result;
        }
        if (!dataLine(lines[i].text)) continue;
        const auto fields = cutCells(lines[i].text, ',');
        for (std::size_t c = 0; c < n && c < fields.size(); ++c) widths[c] = std::max(widths[c], fields[c].size());
    }
    for (std::size_t c = 1; c < n; ++c) ++widths[c];

    std::string out;
    for (const TextLine& line : lines) {
        if (!dataLine(line.text)) continue;
        const auto fields = cutCells(line.text, ',');
        // A line with fewer fields than the first gets blank columns.
        for (std::size_t c = 0; c < n; ++c) out += leftAlign(c < fields.size() ? fields[c] : std::string(), widths[c]);
        out += "\r\n";
    }
    result.value = std::move(out);
    return result;
}

}  // namespace kavro
