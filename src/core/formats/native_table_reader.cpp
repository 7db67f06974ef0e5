// The native table file reader, every version.

#include <bit>
#include <cmath>
#include <cstring>

#include "core/formats/native_table.h"
#include "core/formats/species_group_records.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/util/numtext.h"

namespace kavro {

bool isNativeVersionTag(std::string_view tag) {
    return tag == "0001" || tag == "ve51" || tag == "ve62" || tag == "ve63" || tag == "ve64";
}

std::string versionTagOf(std::string_view bytes) {
    std::string tag(bytes.substr(0, 4));
    tag.resize(4, ' ');
    return tag;
}

std::int32_t readTypedWhole(ByteReader& in, std::string_view what) {
    const std::uint16_t code = in.u16(what);
    double value = 0;
    switch (code) {
        case kTypedEmpty: return 0;
        case kTypedInt16: return in.i16(what);
        case kTypedInt32: return in.i32(what);
        case kTypedSingle: value = in.f32(what); break;
        case kTypedDouble: value = in.f64(what); break;
        default: throw FormatError{"the " + std::string(what) + " has the unknown type code " + std::to_string(code)};
    }
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        throw FormatError{"the " + std::string(what) + " is not a whole number"};
    return static_cast<std::int32_t>(std::nearbyint(value));
}

void rebuildDerivedIndexes(Table& t) {
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        t.releveColumnById[id] = c;
        t.releveSpeciesCounts[c] = static_cast<std::int32_t>(t.releveOccurrences[id].size() / 4);
    }
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        t.speciesRowById[id] = r;
        // A frequency is the number of cells of the species; a stored one can be stale
        // (older versions did not recount after cover edits) or wrapped at 16 bits.
        t.speciesFrequencies[r] = static_cast<std::int32_t>(t.speciesOccurrences[id].size() / 4);
    }
}

namespace {

std::string releves(std::int64_t n) { return std::to_string(n) + " relev\xE9s"; }

// One occurrence string of section "0005": int32 length, typed text. Every
// cell must name a number 1..maxNumber.
std::string readOccurrenceString(ByteReader& in, bool ofReleve, std::int32_t id, std::int32_t maxNumber) {
    const char* what = "the occurrence strings";
    // Messages are made only when needed: this runs once per relevé and species.
    const auto owner = [&] { return std::string(ofReleve ? "relev\xE9 " : "species ") + std::to_string(id); };
    const auto bad = [&](const std::string& problem) {
        return FormatError{"the occurrence string of " + owner() + " " + problem};
    };
    const std::int32_t length = in.i32(what);
    const std::uint16_t code = in.u16(what);
    if (length < 0 || length % 4 != 0) throw bad("has the bad length " + std::to_string(length));
    if (code == kTypedEmpty) {
        if (length != 0) throw bad("is empty but its length says " + std::to_string(length));
        return {};
    }
    if (code != kTypedText) throw bad("has the type code " + std::to_string(code));
    const std::uint16_t shortLength = in.u16(what);
    if (shortLength != static_cast<std::uint16_t>(length & 0xFFFF))
        throw FormatError{"the two lengths of the occurrence string of " + owner() + " disagree"};
    const std::string_view bytes = in.bytes(static_cast<std::size_t>(length), what);
    // One pass without branches (it vectorises); the cell at fault is looked
    // for only when there is one.
    static_assert(std::endian::native == std::endian::little, "cells are read as little-endian words");
    const auto number = [&bytes](std::size_t cell) {
        std::uint32_t w;
        std::memcpy(&w, bytes.data() + 4 * cell, 4);
        // A first byte below 128 gives a number above every limit, as it must.
        return ((255u - (w & 255u)) << 16) | (((w >> 8) & 255u) << 8) | ((w >> 16) & 255u);
    };
    const auto limit = static_cast<std::uint32_t>(maxNumber);
    const std::size_t cells = bytes.size() / 4;
    std::uint32_t outside = 0;
    for (std::size_t k = 0; k < cells; ++k) outside |= static_cast<std::uint32_t>(number(k) - 1u >= limit);
    if (outside) {
        std::size_t k = 0;
        while (number(k) - 1u < limit) ++k;
        const std::int32_t shown = unkod(bytes.substr(4 * k, 3));
        throw bad("names the " + std::string(ofReleve ? "species " : "relev\xE9 ") + std::to_string(shown) +
                  ", which the table does not have");
    }
    return std::string(bytes);
}

// Names with the mark doubled ("(S) (S) ...") lose the first one.
void repairDoubledMark(std::string& name) {
    if (name.starts_with("(S) ") && name.find("(S)", 4) != std::string::npos) name = leftAlign(name.substr(4), 50);
}

void checkPermutation(std::vector<char>& seen, std::int32_t id, std::int32_t count, const std::string& what) {
    if (id < 1 || id > count || seen[static_cast<std::size_t>(id)])
        throw FormatError{"the " + what + " " + std::to_string(id) + " is out of order or repeated"};
    seen[static_cast<std::size_t>(id)] = 1;
}

// A colour entry; an index outside the palette reads as 0 and is counted.
ColourEntry readColour(ByteReader& in, const char* what, std::int32_t& reset) {
    ColourEntry colour;
    colour.rgb = in.i32(what);
    colour.index = in.i32(what);
    if (colour.index < 0 || colour.index > kMaxColourIndex) {
        colour.index = 0;
        ++reset;
    }
    return colour;
}

struct Counts {
    std::string version;
    std::int32_t releves = 0;
    std::int32_t second = 0;
    std::int32_t shown = 0;
    std::int32_t species = 0;
};

Counts readCounts(ByteReader& in) {
    Counts n;
    n.version = in.tag("the version tag");
    if (!isNativeVersionTag(n.version)) throw FormatError{"it is not a table file of a known version", 0};
    in.tag("the counts");
    n.releves = in.i32("the counts");
    n.second = in.i32("the counts");
    in.tag("the counts");
    n.shown = in.i32("the counts");
    n.species = in.i32("the counts");
    if (n.releves < 0 || n.species < 0 || n.shown < 0 || n.shown > n.species)
        throw FormatError{"its counts of relev\xE9s and species are impossible"};
    return n;
}

void readBody(ByteReader& in, NativeTableData& data, const Counts& n, WorkProgress* progress) {
    const std::string& v = data.version;
    const std::int32_t R = n.releves;
    const std::int32_t S = n.species;
    // Every relevé and species takes a least number of bytes; a shorter file cannot hold the counts.
    if (static_cast<std::uint64_t>(R) * 8 + static_cast<std::uint64_t>(R + S) * 6 + static_cast<std::uint64_t>(S) * 50 >
        in.remaining())
        throw FormatError{"it is too short for " + releves(R) + " and " + std::to_string(S) + " species"};

    Table& t = data.table;
    t.releveCount = R;
    t.fileReleveCount = R;
    t.shownSpeciesCount = n.shown;
    t.speciesRowCount = S;
    for (std::int32_t r = 1; r <= t.maxSpecies; ++r) t.speciesDataTexts[r] = "   ";

    if (progress) progress->begin(3 * static_cast<std::int64_t>(R) + 5 * static_cast<std::int64_t>(S));

    in.tag("the relev\xE9 numbers");
    std::vector<char> seen(static_cast<std::size_t>(R) + 1, 0);
    for (std::int32_t c = 1; c <= R; ++c) {
        stepOrCancel(progress);
        ReleveNumber& number = t.releveNumbers[c];
        number.id = in.i32("the relev\xE9 numbers");
        number.sourceNumber = in.i32("the relev\xE9 numbers");
        checkPermutation(seen, number.id, R, "relev\xE9 ID");
    }

    in.tag("the occurrence strings");
    for (std::int32_t i = 1; i <= R; ++i) {
        stepOrCancel(progress);
        t.releveOccurrences[i] = readOccurrenceString(in, true, i, S);
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        stepOrCancel(progress);
        t.speciesOccurrences[s] = readOccurrenceString(in, false, s, R);
    }

    const bool oldNames = in.tag("the species records") == "0006";
    const std::size_t nameWidth = oldNames ? 38 : 50;
    seen.assign(static_cast<std::size_t>(S) + 1, 0);
    for (std::int32_t r = 1; r <= S; ++r) {
        stepOrCancel(progress);
        SpeciesRecord& record = t.speciesRecords[r];
        record.number = in.i32("the species records");
        record.name = in.fixedText(nameWidth, "the species records");
        if (!oldNames) repairDoubledMark(record.name);
        record.id = in.i32("the species records");
        in.i32("the species records");  // the row-by-ID index, rebuilt below
        checkPermutation(seen, record.id, S, "species ID");
    }

    if (v >= "ve62") {
        in.tag("the species data");
        for (std::int32_t r = 1; r <= S; ++r) t.speciesDataTexts[r] = trimRight(in.fixedText(50, "the species data"));
        in.tag("the species separators");
        for (std::int32_t r = 1; r <= S; ++r) t.speciesSeparatorLevels[r] = in.i16("the species separators");
    }
    if (v >= "ve63") {
        in.tag("the native names");
        for (std::int32_t s = 1; s <= S; ++s) t.speciesNativeNames[s] = trim(in.fixedText(30, "the native names"));
    }

    in.tag("the relev\xE9 colours");
    for (std::int32_t c = 1; c <= R; ++c) {
        stepOrCancel(progress);
        t.releveColours[c] = readColour(in, "the relev\xE9 colours", data.colourIndexesReset);
    }
    in.tag("the species colours");
    for (std::int32_t r = 1; r <= S; ++r) {
        stepOrCancel(progress);
        t.speciesColours[r] = readColour(in, "the species colours", data.colourIndexesReset);
    }
    in.tag("the frequencies");
    const bool shortFrequencies = v <= "ve63";
    for (std::int32_t r = 1; r <= S; ++r) {
        stepOrCancel(progress);
        t.speciesFrequencies[r] = shortFrequencies ? in.i16("the frequencies") : in.i32("the frequencies");
    }
    in.tag("the layers");
    for (std::int32_t r = 1; r <= S; ++r) {
        stepOrCancel(progress);
        t.speciesLayers[r] = in.i16("the layers");
    }

    in.tag("the species groups");
    const std::int32_t groups = readTypedWhole(in, "species group count");
    in.tag("the species groups");
    t.speciesGroups = readSpeciesGroupRecords(in, groups);

    std::string next = in.tag("the indicator values");
    if (next == "0020") {
        for (std::int32_t c = 1; c <= R; ++c) t.releveSeparatorLevels[c] = in.i16("the relev\xE9 separators");
        next = in.tag("the indicator values");
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        for (int k = 1; k <= 6; ++k) {
            const std::string_view value = in.bytes(2, "the indicator values");
            t.speciesIndicatorValues[s][k] = IndicatorText{value[0], value[1], ' ', ' '};
        }
    }
    for (std::int32_t i = 1; i <= R; ++i)
        for (int k = 1; k <= 6; ++k) t.releveIndicatorMeans[i][k] = in.i32("the indicator values");

    next = in.tag("the end of the file");
    if (next == "0021") {
        const std::int32_t lines = in.i32("the editing steps");
        if (lines < 0 || static_cast<std::uint64_t>(lines) * 60 > in.remaining())
            throw FormatError{"its count of editing steps (" + std::to_string(lines) + ") is wrong"};
        data.logLines.reserve(static_cast<std::size_t>(lines));
        for (std::int32_t k = 0; k < lines; ++k) data.logLines.push_back(trimRight(in.fixedText(60, "the editing steps")));
        in.tag("the end of the file");
    }

    rebuildDerivedIndexes(t);
    if (const auto mismatch = findOccurrenceMismatch(t)) {
        const std::int32_t row = t.speciesRowById[mismatch->speciesId];
        std::string species = "species " + std::to_string(mismatch->speciesId);
        if (row >= 1 && row <= S) species += " (" + trim(t.speciesRecords[row].name) + ")";
        throw FormatError{"its occurrences of relev\xE9 " + std::to_string(mismatch->releveId) + " and " + species +
                              " disagree: " + mismatch->problem,
                          static_cast<std::int64_t>(in.position())};
    }

    // Formally deleted rows come back uncoloured.
    for (std::int32_t r = n.shown + 1; r <= S; ++r) t.speciesColours[r] = ColourEntry{0, 0};
}

}  // namespace

ReadResult<NativeTableData> readNativeTable(std::string_view bytes, const TableLimits& limits, WorkProgress* progress) {
    using Result = ReadResult<NativeTableData>;
    ByteReader in(bytes);
    std::optional<NativeTableData> data;
    try {
        const Counts n = readCounts(in);
        LimitBreach breach;
        breach.releveCount = n.releves;
        breach.speciesCount = n.species;
        breach.species = n.species > limits.maxSpecies;
        breach.releves = n.releves > limits.maxReleves;
        if (breach) return Result::exceeding(breach);
        if (n.second != n.releves)
            throw FormatError{"its second relev\xE9 count (" + std::to_string(n.second) + ") differs from the first (" +
                                  std::to_string(n.releves) + ")",
                              12};
        data.emplace(NativeTableData{n.version, Table(limits.maxReleves, limits.maxSpecies), {}, 0});
        readBody(in, *data, n, progress);
    } catch (const FormatError& e) {
        return Result::failed(ReadError{ReadError::Kind::Malformed, e.problem, 0,
                                        e.offset >= 0 ? e.offset : static_cast<std::int64_t>(in.position())});
    } catch (const ReadCancelled&) {
        return Result::failed(ReadError{ReadError::Kind::Cancelled, "the reading was cancelled"});
    }
    Result result;
    result.staged = std::move(data);
    return result;
}

}  // namespace kavro
