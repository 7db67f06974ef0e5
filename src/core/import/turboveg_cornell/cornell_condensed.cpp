/*
 * Reads vegetation records from text laid out as two head lines, record lines up to one whose
 * leading number is 0, a block of species names and a block of relevé numbers. testCornellFile and
 * importCornellFile walk that layout in the same order and share readHead and parseRecord: the
 * first gathers figures and distinct cover values, the second fills a Table. A CcCoverList gives
 * cover values percentage targets, which the import looks up unless the scale is ordinal. One
 * cursor passes through the import's three block readers in turn, so their order is fixed;
 * duplicate cells are merged and the species-side strings built only afterwards.
 */
#include "core/import/turboveg_cornell/cornell_condensed.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "core/model/packed.h"
#include "core/util/line_cursor.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The fields are views into the line, so they are valid only while the file's bytes are. Runs of
// blanks and tabs count as one separator, and a blank line gives no fields.
std::vector<std::string_view> splitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// A field that is a whole number (optional sign, digits); nothing otherwise.
std::optional<std::int64_t> wholeField(std::string_view field) {
    // The test is on the parsed value, not on its spelling. The bound of 1e15 keeps the cast to 64
    // bits exact and defined; callers still have to check their own narrower range.
    const auto value = parseNumber(field);
    if (!value || !std::isfinite(*value) || *value != std::floor(*value) || std::fabs(*value) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

// The largest cover value a record may hold.
constexpr std::int32_t kCcLargestCover = 1000000000;

struct Pair {
    std::int32_t species;
    double value;
};

// One Record is reused for all lines of a pass. parseRecord clears the pairs but keeps their
// storage.
struct Record {
    std::int32_t releve = 0;
    std::vector<Pair> pairs;
};

// The records end at the first line whose numeric value is 0.
bool endsRecords(std::string_view line) { return readLeadingNumber(line) == 0.0; }

// One record line, its numbers checked against the limits.
std::optional<ImportProblem> parseRecord(std::string_view line, std::int64_t lineNo, const std::string& path,
                                         const CcLimits& limits, Record& record) {
    const auto fields = splitBlanks(line);
    auto problem = [&](std::string what) { return ImportProblem{std::move(what), path, lineNo}; };
    const auto releve = fields.empty() ? std::nullopt : wholeField(fields[0]);
    if (!releve)
        return problem("The relev\xE9 number " + std::string(fields.empty() ? "" : fields[0]) + " is not a whole number.");
    if (*releve < 1 || *releve > limits.maxReleves)
        return problem("The relev\xE9 number " + std::to_string(*releve) + " is outside 1 to " +
                       std::to_string(limits.maxReleves) + ".");
    // The narrowing is sound only after the range check above, which also lets readRecords use the
    // number directly as an index.
    record.releve = static_cast<std::int32_t>(*releve);
    record.pairs.clear();
    // Field 0 is the relevé, so species stand at odd positions with their covers after them.
    // Fields beyond kCcPairsPerLine pairs are ignored without a message.
    for (std::size_t k = 1; k < fields.size() && record.pairs.size() < kCcPairsPerLine; k += 2) {
        const auto species = wholeField(fields[k]);
        // A zero or a field that is no whole number ends the line's pairs without an error, so
        // padding is accepted: "12 5 30 0 0" gives relevé 12 the single pair (5, 30).
        if (!species || *species == 0) break;
        if (*species < 1 || *species > limits.maxSpecies)
            return problem("The species number " + std::to_string(*species) + " is outside 1 to " +
                           std::to_string(limits.maxSpecies) + ".");
        if (k + 1 >= fields.size())
            return problem("The species number " + std::to_string(*species) + " has no cover value.");
        // The upper limit below is tested as a negated <=, so a value that is not a number would
        // be refused too, which a plain > would let through.
        const double value = readLeadingNumber(fields[k + 1]);
        if (value < 0)
            return problem("The cover value " + std::string(fields[k + 1]) + " of species " + std::to_string(*species) +
                           " is negative.");
        // Its percentage target is a whole number of the value's size.
        if (!(value <= kCcLargestCover))
            return problem("The cover value " + std::string(fields[k + 1]) + " of species " + std::to_string(*species) +
                           " is larger than " + std::to_string(kCcLargestCover) + ".");
        record.pairs.push_back(Pair{static_cast<std::int32_t>(*species), value});
    }
    return std::nullopt;
}

// Lines in the file, the progress's total.
std::int64_t lineCount(std::string_view bytes) {
    // Counting uses a cursor of its own, so the caller's reading position does not move. It costs
    // one extra pass over the whole file.
    LineCursor lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
    }
    return lines.number();
}

const std::string kFormatWrong = "The file format is not correct!!!";

// Consumes exactly two lines, leaving the cursor at the first record. formatWrong may be null, and
// it is set only when a format line exists but lacks "(I", not when the file is too short.
std::optional<ImportProblem> readHead(LineCursor& in, const std::string& path, bool* formatWrong) {
    std::string_view title, format;
    if (!in.next(title) || !in.next(format)) return ImportProblem{"The file ends before its format line.", path, 1};
    if (format.find("(I") == std::string_view::npos) {
        if (formatWrong) *formatWrong = true;
        return ImportProblem{kFormatWrong, path, 2};
    }
    return std::nullopt;
}

// The guard is needed because substr throws when the start lies past the end. A field cut off by
// the end of the line comes back shorter than asked.
std::string fieldOf(std::string_view line, std::size_t start, std::size_t length) {
    if (start >= line.size()) return {};
    return std::string(line.substr(start, length));
}

// A species met twice in a relevé keeps one cell, the first, with the
// higher cover. Returns the number of cells dropped.
std::int64_t keepOneCellPerSpecies(Table& t, std::int32_t releves, std::int32_t species) {
    // seenIn holds the last relevé in which a species was met. Relevés count from 1, so 0 means
    // never, and nothing has to be cleared between relevés. Both arrays are indexed by species
    // number, so every number in the cells must be at most species; readSpeciesNames checks this
    // before the merge runs.
    std::vector<std::int32_t> seenIn(static_cast<std::size_t>(species) + 1, 0);
    std::vector<std::size_t> at(static_cast<std::size_t>(species) + 1, 0);
    std::int64_t dropped = 0;
    for (std::int32_t r = 1; r <= releves; ++r) {
        std::string& cells = t.releveOccurrences[static_cast<std::size_t>(r)];
        // The cells are compacted in place. kept never passes p, so a copy cannot overwrite a cell
        // that is still to be read.
        std::size_t kept = 0;
        for (std::size_t p = 0; p + kCellSize <= cells.size(); p += kCellSize) {
            const auto id = static_cast<std::size_t>(packedCellAt(cells, p).number);
            if (seenIn[id] == r) {
                ++dropped;
                // The fourth byte of a cell is its cover code. With species 5 stored first as 170
                // and later as 190, the first cell stays where it is and takes 190, and the later
                // one is dropped.
                char& cover = cells[at[id] + 3];
                if (static_cast<unsigned char>(cover) < static_cast<unsigned char>(cells[p + 3])) cover = cells[p + 3];
                continue;
            }
            seenIn[id] = r;
            at[id] = kept;
            if (kept != p) std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(p), kCellSize, cells.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += kCellSize;
        }
        cells.resize(kept);
    }
    return dropped;
}

}  // namespace

// Compares doubles exactly, so only a value parsed to the same number is found. Returns -1 when
// there is none.
int CcCoverList::find(double value) const {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return static_cast<int>(i);
    return -1;
}

// Returns positions rather than sorted values, so values and targets stay paired by index. Values
// 5, 1, 3 give the order 1, 2, 0.
std::vector<int> CcCoverList::sortedOrder() const {
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
    });
    return order;
}

// position is an index into values, not a rank in sortedOrder, and is not checked here. The target
// part is left out while no target exists for it.
std::string CcCoverList::line(int position) const {
    const auto p = static_cast<std::size_t>(position);
    std::string text = "Cover value" + padLeft(formatNumber(values[p], "0.000"), 7);
    if (p < targets.size()) text += " will be saved as" + padLeft(std::to_string(targets[p]), 3);
    return text;
}

// The target is the value as shown with three decimals, rounded up and at least 1: 0.2 gives 1 and
// 2.5 gives 3, while 2.0001 is shown as 2.000 and gives 2. No upper cap is applied here;
// readRecords cuts the percentage at 95.
void CcCoverList::setDefaultTargets() {
    targets.assign(values.size(), 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double shown = readLeadingNumber(formatNumber(values[i], "0.000"));
        targets[i] = static_cast<std::int32_t>(std::max(1.0, std::ceil(shown)));
    }
}

NumberField coverTargetField() { return NumberField("COVER VALUE", 0).wholeOnly(); }

// An answer above 95 is stored as 95, so 120 becomes 95. A 0 leaves the old target in place, as
// does a position without a target. Changed is returned even when the new target equals the old
// one.
CcTargetAnswer applyTargetAnswer(CcCoverList& list, int position, const std::string& answer) {
    if (position < 0 || static_cast<std::size_t>(position) >= list.targets.size()) return CcTargetAnswer::Unchanged;
    // A blank answer changes nothing; one that is no number is told, not read as 0.
    if (trim(answer).empty()) return CcTargetAnswer::Unchanged;
    const std::optional<double> typed = numberInField(answer, coverTargetField());
    if (!typed) return CcTargetAnswer::Incorrect;
    const double v = std::min(*typed, 95.0);
    if (v == 0) return CcTargetAnswer::Unchanged;
    list.targets[static_cast<std::size_t>(position)] = static_cast<std::int32_t>(v);
    return CcTargetAnswer::Changed;
}

// The table is taken as highest relevé number times highest species number, including numbers that
// never occur. With 10 relevés, 20 species and 50 pairs, 150 of 200 cells are empty: "75.0 %". A
// species repeated in a relevé counts each time. Multiplying as double avoids overflow of the
// 32-bit product.
std::optional<std::string> CcFileTest::zeroElements() const {
    const double cells = static_cast<double>(lastReleve) * highestSpecies;
    if (cells <= 0) return std::nullopt;
    return formatNumber((1.0 - static_cast<double>(pairs) / cells) * 100.0, "0.0") + " %";
}

// The value itself is the index, so 5 gives 8 and 9 gives 88. The range and whole-number tests
// must come before the lookup, and together they also turn away a value that is not a number.
std::optional<int> ordinalPercentage(double value) {
    static constexpr int kPercent[] = {0, 1, 2, 3, 4, 8, 18, 38, 63, 88};
    if (value < 1 || value > 9 || value != std::floor(value)) return std::nullopt;
    return kPercent[static_cast<int>(value)];
}

// Stops at the first bad record, leaving in the result what was counted up to then. A cancelled
// run comes back as a problem with only the cancelled mark.
CcTestRead testCornellFile(std::string_view bytes, const std::string& path, const CcLimits& limits,
                           const ImportProgress& progress) {
    CcTestRead out;
    LineCursor in(bytes);
    if (auto p = readHead(in, path, &out.formatLineWrong)) {
        out.problem = std::move(p);
        return out;
    }
    CcFileTest& test = out.test;
    std::unordered_map<double, int> seen;
    Record record;
    // Counts all lines, head and closing blocks included, because the line numbers reported as
    // progress are counted from the start of the file.
    const std::int64_t total = lineCount(bytes);
    std::string_view line;
    while (in.next(line)) {
        const std::int64_t lineNo = in.number();
        if (endsRecords(line)) break;
        if (auto p = parseRecord(line, lineNo, path, limits, record)) {
            out.problem = std::move(p);
            return out;
        }
        test.lastReleve = std::max(test.lastReleve, record.releve);
        for (const Pair& pair : record.pairs) {
            test.highestSpecies = std::max(test.highestSpecies, pair.species);
            ++test.pairs;
            // Values past the list are not listed; the import rounds them.
            if (seen.contains(pair.value) || static_cast<int>(test.covers.values.size()) == kMaxCcCoverValues)
                continue;
            // Only the key is used for the duplicate test. Values keep the order in which they
            // first occur in the file.
            seen.emplace(pair.value, static_cast<int>(test.covers.values.size()));
            test.covers.values.push_back(pair.value);
        }
        if (!stepProgress(progress, lineNo, total)) {
            out.problem = ImportProblem{};
            out.problem->cancelled = true;
            return out;
        }
    }
    // The names block: only its complete 8-character fields are looked at.
    const std::int32_t nameLines = test.highestSpecies > 0 ? 1 + (test.highestSpecies - 1) / 10 : 1;
    // The count is tested before next, so no line of the following block is swallowed. The block
    // has ten names a line: highest species 23 gives 1 + 22 / 10 = 3 lines.
    for (std::int32_t k = 0; k < nameLines && in.next(line); ++k) {
        // A line of 20 characters has two complete fields, at 0 and 8; the remaining four
        // characters are not examined.
        for (std::size_t f = 0; f + 8 <= line.size() && f < 80; f += 8) {
            const char layer = line[f + 7];
            if (layer < '0' || layer > '9') test.layerCharacterWrong = true;
        }
    }
    const std::int32_t numberLines = test.lastReleve > 0 ? 1 + (test.lastReleve - 1) / 10 : 1;
    for (std::int32_t k = 0; k < numberLines && in.next(line); ++k) {
        // Fields without a positive number in the 32-bit range are skipped, so an index in
        // sourceNumbers need not match the relevé's position in the block.
        for (std::size_t f = 0; f < 10; ++f) {
            const double value = readLeadingNumber(fieldOf(line, f * 8, 8));
            if (value > 0 && inInt32Range(value))
                test.sourceNumbers.push_back(static_cast<std::int32_t>(roundToInt(value)));
        }
    }
    // Has to follow the record loop, since it sizes the targets to the values collected there.
    test.covers.setDefaultTargets();
    return out;
}

namespace {

// One import's reading: the lines, its choices, and what the records named.
struct CcReading {
    // Shared by the three readers below; each starts at the line after the one where the previous
    // reader stopped.
    LineCursor in;
    const std::string& path;
    const CcImportOptions& options;
    const CcLimits& limits;
    // A reference to the caller's table, as the path, options and limits are references too, so
    // all of them must outlive the reading.
    Table& t;
    std::int32_t highestSpecies = 0;
    std::int32_t highestReleve = 0;
    // The lines where the highest numbers first appeared, kept so that a names or number block
    // that is too short can be reported at the record that needs more.
    std::int64_t highestSpeciesLine = 0;
    std::int64_t highestReleveLine = 0;

    ImportProblem problem(std::string what, std::int64_t line) const { return ImportProblem{std::move(what), path, line}; }
};

// The records into the relevés' cells, each value as its percentage.
std::optional<ImportProblem> readRecords(CcReading& r, std::int64_t totalLines, const ImportProgress& progress) {
    // Percentage targets by value, the list's first entry of a value winning.
    std::unordered_map<double, std::int32_t> targetOf;
    // If values and targets differ in length, only the common part is used; a value without a
    // target keeps its own size as the percentage.
    const CcCoverList& covers = r.options.covers;
    for (std::size_t i = 0; i < covers.values.size() && i < covers.targets.size(); ++i)
        targetOf.try_emplace(covers.values[i], covers.targets[i]);

    Record record;
    std::string_view line;
    while (r.in.next(line)) {
        const std::int64_t lineNo = r.in.number();
        if (endsRecords(line)) break;
        if (auto p = parseRecord(line, lineNo, r.path, r.limits, record)) return p;
        if (record.releve > r.highestReleve) {
            r.highestReleve = record.releve;
            r.highestReleveLine = lineNo;
        }
        // parseRecord has held the number within 1 to maxReleves. Cells are appended, so a relevé
        // may be spread over several record lines, even lines that are not adjacent.
        std::string& cells = r.t.releveOccurrences[static_cast<std::size_t>(record.releve)];
        for (const Pair& pair : record.pairs) {
            if (pair.species > r.highestSpecies) {
                r.highestSpecies = pair.species;
                r.highestSpeciesLine = lineNo;
            }
            double percent = pair.value;
            if (r.options.scale == CcScale::Ordinal) {
                const auto ordinal = ordinalPercentage(pair.value);
                if (!ordinal)
                    return r.problem("The ordinal value " + generalNumber(pair.value) + " of species " +
                                         std::to_string(pair.species) + " is not one of 1 to 9.",
                                     lineNo);
                percent = *ordinal;
            } else {
                if (auto it = targetOf.find(pair.value); it != targetOf.end()) percent = it->second;
                if (percent > 95) percent = 95;
            }
            // The cover code is 160 plus the percentage, kept within 161 to 255. So 0.4 rounds to
            // 160 and is raised to 161, 37.5 gives 197.5 and becomes 198, and the cap of 95 gives
            // 255. The lower bound keeps a recorded species from falling to the code for 0
            // percent.
            const double rounded = std::nearbyint(160.0 + percent);  // halves to even
            const auto code = static_cast<unsigned char>(std::clamp(rounded, 161.0, 255.0));
            cells += cell(pair.species, code);
        }
        if (!stepProgress(progress, lineNo, totalLines)) {
            ImportProblem cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
    }
    return std::nullopt;
}

// Species names, ten 8-character fields a line, as many lines as the
// records need. A short name stands right-aligned in its field, so a line
// may begin with blanks; only a line of blanks alone ends the block early.
std::optional<ImportProblem> readSpeciesNames(CcReading& r, std::int32_t& s) {
    Table& t = r.t;
    // At least one names line is read even when the records named no species. Highest species 21
    // gives 20 / 10 + 1 = 3 lines.
    const std::int32_t h = std::max(r.highestSpecies, 1);
    const std::int32_t nameLines = (h - 1) / 10 + 1;
    std::string_view line;
    for (std::int32_t k = 0; k < nameLines && r.in.next(line); ++k) {
        const std::int64_t lineNo = r.in.number();
        if (line.find_first_not_of(' ') == std::string_view::npos) break;
        // Rounding lets a last field cut short still count: 13 characters are 1.625 fields and
        // give two names, 11 are 1.375 and give one.
        const auto names = roundToInt(static_cast<double>(line.size()) / 8.0);
        for (std::int64_t i = 1; i <= names; ++i) {
            // Tested before s is raised, so a row beyond the limit is never written.
            if (s == r.limits.maxSpecies)
                return r.problem(
                    "The number of species exceeds the limit (" + std::to_string(r.limits.maxSpecies) + ").", lineNo);
            const auto row = static_cast<std::size_t>(++s);
            const std::size_t start = static_cast<std::size_t>(8 * (i - 1));
            std::int16_t layer = 0;
            std::string name;
            if (r.options.abbreviations == CcAbbreviations::Eight) {
                name = fieldOf(line, start, 8);
            } else {
                name = fieldOf(line, start, 7);
                // With seven-character names the eighth character is the layer digit. A missing
                // one, or one above '9', is noted in the species data and leaves layer 0; a blank
                // sorts below '0' and gives layer 0 without a note.
                const bool present = start + 7 < line.size();
                const auto layerChar = present ? static_cast<unsigned char>(line[start + 7]) : 0;
                if (!present || layerChar > '9')
                    t.speciesDataTexts[row] = present ? "Wrong layer: " + std::string(1, static_cast<char>(layerChar))
                                                      : "Wrong layer: ";
                if (present && layerChar >= '0' && layerChar <= '9') layer = static_cast<std::int16_t>(layerChar - '0');
            }
            // The blanks before a right-aligned short name only fill its field.
            name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
            // A field of blanks alone gives an empty name but still takes its row, so the names
            // after it keep the numbers the records use.
            t.speciesRecords[row] = SpeciesRecord{s, std::move(name), s};
            t.speciesLayers[row] = layer;
        }
    }
    // Besides informing the user, this check protects the later steps, which index arrays by the
    // species numbers found in the cells.
    if (s < r.highestSpecies)
        return r.problem("The records name species " + std::to_string(r.highestSpecies) +
                             ", but the names block lists " + std::to_string(s) + " species.",
                         r.highestSpeciesLine);
    return std::nullopt;
}

// Source numbers of the relevés, ten 8-character fields a line.
std::optional<ImportProblem> readReleveNumbers(CcReading& r, std::int32_t& k) {
    std::string_view line;
    while (r.in.next(line)) {
        const std::int64_t lineNo = r.in.number();
        // This is a text comparison, not a length test. An empty line or one to three blanks ends
        // the block, while "       1" is longer with the same beginning, compares greater and is
        // read.
        if (line <= std::string_view("   ")) break;
        // Rounds to the nearest number of fields, so 80 characters give 10, and 21 give 1.625
        // rounded to 2, plus 1, so 3.
        const auto fields = roundToInt(static_cast<double>(line.size()) / 8.0 - 1.0) + 1;
        for (std::int64_t f = 0; f < fields; ++f) {
            if (k == r.limits.maxReleves)
                return r.problem(
                    "The number of relev\xE9s exceeds the limit (" + std::to_string(r.limits.maxReleves) + ").", lineNo);
            // A field that is blank, unreadable or out of range still takes its column, with
            // source number 0, so the following relevés are not shifted.
            const auto number = parseNumber(trim(fieldOf(line, static_cast<std::size_t>(8 * f), 8)));
            const auto col = static_cast<std::size_t>(++k);
            const bool usable = number && inInt32Range(*number);
            r.t.releveNumbers[col] = ReleveNumber{k, usable ? static_cast<std::int32_t>(roundToInt(*number)) : 0};
        }
    }
    if (k < r.highestReleve)
        return r.problem("The records name relev\xE9 " + std::to_string(r.highestReleve) +
                             ", but the relev\xE9-number block lists " + std::to_string(k) + " relev\xE9s.",
                         r.highestReleveLine);
    return std::nullopt;
}

// The species strings, the indexes and the counts of k relevés and s species.
void completeTable(Table& t, std::int32_t k, std::int32_t s) {
    // Expects merged cells and k and s no smaller than the highest numbers in them, as
    // importCornellFile arranges.
    t.releveCount = t.fileReleveCount = k;
    t.shownSpeciesCount = t.speciesRowCount = s;
    for (std::int32_t i = 1; i <= k; ++i) {
        const auto col = static_cast<std::size_t>(i);
        const std::string& cells = t.releveOccurrences[col];
        // The species side mirrors the relevé side: the same cover byte, with the relevé number
        // packed in place of the species number. Since i rises, each species string is ordered by
        // relevé.
        const std::string packed = packNumber(i);
        for (std::size_t p = 0; p + kCellSize <= cells.size(); p += kCellSize) {
            std::string& target = t.speciesOccurrences[static_cast<std::size_t>(packedCellAt(cells, p).number)];
            target += packed;
            target.push_back(cells[p + 3]);
        }
        t.releveColumnById[col] = i;
        t.releveSpeciesCounts[col] = static_cast<std::int32_t>(cells.size() / kCellSize);
        t.shortHeaderValues[col] = std::to_string(i);
    }
    for (std::int32_t r = 1; r <= s; ++r) {
        const auto row = static_cast<std::size_t>(r);
        t.speciesRowById[row] = r;
        // A frequency is the number of cells, so it equals the number of relevés only because
        // repeated species were merged beforehand.
        t.speciesFrequencies[row] = static_cast<std::int32_t>(t.speciesOccurrences[row].size() / kCellSize);
    }
}

}  // namespace

CcImportRead importCornellFile(std::string_view bytes, const std::string& path, const CcImportOptions& options,
                               const CcLimits& limits, const ImportProgress& progress) {
    CcImportRead out;
    // The reading writes straight into out.table, so whatever was stored before a failure must be
    // discarded below.
    CcReading r{LineCursor(bytes), path, options, limits, out.table};
    if (auto p = readHead(r.in, path, nullptr)) {
        out.problem = std::move(p);
        return out;
    }
    Table& t = out.table;
    // The limits are set before recreateArrays, because the readers then index the arrays by
    // numbers checked against these same limits.
    t.maxReleves = limits.maxReleves;
    t.maxSpecies = limits.maxSpecies;
    t.recreateArrays();

    std::int32_t s = 0, k = 0;
    // Each step runs only if the one before it succeeded, as it relies on the cursor position and
    // the highest numbers left by that step.
    std::optional<ImportProblem> problem = readRecords(r, lineCount(bytes), progress);
    if (!problem) problem = readSpeciesNames(r, s);
    if (!problem) problem = readReleveNumbers(r, k);
    if (problem) {
        out.problem = std::move(problem);
        // A failed or cancelled import hands back an empty table, never a partly filled one.
        out.table = Table{};
        return out;
    }
    // Must come after the names check, which bounds the species numbers, and before completeTable,
    // which would otherwise copy duplicates into the species strings and counts.
    out.mergedCells = keepOneCellPerSpecies(t, k, s);
    completeTable(t, k, s);
    return out;
}

}  // namespace kavro
