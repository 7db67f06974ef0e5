// The native table file reader, every version.

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>

#include "core/formats/native_table.h"
#include "core/formats/species_group_records.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/util/memory.h"
#include "core/util/int32_number.h"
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
    if (!inInt32Range(value))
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
// The view holds until the next read.
std::string_view readOccurrenceString(ByteReader& in, bool ofReleve, std::int32_t id, std::int32_t maxNumber) {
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
    const auto number = [&bytes](std::size_t cell) {
        // A first byte below 128 reads as 0, outside the numbers as it must.
        return static_cast<std::uint32_t>(packedCellAt(bytes.data() + 4 * cell).number);
    };
    const auto limit = static_cast<std::uint32_t>(maxNumber);
    const std::size_t cells = bytes.size() / 4;
    std::uint32_t outside = 0;
    for (std::size_t k = 0; k < cells; ++k) outside |= static_cast<std::uint32_t>(number(k) - 1u >= limit);
    if (outside) {
        std::size_t k = 0;
        while (number(k) - 1u < limit) ++k;
        const std::int32_t shown = unpackNumber(bytes.substr(4 * k, 3));
        throw bad("names the " + std::string(ofReleve ? "species " : "relev\xE9 ") + std::to_string(shown) +
                  ", which the table does not have");
    }
    return bytes;
}

// The two copies of the occurrences as one sum of a keyed hash of each
// (relevé, species, cover) cell per copy: equal sums say both copies list the
// same cells, with no memory for the cells. The key is new in each run, so no
// file can be made to pass with copies that differ.
class CellSums {
public:
    explicit CellSums(std::int32_t species)
        : lastReleve_(static_cast<std::size_t>(species) + 1, 0), key_(newKey()), otherKey_(newKey()) {}

    // The cells have been checked to name numbers within the table.
    void addReleve(std::int32_t releve, std::string_view cells) {
        const std::uint64_t row = static_cast<std::uint64_t>(releve) << 32;
        std::uint64_t sum = 0;
        bool repeated = false;
        for (std::size_t pos = 0; pos < cells.size(); pos += kCellSize) {
            const PackedCell cell = packedCellAt(cells.data() + pos);
            const auto species = static_cast<std::uint32_t>(cell.number);
            // A species twice in one relevé: a second copy cannot show it.
            repeated |= lastReleve_[species] == releve;
            lastReleve_[species] = releve;
            sum += mix(row | species << 8 | cell.cover);
        }
        releveSide_ += sum;
        repeated_ |= repeated;
    }
    void addSpecies(std::int32_t species, std::string_view cells) {
        const std::uint64_t column = static_cast<std::uint64_t>(species) << 8;
        std::uint64_t sum = 0;
        for (std::size_t pos = 0; pos < cells.size(); pos += kCellSize) {
            const PackedCell cell = packedCellAt(cells.data() + pos);
            sum += mix(static_cast<std::uint64_t>(cell.number) << 32 | column | cell.cover);
        }
        speciesSide_ += sum;
    }
    bool agree() const { return !repeated_ && releveSide_ == speciesSide_; }

private:
    static std::uint64_t newKey() {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ 0x9E3779B97F4A7C15ull;
    }
    // The cell under two keys multiplied in full and the halves of the
    // product folded: one multiplication a cell, every bit of the result
    // hanging on both keys and on every bit of the cell.
    std::uint64_t mix(std::uint64_t cell) const {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(cell ^ key_) * static_cast<Wide>(cell ^ otherKey_);
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    std::vector<std::int32_t> lastReleve_;
    const std::uint64_t key_;
    const std::uint64_t otherKey_;
    std::uint64_t releveSide_ = 0;
    std::uint64_t speciesSide_ = 0;
    bool repeated_ = false;
};

// Names with the mark prefix doubled ("(S) (S) ...") lose the first one. A
// "(S)" inside a name after the mark ("(S) (S)-cuculi", "(S) Carex (S) x")
// is the name's own and reads back as it was saved.
void repairDoubledMark(std::string& name) {
    if (name.starts_with("(S) (S) ")) name = leftAlign(name.substr(4), 50);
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

// What a pass keeps besides the table: the version, the log, the colour
// indexes read as 0.
struct Extras {
    std::string version;
    std::vector<std::string> logLines;
    std::int32_t colourIndexesReset = 0;
    std::string tagAfterIndicators;
};

// The body after the counts, section by section. Building, it fills t (at
// the limits); checking (t null), it keeps only what the checks need. With
// sums, it adds up both copies of the occurrences.
template <bool kBuild>
class BodyReader {
public:
    BodyReader(ByteReader& in, Table* t, Extras& extras, const Counts& n, WorkProgress* progress, CellSums* sums)
        : in_(in), t_(t), extras_(extras), v_(extras.version), R_(n.releves), S_(n.species), progress_(progress),
          sums_(sums) {}

    void read(std::int32_t shown) {
        // Every relevé and species takes a least number of bytes; a shorter file cannot hold the counts.
        if (static_cast<std::uint64_t>(R_) * 8 + static_cast<std::uint64_t>(R_ + S_) * 6 +
                static_cast<std::uint64_t>(S_) * 50 >
            in_.remaining())
            throw FormatError{"it is too short for " + releves(R_) + " and " + std::to_string(S_) + " species"};
        if constexpr (kBuild) {
            t_->releveCount = R_;
            t_->fileReleveCount = R_;
            t_->shownSpeciesCount = shown;
            t_->speciesRowCount = S_;
            for (std::int32_t r = 1; r <= t_->maxSpecies; ++r) t_->speciesDataTexts[r] = "   ";
        }
        if (progress_) progress_->begin(3 * static_cast<std::int64_t>(R_) + 5 * static_cast<std::int64_t>(S_));
        releveNumbers();
        occurrences();
        speciesRecords();
        speciesTexts();
        coloursAndLayers();
        groupsAndIndicators();
        editingSteps();
    }

private:
    void releveNumbers() {
        in_.tag("the relev\xE9 numbers");
        std::vector<char> seen(static_cast<std::size_t>(R_) + 1, 0);
        for (std::int32_t c = 1; c <= R_; ++c) {
            stepOrCancel(progress_);
            ReleveNumber number;
            number.id = in_.i32("the relev\xE9 numbers");
            number.sourceNumber = in_.i32("the relev\xE9 numbers");
            checkPermutation(seen, number.id, R_, "relev\xE9 ID");
            if constexpr (kBuild) t_->releveNumbers[c] = number;
        }
    }

    void occurrences() {
        in_.tag("the occurrence strings");
        for (std::int32_t i = 1; i <= R_; ++i) {
            stepOrCancel(progress_);
            const std::string_view cells = readOccurrenceString(in_, true, i, S_);
            if constexpr (kBuild) t_->releveOccurrences[i].assign(cells);
            if (sums_) sums_->addReleve(i, cells);
        }
        for (std::int32_t sp = 1; sp <= S_; ++sp) {
            stepOrCancel(progress_);
            const std::string_view cells = readOccurrenceString(in_, false, sp, R_);
            if constexpr (kBuild) t_->speciesOccurrences[sp].assign(cells);
            if (sums_) sums_->addSpecies(sp, cells);
        }
    }

    void speciesRecords() {
        const bool oldNames = in_.tag("the species records") == "0006";
        const std::size_t nameWidth = oldNames ? 38 : 50;
        std::vector<char> seen(static_cast<std::size_t>(S_) + 1, 0);
        for (std::int32_t r = 1; r <= S_; ++r) {
            stepOrCancel(progress_);
            const std::int32_t number = in_.i32("the species records");
            const std::string_view name = in_.bytes(nameWidth, "the species records");
            if constexpr (kBuild) {
                SpeciesRecord& record = t_->speciesRecords[r];
                record.number = number;
                record.name.assign(name);
                if (!oldNames) repairDoubledMark(record.name);
            }
            const std::int32_t id = in_.i32("the species records");
            in_.i32("the species records");  // the row-by-ID index, rebuilt below
            checkPermutation(seen, id, S_, "species ID");
            if constexpr (kBuild) t_->speciesRecords[r].id = id;
        }
    }

    // The species data and separators (from ve62) and native names (from ve63).
    void speciesTexts() {
        if (v_ >= "ve62") {
            in_.tag("the species data");
            for (std::int32_t r = 1; r <= S_; ++r) {
                const std::string_view text = in_.bytes(50, "the species data");
                if constexpr (kBuild) t_->speciesDataTexts[r] = trimRight(std::string(text));
            }
            in_.tag("the species separators");
            for (std::int32_t r = 1; r <= S_; ++r) {
                const std::int16_t level = in_.i16("the species separators");
                if constexpr (kBuild) t_->speciesSeparatorLevels[r] = level;
            }
        }
        if (v_ >= "ve63") {
            in_.tag("the native names");
            for (std::int32_t sp = 1; sp <= S_; ++sp) {
                const std::string_view text = in_.bytes(30, "the native names");
                if constexpr (kBuild) t_->speciesNativeNames[sp] = trim(std::string(text));
            }
        }
    }

    void coloursAndLayers() {
        in_.tag("the relev\xE9 colours");
        for (std::int32_t c = 1; c <= R_; ++c) {
            stepOrCancel(progress_);
            const ColourEntry colour = readColour(in_, "the relev\xE9 colours", extras_.colourIndexesReset);
            if constexpr (kBuild) t_->releveColours[c] = colour;
        }
        in_.tag("the species colours");
        for (std::int32_t r = 1; r <= S_; ++r) {
            stepOrCancel(progress_);
            const ColourEntry colour = readColour(in_, "the species colours", extras_.colourIndexesReset);
            if constexpr (kBuild) t_->speciesColours[r] = colour;
        }
        // Frequencies are counted again from the occurrence strings (rebuildDerivedIndexes).
        in_.tag("the frequencies");
        const std::size_t frequencyBytes = v_ <= "ve63" ? 2 : 4;
        for (std::int32_t r = 1; r <= S_; ++r) {
            stepOrCancel(progress_);
            in_.bytes(frequencyBytes, "the frequencies");
        }
        in_.tag("the layers");
        for (std::int32_t r = 1; r <= S_; ++r) {
            stepOrCancel(progress_);
            const std::int16_t layer = in_.i16("the layers");
            if constexpr (kBuild) t_->speciesLayers[r] = layer;
        }
    }

    // The species groups, the relevé separators when tagged, and the indicator values.
    void groupsAndIndicators() {
        in_.tag("the species groups");
        const std::int32_t groups = readTypedWhole(in_, "species group count");
        in_.tag("the species groups");
        std::vector<SpeciesGroup> read = readSpeciesGroupRecords(in_, groups);
        if constexpr (kBuild) t_->speciesGroups = std::move(read);

        std::string next = in_.tag("the indicator values");
        if (next == "0020") {
            for (std::int32_t c = 1; c <= R_; ++c) {
                const std::int16_t level = in_.i16("the relev\xE9 separators");
                if constexpr (kBuild) t_->releveSeparatorLevels[c] = level;
            }
            next = in_.tag("the indicator values");
        }
        for (std::int32_t sp = 1; sp <= S_; ++sp) {
            for (int k = 1; k <= 6; ++k) {
                const std::string_view value = in_.bytes(2, "the indicator values");
                if constexpr (kBuild) t_->speciesIndicatorValues[sp][k] = IndicatorText{value[0], value[1], ' ', ' '};
            }
        }
        for (std::int32_t i = 1; i <= R_; ++i) {
            for (int k = 1; k <= 6; ++k) {
                const std::int32_t mean = in_.i32("the indicator values");
                if constexpr (kBuild) t_->releveIndicatorMeans[i][k] = mean;
            }
        }
    }

    // The editing log when tagged, and the end.
    void editingSteps() {
        const std::string next = in_.tag("the end of the file");
        extras_.tagAfterIndicators = next;
        if (next != "0021") return;
        const std::int32_t lines = in_.i32("the editing steps");
        if (lines < 0 || static_cast<std::uint64_t>(lines) * 60 > in_.remaining())
            throw FormatError{"its count of editing steps (" + std::to_string(lines) + ") is wrong"};
        extras_.logLines.reserve(static_cast<std::size_t>(lines));
        for (std::int32_t k = 0; k < lines; ++k)
            extras_.logLines.push_back(trimRight(in_.fixedText(60, "the editing steps")));
        in_.tag("the end of the file");
    }

    ByteReader& in_;
    Table* t_;
    Extras& extras_;
    const std::string& v_;
    const std::int32_t R_;
    const std::int32_t S_;
    WorkProgress* progress_;
    CellSums* sums_;
};

template <bool kBuild>
void readBody(ByteReader& in, Table* t, Extras& extras, const Counts& n, WorkProgress* progress, CellSums* sums) {
    BodyReader<kBuild>(in, t, extras, n, progress, sums).read(n.shown);
}

// The rows and columns by ID and the counts; the occurrence cross-check
// when the sums of the two copies were taken (the check pass has done it
// otherwise). Only copies that differ are compared cell by cell, to name
// the relevé and species.
void finishTable(Table& t, const Counts& n, const CellSums* sums, std::int64_t end) {
    rebuildDerivedIndexes(t);
    if (sums && !sums->agree()) {
        const auto mismatch = findOccurrenceMismatch(t);
        if (!mismatch) throw FormatError{"its relev\xE9 and species strings disagree", end};
        const std::int32_t row = t.speciesRowById[mismatch->speciesId];
        std::string species = "species " + std::to_string(mismatch->speciesId);
        if (row >= 1 && row <= n.species) species += " (" + trim(t.speciesRecords[row].name) + ")";
        throw FormatError{"its occurrences of relev\xE9 " + std::to_string(mismatch->releveId) + " and " + species +
                              " disagree: " + mismatch->problem,
                          end};
    }
    // Formally deleted rows come back uncoloured.
    for (std::int32_t r = n.shown + 1; r <= n.species; ++r) t.speciesColours[r] = ColourEntry{0, 0};
}

// The counts, checked against the limits; nothing when they exceed them.
std::optional<Counts> countsWithin(ByteReader& in, const TableLimits& limits, LimitBreach& breach) {
    const Counts n = readCounts(in);
    breach.releveCount = n.releves;
    breach.speciesCount = n.species;
    breach.species = n.species > limits.maxSpecies;
    breach.releves = n.releves > limits.maxReleves;
    if (breach) return std::nullopt;
    if (n.second != n.releves)
        throw FormatError{"its second relev\xE9 count (" + std::to_string(n.second) + ") differs from the first (" +
                              std::to_string(n.releves) + ")",
                          12};
    return n;
}

template <typename T>
ReadResult<T> formatFailure(const FormatError& e, const ByteReader& in) {
    return ReadResult<T>::failed(ReadError{ReadError::Kind::Malformed, e.problem, 0,
                                           e.offset >= 0 ? e.offset : static_cast<std::int64_t>(in.position())});
}

template <typename T>
ReadResult<T> cancelled() {
    return ReadResult<T>::failed(ReadError{ReadError::Kind::Cancelled, "the reading was cancelled"});
}

}  // namespace

ReadResult<NativeTableData> readNativeTable(ByteReader& in, const TableLimits& limits, WorkProgress* progress,
                                            bool crossChecked, Table* storage) {
    using Result = ReadResult<NativeTableData>;
    std::optional<NativeTableData> data;
    bool storageTaken = false;
    // A refused file leaves the storage its arrays, emptied.
    const auto giveBack = [&] {
        if (!storageTaken || !data) return;
        *storage = std::move(data->table);
        storage->clearKeepingArrays();
    };
    try {
        LimitBreach breach;
        const auto n = countsWithin(in, limits, breach);
        if (!n) return Result::exceeding(breach);
        if (storage && storage->maxReleves == limits.maxReleves && storage->maxSpecies == limits.maxSpecies) {
            storage->clearKeepingArrays();
            data.emplace(NativeTableData{n->version, std::move(*storage), {}, 0});
            storageTaken = true;
        } else {
            data.emplace(NativeTableData{n->version, Table(limits.maxReleves, limits.maxSpecies), {}, 0});
        }
        Extras extras{n->version, {}, 0, {}};
        std::optional<CellSums> sums;
        if (!crossChecked) sums.emplace(n->species);
        {
            // The strings of the table, one allocation each, come from one
            // stretch of the heap; the file's length bounds their bytes.
            const HeapReservation room(in.remaining() +
                                       48 * (static_cast<std::size_t>(n->releves) + static_cast<std::size_t>(n->species)));
            readBody<true>(in, &data->table, extras, *n, progress, sums ? &*sums : nullptr);
        }
        finishTable(data->table, *n, sums ? &*sums : nullptr, static_cast<std::int64_t>(in.position()));
        data->logLines = std::move(extras.logLines);
        data->colourIndexesReset = extras.colourIndexesReset;
    } catch (const FormatError& e) {
        giveBack();
        return formatFailure<NativeTableData>(e, in);
    } catch (const ReadCancelled&) {
        giveBack();
        return cancelled<NativeTableData>();
    }
    Result result;
    result.staged = std::move(data);
    return result;
}

ReadResult<NativeTableData> readNativeTable(std::string_view bytes, const TableLimits& limits, WorkProgress* progress) {
    ByteReader in(bytes);
    return readNativeTable(in, limits, progress);
}

ReadResult<NativeTableCheck> checkNativeTable(ByteReader& in, const TableLimits& limits, WorkProgress* progress) {
    using Result = ReadResult<NativeTableCheck>;
    Result result;
    try {
        LimitBreach breach;
        const auto n = countsWithin(in, limits, breach);
        if (!n) return Result::exceeding(breach);
        Extras extras{n->version, {}, 0, {}};
        CellSums sums(n->species);
        readBody<false>(in, nullptr, extras, *n, progress, &sums);
        result.staged = NativeTableCheck{n->version, std::move(extras.logLines), extras.colourIndexesReset, sums.agree(),
                                         extras.tagAfterIndicators};
    } catch (const FormatError& e) {
        return formatFailure<NativeTableCheck>(e, in);
    } catch (const ReadCancelled&) {
        return cancelled<NativeTableCheck>();
    }
    return result;
}

}  // namespace kavro
