/*
 * Turns comma-separated text into blank-filled columns in two passes over the same bytes.
 * measureCsvColumns finds the widths, then writeFixedLengthLines fills or cuts each field to them
 * and hands the text on in pieces. Both choose lines with dataLine and split them with cutFields,
 * so their columns agree.
 */
#include "core/import/csv_fixed_length.h"

#include <algorithm>

namespace kavro {

namespace {

// Compares byte by byte as unsigned values, so accented letters above 127 pass. Four blanks count
// as data, being longer than the three they begin with.
bool dataLine(std::string_view line) { return line > std::string_view("   "); }

// The fields of a line cut at every comma, as views into it.
void cutFields(std::string_view line, std::vector<std::string_view>& fields) {
    // Yields at least one field: an empty line gives one empty field, and "a,,b," gives four. The
    // views point into the line's text and are valid only as long as that is.
    fields.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(',', start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

ImportResult<FixedLengthColumns> measureCsvColumns(std::string_view bytes, const std::string& file,
                                                   const ImportProgress& progress) {
    ImportResult<FixedLengthColumns> result;
    const std::vector<TextLine> lines = textLines(bytes);
    if (lines.empty()) {
        result.error = ImportError{"the file is empty", file, 0};
        return result;
    }
    std::vector<std::string_view> fields;
    cutFields(lines[0].text, fields);
    std::vector<std::size_t>& widths = result.value.widths;
    // The first line sets the number of columns but not their widths, as the loop starts at the
    // second.
    widths.assign(fields.size(), 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (readStopped(progress, lines[i], bytes.size())) {
            result.error = ImportError{"cancelled", file, lines[i].number, true};
            return result;
        }
        if (!dataLine(lines[i].text)) continue;
        cutFields(lines[i].text, fields);
        // Fields beyond the columns of the first line are ignored, and the writer drops them too.
        for (std::size_t c = 0; c < widths.size() && c < fields.size(); ++c)
            widths[c] = std::max(widths[c], fields[c].size());
    }
    for (std::size_t c = 1; c < widths.size(); ++c) ++widths[c];
    return result;
}

FixedLengthWrite writeFixedLengthLines(std::string_view bytes, const FixedLengthColumns& columns,
                                       const OutputSink& out, const ImportProgress& progress) {
    const std::vector<std::size_t>& widths = columns.widths;
    const auto total = static_cast<std::int64_t>(bytes.size());
    std::string piece;
    std::vector<std::string_view> fields;
    auto handOver = [&](const TextLine& line) {
        // The piece is emptied only after the sink has taken it, and progress is told after that,
        // so a cancelled run leaves the pieces already handed over with the sink.
        if (!out(piece)) return FixedLengthWrite::WriteFailed;
        piece.clear();
        if (progress && !progress(static_cast<std::int64_t>(line.end), total)) return FixedLengthWrite::Cancelled;
        return FixedLengthWrite::Written;
    };
    // Blanks of the columns from c to the last, for the columns a short line leaves empty.
    std::vector<std::size_t> widthFrom(widths.size() + 1, 0);
    // Widths 4, 3 and 8 give 15, 11, 8 and 0; the last entry serves lines that fill all columns.
    for (std::size_t c = widths.size(); c-- > 0;) widthFrom[c] = widthFrom[c + 1] + widths[c];
    const std::vector<TextLine> lines = textLines(bytes);
    for (const TextLine& line : lines) {
        if (readStopped(progress, line, bytes.size())) return FixedLengthWrite::Cancelled;
        if (!dataLine(line.text)) continue;
        cutFields(line.text, fields);
        const std::size_t filled = std::min(fields.size(), widths.size());
        for (std::size_t c = 0; c < filled; ++c) {
            // Cuts a heading that is longer than the data below it, since headings are not
            // measured.
            const std::size_t kept = std::min(fields[c].size(), widths[c]);
            piece.append(fields[c].substr(0, kept));
            piece.append(widths[c] - kept, ' ');
            // A long line is handed over in pieces too.
            if (piece.size() >= kFixedLengthPiece) {
                if (const FixedLengthWrite w = handOver(line); w != FixedLengthWrite::Written) return w;
            }
        }
        for (std::size_t blanks = widthFrom[filled]; blanks > 0;) {
            if (piece.size() >= kFixedLengthPiece) {
                if (const FixedLengthWrite w = handOver(line); w != FixedLengthWrite::Written) return w;
            }
            // Never 0, because a full piece was handed over just above, so the loop always
            // advances.
            const std::size_t run = std::min(blanks, kFixedLengthPiece - piece.size());
            piece.append(run, ' ');
            blanks -= run;
        }
        piece += "\r\n";
    }
    if (!piece.empty() && !out(piece)) return FixedLengthWrite::WriteFailed;
    return FixedLengthWrite::Written;
}

}  // namespace kavro
