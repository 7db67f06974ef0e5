/*
 * Reads two number lists out of a text report by walking its lines once with a single index:
 * forward to the first marker, through the sequence to the second marker, then through the
 * clusters to an ending line. The first bad field stops the reading and its error is returned in
 * place of a result. A separate check then compares the sequence with the number of records, which
 * the reading itself does not know.
 */
#include "core/classification/mulva_result.h"

#include <cmath>

#include "core/util/files.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The numbers of a block line: 7-character fields after its first character;
// a field of blanks only (padding at the end) is no field. A field must hold a
// whole number that fits: anything else is told by its line.
std::optional<ReadError> readFields(const std::string& line, std::size_t lineIndex, std::vector<std::int32_t>& into) {
    // The last field may be shorter than 7 characters, as substr stops at the line's end.
    for (std::size_t at = 1; at < line.size(); at += 7) {
        const std::string_view field = std::string_view(line).substr(at, 7);
        if (field.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::optional<double> read = parseNumber(field);
        const std::optional<std::int32_t> v = read ? wholeInt32(*read) : std::nullopt;
        if (!v) {
            ReadError e;
            // Fields are counted from 1: the one starting at index 15 is field 3.
            e.problem = "holds \"" + trim(field) + "\" in field " + std::to_string((at - 1) / 7 + 1) +
                        ", not a whole number of -2147483648 to 2147483647";
            e.line = static_cast<std::int64_t>(lineIndex) + 1;
            return e;
        }
        into.push_back(*v);
    }
    return std::nullopt;
}

bool ends(const std::string& line) {
    const std::string trimmed = trim(line);
    // The cast keeps bytes above 127 from counting as negative, and so as control characters.
    return trimmed.empty() || static_cast<unsigned char>(trimmed[0]) < ' ';
}

}  // namespace

ReadResult<MulvaResult> readMulvaResult(std::string_view text) {
    using Result = ReadResult<MulvaResult>;
    const auto noExpectedData = [] {
        ReadError e;
        e.kind = ReadError::Kind::NotATable;
        e.problem = kMulvaNoExpectedData;
        return Result::failed(e);
    };
    const std::vector<std::string> lines = splitTextLines(text);
    std::size_t k = 0;
    while (k < lines.size() && lines[k].find("SEQUENCE RESULTS:") == std::string::npos) ++k;
    // Covers both a marker not found (k equals the line count) and one on the last line.
    if (k + 1 >= lines.size()) return noExpectedData();
    MulvaResult result;
    for (++k; k < lines.size() && lines[k].find("CLASSIFICATION:") == std::string::npos; ++k)
        if (auto e = readFields(lines[k], k, result.sequence)) return Result::failed(*e);
    if (k + 1 >= lines.size()) return noExpectedData();
    for (++k; k < lines.size() && !ends(lines[k]); ++k)
        if (auto e = readFields(lines[k], k, result.clusters)) return Result::failed(*e);
    Result r;
    r.staged = std::move(result);
    return r;
}

std::string mulvaSequenceProblem(const MulvaResult& result, std::int32_t records) {
    std::vector<char> seen(static_cast<std::size_t>(std::max(records, 0)) + 1, 0);
    for (std::size_t p = 0; p < result.sequence.size(); ++p) {
        const std::int32_t k = result.sequence[p];
        // This range check must come before the lookup in seen, which k indexes directly.
        if (k < 1 || k > records)
            return "names record " + std::to_string(k) + " at position " + std::to_string(p + 1) + ", but the data file held " +
                   std::to_string(records) + " relev\xE9s";
        // The sequence 3, 1, 3 is reported at position 3, the second occurrence.
        if (seen[static_cast<std::size_t>(k)])
            return "names record " + std::to_string(k) + " twice (position " + std::to_string(p + 1) + ")";
        seen[static_cast<std::size_t>(k)] = 1;
    }
    return {};
}

}  // namespace kavro
