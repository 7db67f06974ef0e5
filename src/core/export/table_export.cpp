#include "core/export/table_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/export/rtf_append.h"
#include "core/export/separated_fields.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/kept_lanes.h"
#include "core/util/numtext.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kavro {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A number as text output writes it: sign place, digits, one blank.
std::string numberForm(double value) { return printNumber(value) + " "; }

std::string digits(std::int64_t value) { return std::to_string(value); }

// The symbol of a cover percentage; a cover of 0 is a blank, codes below
// 160 (group shares) and above 95 % have none.
char symbolOf(const std::string& symbols, int percent) {
    if (percent == 0) return ' ';
    if (percent < 1 || percent > kExportSymbolCount || symbols.size() < kExportSymbolCount) return '.';
    return symbols[static_cast<std::size_t>(percent - 1)];
}

// Calls f(position, percent) for every cell of the species row that lies in
// an exported relevé: one pass over the species' own cells.
template <typename F>
void forExportedCells(const Table& table, std::int32_t row, const std::vector<std::int32_t>& positionById, F&& f) {
    const std::int32_t id = table.speciesRecords[static_cast<std::size_t>(row)].id;
    if (id < 1 || static_cast<std::size_t>(id) >= table.speciesOccurrences.size()) return;
    const std::string& s = table.speciesOccurrences[static_cast<std::size_t>(id)];
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t releve = packedCellAt(s, pos).number;
        if (releve < 1 || static_cast<std::size_t>(releve) >= positionById.size()) continue;
        const std::int32_t k = positionById[static_cast<std::size_t>(releve)];
        if (k > 0) f(k, coverPercent(packedCellAt(s, pos).cover));
    }
}

std::string cutName(const Table& table, std::int32_t row, std::int32_t length) {
    const std::string& name = table.speciesRecords[static_cast<std::size_t>(row)].name;
    return trim(std::string_view(name).substr(0, static_cast<std::size_t>(std::max(0, length))));
}

std::int32_t releveIdAt(const Table& table, std::int32_t column) {
    return table.releveNumbers[static_cast<std::size_t>(column)].id;
}

const std::string& shortHeaderOf(const Table& table, std::int32_t releveId) {
    static const std::string kNone;
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= table.shortHeaderValues.size()) return kNone;
    return table.shortHeaderValues[static_cast<std::size_t>(releveId)];
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(items[i]);
    }
    return out;
}

// The cells of a row joined by ";" where most cells hold the same empty
// text: the row is copied from a ready run of "empty;" texts, and only the
// occupied cells are written one by one.
class JoinedCells {
public:
    JoinedCells(std::size_t n, std::string_view empty) : n_(n), step_(empty.size() + 1) {
        run_.reserve(n * step_);
        for (std::size_t k = 0; k < n; ++k) {
            run_ += empty;
            run_ += ';';
        }
    }
    // The exported positions (0-based) and covers of a species row; a
    // position met twice keeps its last cover, as the row's string lists them.
    std::vector<std::pair<std::int32_t, int>>& cells() { return cells_; }
    // Appends the cells 0..n-1, text(cover) for the occupied ones.
    template <typename Text>
    void append(std::string& line, Text text) {
        std::stable_sort(cells_.begin(), cells_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::size_t next = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i + 1 < cells_.size() && cells_[i + 1].first == cells_[i].first) continue;
            const auto k = static_cast<std::size_t>(cells_[i].first);
            line.append(run_.data(), (k - next) * step_);
            line += text(cells_[i].second);
            line += ';';
            next = k + 1;
        }
        line.append(run_.data(), (n_ - next) * step_);
        if (n_ > 0) line.pop_back();
    }

private:
    std::size_t n_, step_;
    std::string run_;
    std::vector<std::pair<std::int32_t, int>> cells_;
};

// The exported cells of a species row gathered for a JoinedCells; false when it has none.
bool gatherRowCells(const Table& table, std::int32_t row, const std::vector<std::int32_t>& positionById, JoinedCells& joined) {
    joined.cells().clear();
    forExportedCells(table, row, positionById,
                     [&](std::int32_t k, int percent) { joined.cells().push_back({k - 1, percent}); });
    return !joined.cells().empty();
}

}  // namespace

std::string defaultExportSymbols() {
    std::string s;
    for (int p = 1; p <= kExportSymbolCount; ++p)
        s += p == 1 ? 'r' : p == 2 ? '+' : p == 3 ? '1' : p < 25 ? '2' : p < 50 ? '3' : p < 75 ? '4' : '5';
    return s;
}

std::string exportSymbolsOrDefault(std::string_view kept) {
    if (kept.size() < kExportSymbolCount) return defaultExportSymbols();
    return std::string(kept.substr(0, kExportSymbolCount));
}

std::int32_t clampNameLength(double n) {
    if (!(n >= 5)) return 5;
    if (n > 60) return 60;
    return static_cast<std::int32_t>(roundHalfEven(n));
}

std::string exportColourName(int colour) {
    static constexpr std::array<const char*, 8> kNames = {"white", "red",    "blue",   "sea-green",
                                                          "green", "yellow", "violet", "grey"};
    return colour >= 0 && colour < 8 ? kNames[static_cast<std::size_t>(colour)] : "";
}

std::string tableFileTitleName(std::string_view path) {
    if (path.size() <= 3) return "";
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return trim(name.substr(0, 50));
}

std::vector<std::string> HeaderRecords::names() const {
    std::vector<std::string> out;
    for (std::int32_t j = 1; j <= fieldCount(); ++j) out.push_back(trim(layout->fields[static_cast<std::size_t>(j)].name));
    return out;
}

std::vector<std::string> HeaderRecords::values(std::int32_t releveId) const {
    std::vector<std::string> out;
    const std::int32_t fields = fieldCount();
    if (fields == 0) return out;
    std::string record;
    if (data && releveId >= 1)
        record = data->bytesAt(static_cast<std::int64_t>(releveId - 1) * data->stride(), data->recordLength());
    for (std::int32_t j = 1; j <= fields; ++j) {
        const std::int32_t start = layout->fields[static_cast<std::size_t>(j)].start;
        const std::int32_t length = j < fields ? layout->fields[static_cast<std::size_t>(j + 1)].start - start
                                               : static_cast<std::int32_t>(record.size()) - start + 1;
        if (start < 1 || length <= 0 || static_cast<std::size_t>(start - 1) >= record.size()) {
            out.emplace_back();
            continue;
        }
        out.push_back(trim(std::string_view(record).substr(static_cast<std::size_t>(start - 1),
                                                           static_cast<std::size_t>(length))));
    }
    return out;
}

std::vector<std::int32_t> exportedColumns(const Table& table, int colour) {
    std::vector<std::int32_t> columns;
    for (std::int32_t j = 1; j <= table.releveCount; ++j)
        if (colour == kAllReleves || table.releveColours[static_cast<std::size_t>(j)].index == colour)
            columns.push_back(j);
    return columns;
}

std::vector<std::int32_t> exportPositionById(const Table& table, const std::vector<std::int32_t>& columns) {
    std::vector<std::int32_t> position(static_cast<std::size_t>(table.maxReleves) + 1, 0);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::int32_t id = releveIdAt(table, columns[k]);
        if (id >= 1 && static_cast<std::size_t>(id) < position.size())
            position[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(k + 1);
    }
    return position;
}

// ---- RTF ----

namespace {

constexpr std::string_view kBoldEmpty = "{\\b\\fs16  \\par}";

// Whether a bar follows the column.
bool barAfter(const Table& table, std::int32_t column, const TableExportOptions& o) {
    const std::int32_t s = table.releveSeparatorLevels[static_cast<std::size_t>(column)];
    return s >= 1 && (!o.separatorHierarchy || s <= o.separatorLevel);
}

std::string withBars(std::string_view cells, const std::vector<char>& bars) {
    std::string out;
    out.reserve(cells.size() * 2);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        out += cells[k];
        if (bars[k]) out += '|';
    }
    return out;
}

// The six head-row digits of a short header, top to bottom; "......" for a
// value that is no number.
std::array<char, 6> headDigits(std::string_view value) {
    std::array<char, 6> d;
    d.fill('.');
    const auto v = parseNumber(value);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 9e15) return d;
    const auto r = static_cast<std::int64_t>(roundHalfEven(*v));
    std::int64_t power = 100000;
    for (std::size_t i = 0; i < 6; ++i, power /= 10) {
        const std::int64_t digit = i == 0 ? r / power : r / power - 10 * (r / (power * 10));
        d[i] = std::to_string(digit)[0];
    }
    return d;
}

// The cells with their bars, escaped where a symbol needs it.
void appendCells(std::string& f, std::string_view cells, const std::vector<char>& bars, bool anyBar) {
    const bool plain = std::none_of(cells.begin(), cells.end(), [](char c) {
        return c == '\\' || c == '{' || c == '}' || static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain && !anyBar) {
        f.append(cells);
        return;
    }
    f += rtfEscape(withBars(cells, bars));
}

bool plainRtf(char c) { return c != '\\' && c != '{' && c != '}' && static_cast<unsigned char>(c) < 0x80; }

// One RTF table being formed: piece by piece, handed on in blocks.
struct RtfTable {
    const Table& table;
    const TableExportOptions& o;
    TextSink& out;
    std::vector<std::int32_t> columns;
    std::vector<char> bars;  // a bar after the column
    bool anyBar = false;
    std::string f;

    void handOnLarge() {
        if (f.size() < (1u << 16)) return;
        out.put(f);
        f.clear();
    }
};

// The six head rows of the short headers' digits.
void appendHeadRows(RtfTable& r) {
    std::array<std::string, 6> rows;
    for (auto& row : rows) row.reserve(r.columns.size());
    for (const std::int32_t column : r.columns) {
        const auto d = headDigits(trim(shortHeaderOf(r.table, releveIdAt(r.table, column))));
        for (std::size_t k = 0; k < 6; ++k) rows[k] += d[k];
    }
    const std::string indent(static_cast<std::size_t>(r.o.nameLength + 8), ' ');
    for (const std::string& row : rows) r.f += "{\\fs16\\f4 " + indent + withBars(row, r.bars) + " \\par}";
    r.f.append(kBoldEmpty);
}

// The note of a rare species: its relevés' short headers with its symbols, in column order.
std::string rareNote(const RtfTable& r, std::vector<std::pair<std::int32_t, char>>& found, const std::string& name,
                     const std::string& layer) {
    std::sort(found.begin(), found.end());
    std::string note;
    for (const auto& [k, symbol] : found) {
        note += rtfEscape(trim(shortHeaderOf(r.table, releveIdAt(r.table, r.columns[static_cast<std::size_t>(k - 1)]))));
        note += ": ";
        note += rtfEscape(std::string(1, symbol));
        note += ", ";
    }
    note.resize(note.size() - 2);
    return " }{\\fs16\\i\\f4 " + rtfEscape(name) + " }{\\fs16\\f4\\ [" + layer + "] " + note + "; ";
}

// A row of the table: name, layer, the cells and the native name.
void appendSpeciesRow(RtfTable& r, std::int32_t i, const std::string& name, const std::string& layer,
                      const std::vector<std::pair<std::int32_t, char>>& placed, bool plainCells, std::string& cells) {
    const std::int32_t N = r.o.nameLength;
    std::string& f = r.f;
    f += "{\\fs16\\i\\f4 ";
    f += rtfEscape(name);
    if (static_cast<std::size_t>(N + 2) > name.size()) f.append(static_cast<std::size_t>(N + 2) - name.size(), ' ');
    f += "}{\\fs16\\f4\\ [";
    f += layer;
    f += "]   ";
    if (plainCells) {
        // The row of "." written in place, then the symbols of its cells.
        const std::size_t at = f.size();
        f.append(r.columns.size(), '.');
        for (const auto& [k, symbol] : placed) f[at + static_cast<std::size_t>(k - 1)] = symbol;
    } else {
        cells.assign(r.columns.size(), '.');
        for (const auto& [k, symbol] : placed) cells[static_cast<std::size_t>(k - 1)] = symbol;
        appendCells(f, cells, r.bars, r.anyBar);
    }
    if (r.o.nativeNames) {
        f += ' ';
        const std::int32_t id = r.table.speciesRecords[static_cast<std::size_t>(i)].id;
        if (id >= 1 && static_cast<std::size_t>(id) < r.table.speciesNativeNames.size())
            f += rtfEscape(trim(r.table.speciesNativeNames[static_cast<std::size_t>(id)]));
    }
    f += " \\par}";
}

// Every species row: a row of the table, or a note among the rare species;
// the notes come back in rare. False when cancelled.
bool appendSpeciesRows(RtfTable& r, std::string& rare, const ProgressReport& progress) {
    const Table& table = r.table;
    const TableExportOptions& o = r.o;
    const std::vector<std::int32_t> positionById = exportPositionById(table, r.columns);
    std::string cells;
    // Occurrences of one species by export position, for the rare note in column order.
    std::vector<std::pair<std::int32_t, char>> found, placed;
    // Without bars and with symbols that need no escaping a row goes straight into the text.
    const bool plainCells = !r.anyBar && std::all_of(o.symbols.begin(), o.symbols.end(), plainRtf);
    const std::int32_t rows = table.shownSpeciesCount;
    for (std::int32_t i = 1; i <= rows; ++i) {
        if (!reportProgress(progress, i - 1, rows)) return false;
        r.handOnLarge();
        found.clear();
        placed.clear();
        forExportedCells(table, i, positionById, [&](std::int32_t k, int percent) {
            const char symbol = symbolOf(o.symbols, percent);
            if (percent >= 0) placed.emplace_back(k, symbol);
            found.emplace_back(k, symbol);
        });
        const auto count = static_cast<std::int32_t>(found.size());
        const std::string name = cutName(table, i, o.nameLength);
        const std::string layer = digits(table.speciesLayers[static_cast<std::size_t>(i)]);
        if (count >= 1 && count <= o.rareThreshold) rare += rareNote(r, found, name, layer);
        if (o.allSpecies || count > o.rareThreshold) appendSpeciesRow(r, i, name, layer, placed, plainCells, cells);
    }
    return true;
}

// The short header and the header fields of every exported relevé.
void appendTableHead(RtfTable& r, const HeaderRecords& header) {
    r.f.append(kBoldEmpty).append(kBoldEmpty);
    r.f += "{\\b\\fs16 Table head: \\par}";
    r.f.append(kBoldEmpty);
    std::string names = "{\\fs16\\f4 Short header, ";
    names += rtfEscape(joined(header.names(), ", "));
    r.f += names + "  \\par}";
    for (const std::int32_t column : r.columns) {
        const std::int32_t id = releveIdAt(r.table, column);
        r.f += "{\\fs16\\f4 " + rtfEscape(trim(shortHeaderOf(r.table, id))) + ", " +
               rtfEscape(joined(header.values(id), ", ")) + "  \\par}";
        r.handOnLarge();
    }
    r.f.append(kBoldEmpty);
}

}  // namespace

bool writeTableRtf(const Table& table, const TableExportOptions& o, const HeaderRecords& header, TextSink& out,
                   const ProgressReport& progress) {
    RtfTable r{table, o, out, exportedColumns(table, o.releveColour), {}, false, {}};
    std::string& f = r.f;
    const auto n = static_cast<std::int32_t>(r.columns.size());
    f.append(kBoldEmpty).append(kBoldEmpty);
    f += "{\\b\\fs16\\ul Table from " + exportColourName(o.releveColour) + " relev\\'e9s of the file: " +
         rtfEscape(o.tableFileName) + " \\par}";
    f.append(kBoldEmpty);
    f += "{\\b\\fs16     Number of relev\\'e9s: " + digits(n) + "\\par}";
    f.append(kBoldEmpty);
    if (n < 2) {
        f += "{\\b\\fs16     Export terminated!!! \\par}";
        f.append(kBoldEmpty);
        out.put(f);
        return true;
    }

    r.bars.resize(r.columns.size());
    for (std::size_t k = 0; k < r.columns.size(); ++k) {
        r.bars[k] = barAfter(table, r.columns[k], o) ? 1 : 0;
        r.anyBar = r.anyBar || r.bars[k];
    }
    appendHeadRows(r);
    std::string rare;
    if (!appendSpeciesRows(r, rare, progress)) return false;
    if (!o.allSpecies) {
        f.append(kBoldEmpty).append(kBoldEmpty);
        f += "{\\fs16\\b\\f4 Other species:  \\par}";
        f.append(kBoldEmpty);
        const std::size_t first = rare.find_first_not_of(' ');
        f += "{\\fs16\\f4 " + (first == std::string::npos ? std::string() : rare.substr(first)) + " \\par}";
    }
    appendTableHead(r, header);
    out.put(f);
    return true;
}

// ---- Spreadsheet, first layout ----

bool writeSpreadsheet(const Table& table, const TableExportOptions& o, const HeaderRecords& header, TextSink& out,
                      const ProgressReport& progress) {
    const std::vector<std::int32_t> columns = exportedColumns(table, o.releveColour);
    const auto n = static_cast<std::int32_t>(columns.size());
    out.put(separatedField("Table from " + exportColourName(o.releveColour) + " relev\xE9s of the file: " + o.tableFileName));
    out.put(kCrLf);
    out.put(kCrLf);
    out.put("Number of relev\xE9s: " + digits(n));
    out.put(kCrLf);
    out.put(kCrLf);
    if (n < 2) {
        out.put("Export terminated!!!\r\n\r\n");
        return true;
    }
    out.put(";");
    for (const std::int32_t column : columns)
        out.put(";" + numberForm(table.releveNumbers[static_cast<std::size_t>(column)].sourceNumber));
    out.put("\r\n\r\n\r\n");

    const std::vector<std::int32_t> positionById = exportPositionById(table, columns);
    // The texts of the covers 0..95, formed once.
    std::array<std::string, 96> coverText;
    for (int p = 0; p <= 95; ++p)
        coverText[static_cast<std::size_t>(p)] =
            o.coversInPercent ? numberForm(p) : separatedField(std::string(1, p == 0 ? ' ' : symbolOf(o.symbols, p)));
    std::string other;
    auto text = [&](int cover) -> std::string_view {
        if (o.coversInPercent) cover = std::max(0, cover);
        if (cover >= 0 && cover <= 95) return coverText[static_cast<std::size_t>(cover)];
        other = o.coversInPercent ? numberForm(cover) : separatedField(std::string(1, symbolOf(o.symbols, cover)));
        return other;
    };
    JoinedCells row(columns.size(), o.coversInPercent ? numberForm(0) : ".");
    std::string line;
    for (std::int32_t i = 1; i <= table.shownSpeciesCount; ++i) {
        if (!reportProgress(progress, i - 1, table.shownSpeciesCount)) return false;
        if (!gatherRowCells(table, i, positionById, row)) continue;
        line = separatedField(cutName(table, i, o.nameLength)) + ";" + digits(table.speciesLayers[static_cast<std::size_t>(i)]) + ";";
        row.append(line, text);
        out.put(line);
        out.put(kCrLf);
    }

    if (o.headerData) {
        out.put("\r\n\r\n\r\nTable head:\r\n\r\n");
        out.put(separatedFields(header.names()));
        out.put(kCrLf);
        for (const std::int32_t column : columns) {
            out.put(" " + separatedFields(header.values(releveIdAt(table, column))));
            out.put(kCrLf);
        }
    }
    return true;
}

// ---- Spreadsheet, second layout ----

bool writeSpreadsheetSecond(const Table& table, const TableExportOptions& o, ExportValueKind kind, bool layerColumn,
                            const HeaderRecords& header, TextSink& out, const ProgressReport& progress) {
    const std::vector<std::int32_t> columns = exportedColumns(table, kAllReleves);
    if (columns.size() < 2) {
        out.put("Export terminated!!!\r\n\r\n");
        return true;
    }
    const std::string layerCell = layerColumn ? "; " : "";
    out.put("Relev\xE9 number " + layerCell);
    for (const std::int32_t column : columns)
        out.put(";" + numberForm(table.releveNumbers[static_cast<std::size_t>(column)].sourceNumber));
    out.put(kCrLf);
    if (o.headerData && header.fieldCount() > 0) {
        std::vector<std::vector<std::string>> values;
        values.reserve(columns.size());
        for (const std::int32_t column : columns) values.push_back(header.values(releveIdAt(table, column)));
        const std::vector<std::string> names = header.names();
        for (std::size_t j = 0; j < names.size(); ++j) {
            out.put(separatedField(names[j]) + layerCell);
            for (const auto& v : values) out.put(";" + separatedField(v[j]));
            out.put(kCrLf);
        }
    }

    const std::vector<std::int32_t> positionById = exportPositionById(table, columns);
    // Percentages as texts, formed once.
    std::array<std::string, 96> percentText;
    for (int p = 0; p <= 95; ++p) percentText[static_cast<std::size_t>(p)] = digits(p);
    // Symbols of the covers -160..95 as fields, formed once.
    std::array<std::string, 256> symbolText;
    for (int c = -160; c <= 95; ++c)
        symbolText[static_cast<std::size_t>(c + 160)] = separatedField(std::string(1, symbolOf(o.symbols, c)));
    std::string symbol;
    auto text = [&](int cover) -> std::string_view {
        switch (kind) {
        case ExportValueKind::Percentage:
            return cover > 0 ? percentText[static_cast<std::size_t>(std::min(cover, 95))] : percentText[0];
        case ExportValueKind::CoverCode:
            if (cover >= -160 && cover <= 95) return symbolText[static_cast<std::size_t>(cover + 160)];
            symbol = separatedField(std::string(1, symbolOf(o.symbols, cover)));
            return symbol;
        case ExportValueKind::Presence: break;
        }
        return "1";
    };
    JoinedCells row(columns.size(), kind == ExportValueKind::Percentage ? "0" : kind == ExportValueKind::CoverCode ? "." : "0");
    std::string line;
    for (std::int32_t i = 1; i <= table.shownSpeciesCount; ++i) {
        if (!reportProgress(progress, i - 1, table.shownSpeciesCount)) return false;
        if (!gatherRowCells(table, i, positionById, row)) continue;
        line = separatedField(cutName(table, i, o.nameLength)) + ";";
        if (layerColumn) line += digits(table.speciesLayers[static_cast<std::size_t>(i)]) + ";";
        row.append(line, text);
        out.put(line);
        out.put(kCrLf);
    }
    return true;
}

// ---- Database files ----

namespace {

// "0000000 " for a number; a species number is always held as a number here.
std::string sevenDigits(std::int32_t v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < 7) s.insert(0, 7 - s.size(), '0');
    return (v < 0 ? "-" : "") + s + " ";
}

std::string indicatorText(const IndicatorText& t) {
    std::string s;
    for (const char c : t) s += c == '\0' ? ' ' : c;
    return s;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

}  // namespace

void writeDatabaseSpecies(const Table& table, TextSink& out) {
    out.put("TurID   KavID   Taxon_name                                    Layer    Freq Colour   EEE E1  E2  "
              "E3  E4  E5  E6\r\n");
    for (std::int32_t i = 1; i <= table.shownSpeciesCount; ++i) {
        const SpeciesRecord& r = table.speciesRecords[static_cast<std::size_t>(i)];
        std::string line = sevenDigits(r.number) + sevenDigits(r.id);
        line += leftAlign(trim(r.name), 45).substr(0, 45);
        line += "    ";
        line += numberForm(table.speciesLayers[static_cast<std::size_t>(i)]);
        const std::int32_t frequency =
            r.id >= 1 && static_cast<std::size_t>(r.id) < table.speciesFrequencies.size()
                ? table.speciesFrequencies[static_cast<std::size_t>(r.id)]
                : 0;
        line += rightAlign(std::to_string(frequency), 7);
        line += "     ";
        line += numberForm(table.speciesColours[static_cast<std::size_t>(i)].index);
        line += "  ---  ";
        if (r.id >= 1 && static_cast<std::size_t>(r.id) < table.speciesIndicatorValues.size())
            for (int k = 1; k <= 6; ++k)
                line += indicatorText(table.speciesIndicatorValues[static_cast<std::size_t>(r.id)][static_cast<std::size_t>(k)]);
        else
            line += blanks(24);
        out.put(line);
        out.put(kCrLf);
    }
}

namespace {

// Texts in room of a fixed, aligned size, so that a line is put together
// from whole-room copies that never cross a cache line.
struct alignas(16) Room16 {
    char text[16];
};
struct alignas(32) Room32 {
    char text[32];
};

// An integer as numberForm writes it without the blank after it: its sign
// place, then its digits; the end of the text (room up to end).
char* putSigned(char* p, char* end, std::int64_t v) {
    *p++ = v < 0 ? '-' : ' ';
    return std::to_chars(p, end, v < 0 ? -v : v).ptr;
}

// The relevé piece of a database line: the number as numberForm writes it,
// filled with blanks to ten characters after its sign place and digits ("12"
// gives " 12 " and eight blanks). Returns its size.
std::uint8_t setNumberPiece(Room16& piece, std::int32_t number) {
    std::memset(piece.text, ' ', sizeof piece.text);
    const char* const p = putSigned(piece.text, piece.text + sizeof piece.text, number);
    const auto width = static_cast<std::size_t>(p - piece.text) - (number < 0 ? 0 : 1);
    return static_cast<std::uint8_t>(p - piece.text + 1 + static_cast<std::ptrdiff_t>(width < 10 ? 10 - width : 0));
}

// Where the cells of one relevé are read from.
struct ReleveCells {
    const unsigned char* cells;
    std::size_t count;
};

// The shown cells with a cover of each relevé, in its string's order, as
// row << 8 | cover code; ends[j] is the count kept up to relevé j. Cells whose
// number lies past rowOf (which holds 0 for a species not shown) are left
// out. out has room for all cells and 8 more. Without a branch per cell:
// among many unshown rows they follow no pattern a branch could learn.
std::size_t gatherShownCells(const ReleveCells* releves, std::size_t n, const std::int32_t* rowOf,
                             std::uint32_t rows, std::uint32_t* out, std::uint32_t* ends) {
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const unsigned char* cells = releves[j].cells;
        for (std::size_t k = 0; k < releves[j].count; ++k) {
            const unsigned char* c = cells + k * kCellSize;
            auto species = static_cast<std::uint32_t>(packedCellAt(c).number);
            species = species < rows ? species : 0;
            const auto row = static_cast<std::uint32_t>(rowOf[species]);
            const unsigned char cover = c[3];
            out[kept] = row << 8 | cover;
            kept += (row != 0) & (cover > 160);
        }
        ends[j] = static_cast<std::uint32_t>(kept);
    }
    return kept;
}

#if defined(__GNUC__) && defined(__x86_64__)
// Eight cells at a time where the processor has AVX2: the rows gathered, the
// kept lanes packed together. A relevé's last cells come in a masked load,
// which reads nothing past its string. Many relevés in one call, so that the
// gathers of one overlap the next.
[[gnu::target("avx2,popcnt")]] std::size_t gatherShownCellsAvx2(const ReleveCells* releves, std::size_t n,
                                                                 const std::int32_t* rowOf, std::uint32_t rows,
                                                                 std::uint32_t* out, std::uint32_t* ends) {
    const KeptLanes& keptLanes = keptLaneTable();
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i middleByte = _mm256_set1_epi32(0xFF00);
    const __m256i highByte = _mm256_set1_epi32(0xFF0000);
    const __m256i rowCount = _mm256_set1_epi32(static_cast<int>(rows));
    const __m256i noCover = _mm256_set1_epi32(160);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i laneNumbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t count = releves[j].count;
        for (std::size_t k = 0; k < count; k += 8) {
            const auto* at = reinterpret_cast<const int*>(releves[j].cells + k * kCellSize);
            const __m256i cell =
                k + 8 <= count ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))
                               : _mm256_maskload_epi32(
                                     at, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count - k)), laneNumbers));
            // 255 - b for the first byte is b ^ 255. Lanes past the string
            // read as number 0xFF0000, past every table.
            const __m256i species = _mm256_or_si256(
                _mm256_or_si256(_mm256_xor_si256(_mm256_slli_epi32(_mm256_and_si256(cell, lowByte), 16), highByte),
                                _mm256_and_si256(cell, middleByte)),
                _mm256_and_si256(_mm256_srli_epi32(cell, 16), lowByte));
            const __m256i row =
                _mm256_mask_i32gather_epi32(zero, rowOf, species, _mm256_cmpgt_epi32(rowCount, species), 4);
            const __m256i cover = _mm256_srli_epi32(cell, 24);
            const __m256i keep =
                _mm256_andnot_si256(_mm256_cmpeq_epi32(row, zero), _mm256_cmpgt_epi32(cover, noCover));
            const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(keep));
            const __m256i lanes = _mm256_load_si256(reinterpret_cast<const __m256i*>(keptLanes.lanes[mask]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kept),
                                _mm256_permutevar8x32_epi32(_mm256_or_si256(_mm256_slli_epi32(row, 8), cover), lanes));
            kept += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(mask)));
        }
        ends[j] = static_cast<std::uint32_t>(kept);
    }
    return kept;
}
#endif

// The ready pieces of the rows and tails.
struct LinePieces {
    const Room32* rowText;
    const std::uint16_t* rowInfo;  // the piece's size, and the row's gap width in the high byte
    const Room16* tailText;        // by gap width, then cover code
    const std::uint8_t* tailSize;
};

// A line with the spare bytes of its rooms.
constexpr std::size_t kLineRoom = sizeof(Room16) + sizeof(Room32) + sizeof(Room16);

// Writes the lines of the gathered cells [cell, end) of one relevé at p; the
// end of what it wrote. There is room for kLineRoom bytes per line.
inline char* putLines(char* p, const std::uint32_t* cell, const std::uint32_t* end, const Room16& releve,
                      std::size_t releveSize, const LinePieces& pieces) {
    for (; cell < end; ++cell) {
        const std::uint32_t row = *cell >> 8;
        const std::uint32_t info = pieces.rowInfo[row];
        const std::uint32_t tail = (info & 0xFF00) | (*cell & 0xFF);
        std::memcpy(p, releve.text, sizeof(Room16));
        p += releveSize;
        std::memcpy(p, pieces.rowText[row].text, sizeof(Room32));
        p += info & 0xFF;
        std::memcpy(p, pieces.tailText[tail].text, sizeof(Room16));
        p += pieces.tailSize[tail];
    }
    return p;
}

}  // namespace

bool writeDatabaseOccurrences(const Table& table, const std::array<std::string, 256>& displaySymbols, TextSink& out,
                              const ProgressReport& progress) {
    // A line is the relevé's piece, the row's piece, then the cover's text,
    // the row's gap before the symbol, the symbol and CR LF. The gap depends
    // on the row's number width only, so that tail is formed once per cover
    // code and gap width. The rooms hold the longest pieces: a 32-bit number
    // with its blanks in 16, a row's number and 16-bit layer in 32, and a
    // tail (cover up to 95, gap up to 9) in 16.
    constexpr int kGaps = 10;  // gap widths 0..9
    const std::size_t rows = static_cast<std::size_t>(std::max(0, table.shownSpeciesCount)) + 1;
    std::vector<Room32> rowText(rows);
    // A row's piece size, and its gap width in the high byte.
    std::vector<std::uint16_t> rowInfo(rows);
    for (std::size_t row = 1; row < rows; ++row) {
        char* const text = rowText[row].text;
        std::memset(text, ' ', sizeof(Room32));
        const std::int32_t number = table.speciesRecords[row].number;
        char* p = putSigned(text, text + sizeof(Room32), number);
        const auto numberWidth = static_cast<int>(p - text) - (number < 0 ? 0 : 1);
        p += 1;
        char layer[8];
        const auto layerWidth = static_cast<int>(std::to_chars(layer, layer + sizeof layer, table.speciesLayers[row]).ptr - layer);
        p += std::max(0, 10 - layerWidth);
        std::memcpy(p, layer, static_cast<std::size_t>(layerWidth));
        p += layerWidth + std::max(0, 10 - numberWidth);
        rowInfo[row] = static_cast<std::uint16_t>((p - text) | std::max(0, 10 - numberWidth) << 8);
    }
    // The shown row of each species ID, 0 for none.
    std::vector<std::int32_t> shownRowOf(table.speciesRowById.size(), 0);
    for (std::size_t species = 1; species < shownRowOf.size(); ++species) {
        const std::int32_t row = table.speciesRowById[species];
        if (row >= 1 && row <= table.shownSpeciesCount) shownRowOf[species] = row;
    }
    // Tails by gap width, then cover code.
    std::vector<Room16> tailText(static_cast<std::size_t>(256 * kGaps));
    std::vector<std::uint8_t> tailSize(tailText.size());
    for (int code = 161; code < 256; ++code) {
        const std::string& symbol = displaySymbols[static_cast<std::size_t>(code)];
        for (int gap = 0; gap < kGaps; ++gap) {
            const auto at = static_cast<std::size_t>(gap * 256 + code);
            char* const text = tailText[at].text;
            std::memset(text, ' ', sizeof(Room16));
            char* p = putSigned(text, text + sizeof(Room16), coverPercent(static_cast<unsigned char>(code))) + 1 + gap;
            *p++ = symbol.empty() ? ' ' : symbol[0];
            *p++ = '\r';
            *p++ = '\n';
            tailSize[at] = static_cast<std::uint8_t>(p - text);
        }
    }
    auto gather = gatherShownCells;
#if defined(__GNUC__) && defined(__x86_64__)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) gather = gatherShownCellsAvx2;
#endif
    // Relevés are taken in batches: their shown cells gathered first, then
    // their lines written.
    constexpr std::size_t kBatchReleves = 512, kBatchCells = std::size_t{1} << 14;
    std::vector<ReleveCells> batch(kBatchReleves);
    std::vector<std::uint32_t> ends(kBatchReleves);
    // The relevé pieces of a batch are formed before its lines are written:
    // read at once, the bytes just stored one by one would stall the copy.
    std::vector<Room16> releveText(kBatchReleves);
    std::vector<std::uint8_t> releveSize(kBatchReleves);
    std::vector<std::uint32_t> kept(kBatchCells + 8);
    // Lines go into a block handed on whole when the next line may not fit.
    // Large blocks: the system takes a few large writes much faster than many
    // of 64 KB. Only the written part is handed on, so the block is not
    // filled first.
    constexpr std::size_t kBlock = TextSink::kBlockSize;
    const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    char* const begin = block.get();
    char* p = begin;
    const LinePieces pieces{rowText.data(), rowInfo.data(), tailText.data(), tailSize.data()};
    for (std::int32_t first = 1; first <= table.releveCount;) {
        std::size_t n = 0, cells = 0;
        for (; first + static_cast<std::int32_t>(n) <= table.releveCount && n < kBatchReleves; ++n) {
            const std::int32_t id = table.releveNumbers[static_cast<std::size_t>(first) + n].id;
            ReleveCells r{nullptr, 0};
            if (id >= 1 && static_cast<std::size_t>(id) < table.releveOccurrences.size()) {
                const std::string& s = table.releveOccurrences[static_cast<std::size_t>(id)];
                r = {reinterpret_cast<const unsigned char*>(s.data()), s.size() / kCellSize};
            }
            if (n > 0 && cells + r.count > kBatchCells) break;
            if (kept.size() < r.count + 8) kept.resize(r.count + 8);
            batch[n] = r;
            cells += r.count;
        }
        gather(batch.data(), n, shownRowOf.data(), static_cast<std::uint32_t>(shownRowOf.size()), kept.data(),
               ends.data());
        for (std::size_t j = 0, from = 0; j < n; from = ends[j++])
            if (ends[j] > from)
                releveSize[j] = setNumberPiece(releveText[j],
                                               table.releveNumbers[static_cast<std::size_t>(first) + j].sourceNumber);
        std::size_t from = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (!reportProgress(progress, first + static_cast<std::int32_t>(j) - 1, table.releveCount)) return false;
            while (from < ends[j]) {
                const std::size_t room = (kBlock - static_cast<std::size_t>(p - begin)) / kLineRoom;
                if (room == 0) {
                    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
                    p = begin;
                    continue;
                }
                const std::size_t to = std::min<std::size_t>(ends[j], from + room);
                p = putLines(p, kept.data() + from, kept.data() + to, releveText[j], releveSize[j], pieces);
                from = to;
            }
        }
        first += static_cast<std::int32_t>(n);
    }
    out.put(std::string_view(begin, static_cast<std::size_t>(p - begin)));
    return true;
}

// ---- Text file set ----

bool writeTextTable(const Table& table, const TableExportOptions& o, TextSink& txt, TextSink& tab,
                    const ProgressReport& progress) {
    const std::vector<std::int32_t> columns = exportedColumns(table, o.releveColour);
    for (const std::int32_t column : columns) {
        tab.put(numberForm(table.releveNumbers[static_cast<std::size_t>(column)].sourceNumber));
        tab.put(kCrLf);
    }
    const std::vector<std::int32_t> positionById = exportPositionById(table, columns);
    std::string covers;
    for (std::int32_t i = 1; i <= table.shownSpeciesCount; ++i) {
        if (!reportProgress(progress, i - 1, table.shownSpeciesCount)) return false;
        covers.assign(columns.size(), '.');
        bool present = false;
        forExportedCells(table, i, positionById, [&](std::int32_t k, int percent) {
            if (percent <= 0) return;
            covers[static_cast<std::size_t>(k - 1)] = symbolOf(o.symbols, percent);
            present = true;
        });
        if (!present) continue;
        const std::string& name = table.speciesRecords[static_cast<std::size_t>(i)].name;
        txt.put(std::string_view(name).substr(0, static_cast<std::size_t>(o.nameLength)));
        txt.put("     " + digits(table.speciesLayers[static_cast<std::size_t>(i)]) + "     ");
        txt.put(covers);
        txt.put(kCrLf);
    }
    return true;
}

void writeTextHeaderData(const Table& table, const std::vector<std::int32_t>& columns, const HeaderDataFile& data,
                         TextSink& out) {
    const std::int64_t lines = data.recordCount();
    for (const std::int32_t column : columns) {
        if (column > lines) break;
        const std::int32_t id = releveIdAt(table, column);
        if (id >= 1 && id <= lines)
            out.put(data.bytesAt(static_cast<std::int64_t>(id - 1) * data.stride(), data.recordLength()));
        out.put(kCrLf);
    }
}

}  // namespace kavro
