/*
 * Turns the reference CSV files into text tables that tests query by row and column name, and the
 * input matrix into the sparse form the engine takes. Files pass through readCsv and splitCsvLine;
 * readMatrix then builds the sparse and the dense form from the same cells, so the two agree.
 * Unreadable files and unknown columns throw.
 */
#pragma once
// The classification reference files (CSV with a header line, texts in
// double quotes) and their input matrix, for the engine's tests.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/classification/twinspan/twinspan.h"
#include "core/util/files.h"

namespace kavro::twinspan_fixtures {

struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    // A row shorter than the header gives an empty text for its missing columns. The row index is
    // not checked, so it must be below rows.size().
    std::string at(std::size_t row, std::string_view column) const {
        for (std::size_t c = 0; c < header.size(); ++c)
            if (header[c] == column) return c < rows[row].size() ? rows[row][c] : std::string();
        throw std::runtime_error("no column " + std::string(column));
    }
};

inline std::vector<std::string> splitCsvLine(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        // Quotes only switch the mode and are dropped, so "a,b",1 gives the fields a,b and 1. A
        // doubled quote inside a field leaves nothing behind.
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else if (c != '\r') fields.back() += c;
    }
    return fields;
}

inline Csv readCsv(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes) throw std::runtime_error("cannot read " + path);
    Csv csv;
    std::size_t from = 0;
    bool first = true;
    while (from < bytes->size()) {
        auto to = bytes->find('\n', from);
        // A last line without a line end is still read; from then passes the size and ends the
        // loop.
        if (to == std::string::npos) to = bytes->size();
        const std::string_view line(bytes->data() + from, to - from);
        from = to + 1;
        // Blank lines are skipped before the header test, so the header is the first line with
        // text.
        if (line.empty() || line == "\r") continue;
        if (first) csv.header = splitCsvLine(line);
        else csv.rows.push_back(splitCsvLine(line));
        first = false;
    }
    return csv;
}

inline std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find(' ', at);
        const auto piece = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Empty pieces come from repeated or trailing spaces and are skipped; stod throws on text
        // that does not begin with a number.
        if (!piece.empty()) out.push_back(std::stod(piece));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

struct Matrix {
    TwinspanData data;
    std::vector<std::string> sampleNames;
    std::vector<std::string> speciesNames;
    std::vector<std::vector<double>> values;  // by sample, species
};

// input.csv: the sample name, then one column per species.
inline Matrix readMatrix(const std::string& path) {
    const Csv csv = readCsv(path);
    Matrix m;
    // Needs a header with at least one field, the one above the sample names.
    m.speciesNames.assign(csv.header.begin() + 1, csv.header.end());
    m.data.samples = static_cast<std::int32_t>(csv.rows.size());
    m.data.species = static_cast<std::int32_t>(m.speciesNames.size());
    m.data.start.push_back(0);
    for (const auto& row : csv.rows) {
        m.sampleNames.push_back(row[0]);
        m.values.emplace_back();
        for (std::size_t j = 1; j < row.size(); ++j) {
            const double v = std::stod(row[j]);
            m.values.back().push_back(v);
            // Only positive values enter the sparse form, while values keeps the zeros. A first
            // row A,0,3,1 stores species 1 and 2 with the values 3 and 1, and start becomes 0, 2.
            if (v > 0) {
                m.data.cellSpecies.push_back(static_cast<std::int32_t>(j - 1));
                m.data.cellValue.push_back(v);
            }
        }
        // The cells of sample i lie from start[i] up to, not including, start[i + 1], so start has
        // one entry more than there are samples.
        m.data.start.push_back(static_cast<std::int64_t>(m.data.cellSpecies.size()));
    }
    return m;
}

}  // namespace kavro::twinspan_fixtures
