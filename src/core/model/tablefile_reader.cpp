// The native table file reader (every version) and the steps shared by all
// table readers after a table has been staged.

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/app/app_state.h"
#include "core/editing/species_marks.h"
#include "core/header/short_headers.h"
#include "core/model/header_files.h"
#include "core/model/packed.h"
#include "core/model/tablefile.h"
#include "core/model/tablefile_format.h"
#include "core/util/files.h"
#include "core/model/undo.h"
#include "core/util/numtext.h"
#include "core/view/painter.h"

namespace kavro {

// Accepts the five tags this reader can parse. They also sort by age as plain text ("0001" <
// "ve51" < "ve62"), and parseNativeTable relies on that when it compares versions, so a new tag
// has to keep this order.
bool isNativeVersionTag(std::string_view tag) {
    return tag == "0001" || tag == "ve51" || tag == "ve62" || tag == "ve63" || tag == "ve64";
}

// Gives exactly four characters whatever happens: a file that cannot be opened yields four blanks
// and a 2-byte file its bytes plus two blanks. Neither matches a known tag, so isNativeTableFile
// needs no error path of its own.
std::string readVersionTag(const std::string& path) {
    std::string tag(4, ' ');
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        const std::size_t got = std::fread(tag.data(), 1, 4, f);
        std::fclose(f);
        tag.resize(got);
        tag.resize(4, ' ');
    }
    return tag;
}

bool isNativeTableFile(const std::string& path) { return isNativeVersionTag(readVersionTag(path)); }

// Reads a 16-bit type code and then a value of the width that code names. The empty type has no
// bytes after its code and counts as 0, which is how a table without species groups stores its
// group count.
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
    // This has to come before the cast, because converting a NaN or an out-of-range double to
    // int32 is undefined behaviour. A fraction is let through and rounded below: in the default
    // rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        throw FormatError{"the " + std::string(what) + " is not a whole number"};
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// Each record is a 38-byte name, a typed member count and then that many pairs of a 38-byte name
// and a typed value. Both counts are checked before they size a vector, so a damaged count ends in
// a FormatError instead of a huge allocation.
std::vector<SpeciesGroup> readSpeciesGroupRecords(ByteReader& in, std::int32_t count,
                                                  const std::function<void()>& step) {
    if (count < 0 || count > kMaxSpeciesGroups)
        throw FormatError{"it holds " + std::to_string(count) + " species groups (at most " +
                          std::to_string(kMaxSpeciesGroups) + " are possible)"};
    std::vector<SpeciesGroup> groups(static_cast<std::size_t>(count));
    for (SpeciesGroup& group : groups) {
        // The callback may be empty, and calling an empty std::function would throw. It runs once
        // per group, not per member.
        if (step) step();
        group.name = in.fixedText(38, "the species groups");
        const std::int32_t members = readTypedWhole(in, "member count of a species group");
        if (members < 0 || members > kMaxGroupMembers)
            throw FormatError{"its species group \"" + trim(group.name) + "\" has " + std::to_string(members) +
                              " members (at most " + std::to_string(kMaxGroupMembers) + " are possible)"};
        group.members.resize(static_cast<std::size_t>(members));
        for (SpeciesGroupMember& member : group.members) {
            member.name = in.fixedText(38, "the species groups");
            member.value = readTypedWhole(in, "member value of a species group");
        }
    }
    return groups;
}

namespace {

std::string releves(std::int32_t n) { return std::to_string(n) + " relev\xE9s"; }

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
    // A cell takes four bytes, so any other remainder means the stream is out of step or damaged.
    if (length < 0 || length % 4 != 0) throw bad("has the bad length " + std::to_string(length));
    // An empty string ends after its type code, with no second length and no cells. Reading on
    // here would swallow the start of the next string.
    if (code == kTypedEmpty) {
        if (length != 0) throw bad("is empty but its length says " + std::to_string(length));
        return {};
    }
    if (code != kTypedText) throw bad("has the type code " + std::to_string(code));
    const std::uint16_t shortLength = in.u16(what);
    // The second length keeps just the low 16 bits of the first. A string of 70000 bytes stores
    // 70000 - 65536 = 4464 here, so the 32-bit length is the one used to read the cells.
    if (shortLength != static_cast<std::uint16_t>(length & 0xFFFF))
        throw FormatError{"the two lengths of the occurrence string of " + owner() + " disagree"};
    const std::string_view bytes = in.bytes(static_cast<std::size_t>(length), what);
    // One pass without branches (it vectorises); the cell at fault is looked
    // for only when there is one.
    static_assert(std::endian::native == std::endian::little, "cells are read as little-endian words");
    // Decodes a cell's number from its first three bytes: 255 minus the first is the high byte,
    // then come the middle and the low byte. Bytes 255, 1, 44 give 0 * 65536 + 1 * 256 + 44 = 300.
    // The fourth byte is the cover code and is left out. The memcpy avoids an unaligned read.
    const auto number = [&bytes](std::size_t cell) {
        std::uint32_t w;
        std::memcpy(&w, bytes.data() + 4 * cell, 4);
        // A first byte below 128 gives a number above every limit, as it must.
        return ((255u - (w & 255u)) << 16) | (((w >> 8) & 255u) << 8) | ((w >> 16) & 255u);
    };
    // Unsigned, so that one comparison covers both ends of the range. Number 0 minus 1 wraps to
    // the largest value and fails; with a limit of 300, number 300 gives 299 and passes, while 301
    // gives 300 and fails. A limit of 0 refuses every cell.
    const auto limit = static_cast<std::uint32_t>(maxNumber);
    const std::size_t cells = bytes.size() / 4;
    std::uint32_t outside = 0;
    for (std::size_t k = 0; k < cells; ++k) outside |= static_cast<std::uint32_t>(number(k) - 1u >= limit);
    if (outside) {
        // The search needs no end test, because it runs only after the pass above has found at
        // least one cell outside the range.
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
    // The search starts behind the first mark and its blank, so "(S) (S) Abies" becomes "(S)
    // Abies", while a single mark stays. The second mark may stand anywhere later in the name. The
    // result is brought back to the 50 characters of the stored field.
    if (name.starts_with("(S)") && name.find("(S)", 4) != std::string::npos) name = leftAlign(name.substr(4), 50);
}

// Called once for each of count records. If every ID lies in 1..count and none repeats, the IDs
// are a full permutation, which rebuildDerivedIndexes needs in order to invert them. The range
// tests come first because they guard the index into seen, which must have count + 1 entries.
void checkPermutation(std::vector<char>& seen, std::int32_t id, std::int32_t count, const std::string& what) {
    if (id < 1 || id > count || seen[static_cast<std::size_t>(id)])
        throw FormatError{"the " + what + " " + std::to_string(id) + " is out of order or repeated"};
    seen[static_cast<std::size_t>(id)] = 1;
}

}  // namespace

// Walks the file strictly in order and fills image. Three outcomes: an empty breach means success,
// a set breach means the counts exceed the allowed limits and no rows were read, and malformed
// data throws FormatError. After a throw the image may be half filled, so the caller has to
// discard it. The caller also sets the limits in image.table beforehand.
LimitBreach parseNativeTable(std::string_view bytes, NativeImage& image, std::int32_t allowedReleves,
                             std::int32_t allowedSpecies, ProgressMeter& progress, UserInterface& ui,
                             std::int32_t progressGroups) {
    ByteReader in(bytes);
    image.version = in.tag("the version tag");
    if (!isNativeVersionTag(image.version)) throw FormatError{"it is not a table file of a known version"};
    const std::string& v = image.version;

    // Most section tags are read just to move past them, and their value is not compared; the
    // position decides what follows. The tags looked at are those that choose a layout or announce
    // an optional section.
    in.tag("the counts");
    const std::int32_t R = in.i32("the counts");
    const std::int32_t R2 = in.i32("the counts");
    in.tag("the counts");
    const std::int32_t shown = in.i32("the counts");
    const std::int32_t S = in.i32("the counts");
    // Rows 1..shown are the visible species, and rows shown + 1..S are the formally deleted ones,
    // so shown can reach S but not pass it.
    if (R < 0 || S < 0 || shown < 0 || shown > S) throw FormatError{"its counts of relev\xE9s and species are impossible"};

    LimitBreach breach;
    breach.releveCount = R;
    breach.speciesCount = S;
    breach.species = S > allowedSpecies;
    breach.releves = R > allowedReleves;
    // Returns before any table array is filled, with both counts set so that showLimitMessages can
    // name them.
    if (breach) return breach;
    if (R2 != R)
        throw FormatError{"its second relev\xE9 count (" + std::to_string(R2) + ") differs from the first (" +
                          std::to_string(R) + ")"};
    // Every relevé and species takes a least number of bytes; a shorter file cannot hold the counts.
    if (static_cast<std::uint64_t>(R) * 8 + static_cast<std::uint64_t>(R + S) * 6 + static_cast<std::uint64_t>(S) * 50 >
        in.remaining())
        throw FormatError{"it is too short for " + releves(R) + " and " + std::to_string(S) + " species"};

    Table& t = image.table;
    t.Redefine_dimensions();
    t.releveCount = R;
    t.fileReleveCount = R;
    t.shownSpeciesCount = shown;
    t.speciesRowCount = S;
    // Versions before "ve62" store no species data, so this default of three blanks stays in their
    // rows. Later versions overwrite rows 1..S further down.
    for (std::int32_t r = 1; r <= t.maxSpecies; ++r) t.speciesDataTexts[r] = "   ";

    // The total must match the merak calls below: three loops over the relevés (numbers, strings,
    // colours) and five over the species (strings, records, colours, frequencies, layers). The
    // group count of the file is not known yet, so the caller passes in an estimate.
    progress.begin(ui, 3 * R + 5 * S + progressGroups);

    in.tag("the relev\xE9 numbers");
    std::vector<char> seen(static_cast<std::size_t>(R) + 1, 0);
    for (std::int32_t c = 1; c <= R; ++c) {
        merak(progress, ui);
        ReleveNumber& number = t.releveNumbers[c];
        number.id = in.i32("the relev\xE9 numbers");
        number.sourceNumber = in.i32("the relev\xE9 numbers");
        checkPermutation(seen, number.id, R, "relev\xE9 ID");
    }

    // These strings are indexed by ID, not by column or row. A relevé's string names species 1..S
    // and a species' string names relevés 1..R, hence the swapped limits in the two calls.
    in.tag("the occurrence strings");
    for (std::int32_t i = 1; i <= R; ++i) {
        merak(progress, ui);
        t.releveOccurrences[i] = readOccurrenceString(in, true, i, S);
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        merak(progress, ui);
        t.speciesOccurrences[s] = readOccurrenceString(in, false, s, R);
    }

    // The tag itself tells the name width: "0006" means 38 bytes, any other tag 50. A wrong width
    // would shift every field after the first name.
    const bool oldNames = in.tag("the species records") == "0006";
    const std::size_t nameWidth = oldNames ? 38 : 50;
    // The same marker array now tracks species IDs, so it must be resized and cleared first.
    seen.assign(static_cast<std::size_t>(S) + 1, 0);
    for (std::int32_t r = 1; r <= S; ++r) {
        merak(progress, ui);
        SpeciesRecord& record = t.speciesRecords[r];
        record.number = in.i32("the species records");
        record.name = in.fixedText(nameWidth, "the species records");
        if (!oldNames) repairDoubledMark(record.name);
        record.id = in.i32("the species records");
        in.i32("the species records");  // the row-by-ID index, rebuilt below
        checkPermutation(seen, record.id, S, "species ID");
    }

    // Plain text comparison of the tags, which works because they sort by age. Species data and
    // separators exist from "ve62" on, native names from "ve63" on.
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
        merak(progress, ui);
        t.releveColours[c].rgb = in.i32("the relev\xE9 colours");
        t.releveColours[c].index = in.i32("the relev\xE9 colours");
    }
    in.tag("the species colours");
    for (std::int32_t r = 1; r <= S; ++r) {
        merak(progress, ui);
        t.speciesColours[r].rgb = in.i32("the species colours");
        t.speciesColours[r].index = in.i32("the species colours");
    }
    in.tag("the frequencies");
    // Up to "ve63" a frequency takes 16 bits, in "ve64" 32. The width matters for the position in
    // the file; the values themselves are replaced by rebuildDerivedIndexes.
    const bool shortFrequencies = v <= "ve63";
    for (std::int32_t r = 1; r <= S; ++r) {
        merak(progress, ui);
        t.speciesFrequencies[r] = shortFrequencies ? in.i16("the frequencies") : in.i32("the frequencies");
    }
    in.tag("the layers");
    for (std::int32_t r = 1; r <= S; ++r) {
        merak(progress, ui);
        t.speciesLayers[r] = in.i16("the layers");
    }

    in.tag("the species groups");
    // The count stands between two tags, ahead of the records it belongs to.
    const std::int32_t groups = readTypedWhole(in, "species group count");
    in.tag("the species groups");
    t.speciesGroups = readSpeciesGroupRecords(in, groups, [&] { merak(progress, ui); });

    // The relevé separators are optional. Tag "0020" announces them and is followed by the tag of
    // the indicator values; without it, the tag just read already belongs to the indicator values.
    std::string next = in.tag("the indicator values");
    if (next == "0020") {
        for (std::int32_t c = 1; c <= R; ++c) t.releveSeparatorLevels[c] = in.i16("the relev\xE9 separators");
        next = in.tag("the indicator values");
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        for (int k = 1; k <= 6; ++k) {
            const std::string_view value = in.bytes(2, "the indicator values");
            // The file holds two characters per value and the table four, so the rest is filled
            // with blanks.
            t.speciesIndicatorValues[s][k] = IndicatorText{value[0], value[1], ' ', ' '};
        }
    }
    for (std::int32_t i = 1; i <= R; ++i)
        for (int k = 1; k <= 6; ++k) t.releveIndicatorMeans[i][k] = in.i32("the indicator values");

    // The editing steps are optional too. If the tag is not "0021", it is taken as the end tag and
    // the log stays empty.
    next = in.tag("the end of the file");
    image.logLines.clear();
    if (next == "0021") {
        const std::int32_t lines = in.i32("the editing steps");
        // Each step takes 60 bytes, so the count is checked against the bytes left before it is
        // used to reserve memory.
        if (lines < 0 || static_cast<std::uint64_t>(lines) * 60 > in.remaining())
            throw FormatError{"its count of editing steps (" + std::to_string(lines) + ") is wrong"};
        image.logLines.reserve(static_cast<std::size_t>(lines));
        for (std::int32_t n = 0; n < lines; ++n) image.logLines.push_back(trimRight(in.fixedText(60, "the editing steps")));
        in.tag("the end of the file");
    }

    // Needs the number lists, species records and occurrence strings in place, and has to follow
    // the frequency section, whose values it overwrites.
    rebuildDerivedIndexes(t);
    // Formally deleted rows come back uncoloured.
    for (std::int32_t r = shown + 1; r <= S; ++r) t.speciesColours[r] = ColourEntry{0, 0};
    rebuildSpeciesMarks(t);
    return {};
}

// Inverts the two ID lists and recounts the cells. If row 3 holds species ID 7, speciesRowById[7]
// becomes 3. IDs are used as indexes without a check, so they must have been validated first, as
// checkPermutation does for native files.
void rebuildDerivedIndexes(Table& t) {
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        t.releveColumnById[id] = c;
        // Four bytes per cell: a string of 12 bytes means 3 species in this relevé.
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

// Both limits can be broken at once; then two messages appear, species first.
void showLimitMessages(UserInterface& ui, const LimitBreach& breach, std::int32_t maxReleves, std::int32_t maxSpecies) {
    const std::string tail = "). Please change limits and try to import data once more.";
    if (breach.species)
        ui.messageBox("The number of species (with formally deleted records) is  " + std::to_string(breach.speciesCount) +
                          ".\rIt exeeds the limit (" + std::to_string(maxSpecies) + tail,
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
    if (breach.releves)
        ui.messageBox("The number of relev\xE9s is  " + std::to_string(breach.releveCount) + ".\rIt exeeds the limit (" +
                          std::to_string(maxReleves) + tail,
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
}

// The path is converted here, but problem must already be in the code page of the message box.
// That is why tableopen2 converts work file errors before passing them in, while FormatError texts
// go through as they are.
void showReadError(UserInterface& ui, const std::string& path, const std::string& problem) {
    ui.messageBox("The table file " + utf8ToCp1250(path) + " cannot be read: " + problem + ".", MsgButtons::Ok,
                  MsgIcon::Critical, "Program Info");
}

// Expects the new table to be in state.table already, since the scroll ranges and the drawing are
// taken from it.
void showLoadedTable(AppState& state) {
    Table& t = state.table;
    // The backup belongs to the table that was there before; whoever called the reader.
    disableUndo(state);
    state.menus.highlightMarksChecked = true;
    // A table with no visible species still gets a maximum of 1, so that the value 1 set next
    // stays in range.
    state.view.VScroll1.Max = t.shownSpeciesCount > 0 ? t.shownSpeciesCount : 1;
    state.view.VScroll1.setValue(1);
    // Half the relevé count less one, with ties rounded to even: 10 relevés give 4, 7 give 2.5 and
    // so 2, 9 give 3.5 and so 4.
    state.view.HScroll1.Max = static_cast<std::int32_t>(roundHalfEven(t.releveCount / 2.0 - 1.0));
    state.view.HScroll1.setValue(1);
    hlavicka(state);
    state.view.currentSpeciesRow = 1;
    vykresleni2(state);
}

// Prepares both header work files without committing them. A missing side file stages a removal,
// so that the header of the previous table does not stay attached to the new one. The first error
// is returned and the caller then skips the commits.
std::optional<std::string> stageSideFiles(const std::string& path, WorkFileUpdate& structure, WorkFileUpdate& data) {
    for (auto [update, extension] : {std::pair{&structure, "str"}, std::pair{&data, "exp"}}) {
        const auto side = findSideFile(path, extension);
        if (!side)
            update->markRemove();
        else if (!update->copyFrom(*side))
            return update->error();
    }
    return std::nullopt;
}

// The last step of loading: it replaces the table in the state, resets the header layout and
// redraws. tableopen2 calls it after committing the work files.
void installReadTable(AppState& state, UserInterface& ui, Table&& table, const std::string& version,
                      const std::string& path) {
    state.table = std::move(table);
    state.tableFileVersion = version;
    state.headerBackupFile = sideFilePath(path, "exp");
    // A table without side files has no header layout either.
    state.headerFieldTable = HeaderFieldTable{};
    inichlava(state, ui);
    state.currentTableFile = path;
    state.tableModified = false;
    showLoadedTable(state);
}

std::optional<std::string> readNativeFileBytes(UserInterface& ui, const std::string& path) {
    // A path this short fails without a message; other failures to read are reported here, so
    // callers just return.
    if (path.size() < 4) return std::nullopt;
    auto bytes = readWholeFile(path);
    if (!bytes) showReadError(ui, path, "the file cannot be opened");
    return bytes;
}

// Parses into a separate image and stages the work files before touching the current table. Any
// failure up to the commits therefore leaves the open table and its work files as they were.
LoadStatus tableopen2(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    const auto bytes = readNativeFileBytes(ui, path);
    if (!bytes) return LoadStatus::Failed;

    NativeImage image;
    // The parser fills arrays up to the limits stored in the image's own table, so these must be
    // copied before it runs.
    image.table.maxReleves = state.table.maxReleves;
    image.table.maxSpecies = state.table.maxSpecies;
    LimitBreach breach;
    try {
        // The number of groups in the table still open serves as the progress estimate for the
        // groups of the new one.
        breach = parseNativeTable(*bytes, image, state.table.maxReleves, state.table.maxSpecies, state.progress, ui,
                                  static_cast<std::int32_t>(state.table.speciesGroups.size()));
    } catch (const FormatError& error) {
        state.progress.end(ui);
        showReadError(ui, path, error.problem);
        return LoadStatus::Failed;
    }
    if (breach) {
        state.progress.end(ui);
        showLimitMessages(ui, breach, state.table.maxReleves, state.table.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }

    // The work files change only together with the table.
    WorkFileUpdate structure(headerStructureWorkFile(state));
    WorkFileUpdate data(headerDataWorkFile(state));
    WorkFileUpdate log(editingLogFile(state));
    std::optional<std::string> problem = stageSideFiles(path, structure, data);
    // logLines is empty when the file has no editing steps, so the steps of the previous table are
    // not carried over.
    if (!problem && !log.setContent(joinCrLf(image.logLines))) problem = log.error();
    state.progress.end(ui);
    if (problem) {
        showReadError(ui, path, utf8ToCp1250(*problem));
        return LoadStatus::Failed;
    }
    structure.commit();
    data.commit();
    log.commit();

    installReadTable(state, ui, std::move(image.table), image.version, path);
    return LoadStatus::Loaded;
}

}  // namespace kavro
