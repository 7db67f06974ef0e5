// The old text table file: one value per line, read only.

#include <optional>

#include "core/app/app_state.h"
#include "core/editing/species_marks.h"
#include "core/model/header_files.h"
#include "core/model/packed.h"
#include "core/model/tablefile.h"
#include "core/model/tablefile_format.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The first line must equal this after trimming, or the file is refused as not being a table at
// all.
constexpr std::string_view kMarker = "--- Soubor fytocenologicke tabulky programu ZMB ---";
constexpr std::string_view kEnd = "- Konec souboru -";
// Stands where the end line would be and announces indicator values after the groups: six per
// species, then six per relevé. No further end line is looked for after them.
constexpr std::string_view kEllenberg = "- Ellenberg -";

// Reads lines whole (captions, names, cover bytes) or value by value: a
// value ends at a comma or the line end, a quoted value at its quote.
class TextCursor {
public:
    // Keeps only a view, so the bytes must outlive the cursor.
    explicit TextCursor(std::string_view data) : data_(data) {}

    // Gives nothing only when the data is used up. An empty line comes back as an empty string,
    // and a last line without a line end is still returned.
    std::optional<std::string> line() {
        if (pos_ >= data_.size()) return std::nullopt;
        const std::size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
        std::string out(data_.substr(start, pos_ - start));
        skipLineEnd();
        return out;
    }

    std::optional<std::string> value() {
        if (pos_ >= data_.size()) return std::nullopt;
        while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
        std::string out;
        if (pos_ < data_.size() && data_[pos_] == '"') {
            // Starts after the opening quote. Without a closing quote the value stops at the line
            // end, so a lost quote cannot swallow the following lines.
            const std::size_t start = ++pos_;
            while (pos_ < data_.size() && data_[pos_] != '"' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
            out = std::string(data_.substr(start, pos_ - start));
            // Whatever stands between the closing quote and the next comma or line end is dropped.
            if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
            while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
        } else {
            const std::size_t start = pos_;
            while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
            out = trim(data_.substr(start, pos_ - start));
        }
        // Exactly one separator is consumed. After a comma the cursor stays on the same line, so a
        // following line() returns the rest of that line and not the next one.
        if (pos_ < data_.size() && data_[pos_] == ',') ++pos_;
        else skipLineEnd();
        return out;
    }

private:
    // CR LF, a lone CR and a lone LF each count as one line end. Two CRs in a row are therefore
    // two, with an empty line between them; at the end of the data nothing moves.
    void skipLineEnd() {
        if (pos_ < data_.size() && data_[pos_] == '\r') {
            ++pos_;
            if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        } else if (pos_ < data_.size() && data_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::string_view data_;
    std::size_t pos_ = 0;
};

// Accepts any number within the 32-bit range and rounds it. The range is checked before rounding,
// so 2147483647.4 is refused although it would round into range.
std::optional<std::int32_t> wholeNumber(const std::string& text) {
    const auto v = parseNumber(text);
    if (!v || *v < -2147483648.0 || *v > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(roundToInt(*v));
}

// Walks the file and says what is wrong where it is.
class OldTextReader {
public:
    explicit OldTextReader(std::string_view data) : in_(data) {}

    // An empty file and a wrong first line both give NotATable. Later failures use the other
    // kinds, which lead to a different message in showOldTextError.
    void marker() {
        const auto first = in_.line();
        if (!first || trim(*first) != kMarker) throw OldTextError{OldTextError::NotATable, {}};
    }
    // Turns the end of the data into an error, so callers can read on without checking, and a
    // count larger than the file stops here.
    std::string line() {
        auto l = in_.line();
        if (!l) throw OldTextError{OldTextError::BadEnd, "it ends before its end line"};
        return *l;
    }
    std::string value() {
        auto v = in_.value();
        if (!v) throw OldTextError{OldTextError::BadEnd, "it ends before its end line"};
        return *v;
    }
    // A value that must be a whole number within lo..hi.
    std::int32_t count(const std::string& what, std::int32_t lo, std::int64_t hi) {
        // The text is kept because the error message quotes it as it was read.
        const std::string text = value();
        const auto n = wholeNumber(text);
        if (!n) throw OldTextError{OldTextError::Malformed, "the " + what + " is not a number: \"" + text + "\""};
        // Both bounds are allowed values.
        if (*n < lo || *n > hi)
            throw OldTextError{OldTextError::Malformed, "the " + what + " (" + std::to_string(*n) + ") is out of range"};
        return *n;
    }
    // Other values: what is not a number reads as 0.
    std::int32_t number() { return wholeNumber(value()).value_or(0); }

private:
    TextCursor in_;
};

// Each cell takes a number and then a line with its cover character; the result is one string of
// cells without separators. The number must end its line, or the rest of that line would be taken
// for the cover.
void readCells(OldTextReader& in, std::string& cells, std::int32_t cellCount, std::int32_t maxNumber,
               const std::string& owner, const char* numberName) {
    cells.clear();
    cells.reserve(static_cast<std::size_t>(cellCount) * kCellSize);
    for (std::int32_t k = 0; k < cellCount; ++k) {
        const std::int32_t number = in.count(std::string(numberName) + " in the cells of " + owner, 1, maxNumber);
        // Read as a whole line and not trimmed, so a space, comma or quote can be a cover
        // character.
        const std::string cover = in.line();
        if (cover.size() != 1)
            throw OldTextError{OldTextError::Malformed, "a cover code line of " + owner + " does not hold one character"};
        cells += kod(number);
        cells += cover;
    }
}

// Shared by the full load and the groups-only import. A group name is read as a value and may be
// quoted; a member name is a whole line, so its commas and quotes stay part of it.
void readGroupBlock(OldTextReader& in, std::vector<SpeciesGroup>& groups, std::int32_t groupCount) {
    groups.assign(static_cast<std::size_t>(groupCount), {});
    for (SpeciesGroup& group : groups) {
        group.name = in.value();
        // The upper bound is checked before the resize below, so a damaged count cannot ask for a
        // huge block.
        const std::int32_t members = in.count("member count of the species group \"" + group.name + "\"", 0, kMaxGroupMembers);
        group.members.resize(static_cast<std::size_t>(members));
        for (SpeciesGroupMember& member : group.members) {
            member.name = in.line();
            member.value = in.number();
        }
    }
}

}  // namespace

// Fills t strictly in the order of the file and throws OldTextError where the content does not
// fit. By then t may be half filled, so the caller must pass a table it can throw away.
LimitBreach parseOldTextTable(std::string_view bytes, Table& t, ProgressMeter& progress, UserInterface& ui,
                              std::int32_t progressGroups) {
    OldTextReader in(bytes);
    in.marker();
    in.line();
    const std::int32_t R = in.count("relev\xE9 count", 0, INT32_MAX);
    const std::int32_t R2 = in.count("second relev\xE9 count", 0, INT32_MAX);
    in.line();
    const std::int32_t shown = in.count("count of shown species", 0, INT32_MAX);
    // The shown species are part of all species, so their count is the lower bound here: with 40
    // shown, a species count of 39 is refused.
    const std::int32_t S = in.count("species count", shown, INT32_MAX);
    in.line();

    // A table over the limits is reported before t is changed and before the second relevé count
    // is compared. Everything below relies on R and S being within the limits, since they index
    // the arrays of t.
    LimitBreach breach;
    breach.releveCount = R;
    breach.speciesCount = S;
    breach.species = S > t.maxSpecies;
    breach.releves = R > t.maxReleves;
    if (breach) return breach;
    if (R2 != R)
        throw OldTextError{OldTextError::Malformed, "its second relev\xE9 count (" + std::to_string(R2) +
                                                        ") differs from the first (" + std::to_string(R) + ")"};

    t.Redefine_dimensions();
    // Every row up to the limit gets three blanks, not just the S rows of this file.
    for (std::int32_t r = 1; r <= t.maxSpecies; ++r) t.speciesDataTexts[r] = "   ";
    t.releveCount = R;
    t.fileReleveCount = R;
    t.shownSpeciesCount = shown;
    t.speciesRowCount = S;
    // One step for each merak call below: three loops over the relevés and five over the species.
    // With 10 relevés and 20 species that is 130 steps, plus those for the groups.
    progress.begin(ui, 3 * R + 5 * S + progressGroups);

    // R IDs, each within 1..R and none repeated, must use every ID exactly once. For three columns
    // 2, 3, 1 passes, while 2, 2 stops at the second column.
    std::vector<char> seen(static_cast<std::size_t>(R) + 1, 0);
    for (std::int32_t c = 1; c <= R; ++c) {
        merak(progress, ui);
        const std::int32_t id = in.count("relev\xE9 ID of column " + std::to_string(c), 1, R);
        if (seen[static_cast<std::size_t>(id)])
            throw OldTextError{OldTextError::Malformed, "the relev\xE9 ID " + std::to_string(id) + " is repeated"};
        seen[static_cast<std::size_t>(id)] = 1;
        t.releveNumbers[c] = ReleveNumber{id, in.number()};
    }
    in.line();
    for (std::int32_t r = 1; r <= R; ++r) {
        merak(progress, ui);
        const std::string owner = "relev\xE9 " + std::to_string(r);
        // A relevé can list at most every species once, so S bounds its cells; in the next loop R
        // bounds those of a species in the same way.
        const std::int32_t n = in.count("cell count of " + owner, 0, S);
        readCells(in, t.releveOccurrences[r], n, S, owner, "species ID");
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        merak(progress, ui);
        const std::string owner = "species " + std::to_string(s);
        const std::int32_t n = in.count("cell count of " + owner, 0, R);
        readCells(in, t.speciesOccurrences[s], n, R, owner, "relev\xE9 ID");
    }
    in.line();

    // Reused for the species IDs, now with S + 1 entries.
    seen.assign(static_cast<std::size_t>(S) + 1, 0);
    for (std::int32_t row = 1; row <= S; ++row) {
        merak(progress, ui);
        SpeciesRecord& record = t.speciesRecords[row];
        record.number = wholeNumber(in.line()).value_or(0);
        record.name = in.line();
        const std::string idText = in.line();
        const auto id = wholeNumber(idText);
        // The range test must come before the lookup in seen, which has no entry for an ID outside
        // 0..S.
        if (!id || *id < 1 || *id > S || seen[static_cast<std::size_t>(*id)])
            throw OldTextError{OldTextError::Malformed, "the species ID \"" + trim(idText) + "\" of row " +
                                                            std::to_string(row) + " is out of order or repeated"};
        seen[static_cast<std::size_t>(*id)] = 1;
        record.id = *id;
        // The value is dropped but must still be read, or each later read would be off by one.
        in.value();  // the row of species ID `row`, rebuilt from the IDs
    }

    in.line();
    for (std::int32_t c = 1; c <= R; ++c) {
        merak(progress, ui);
        // Colours, frequencies and layers go through number(), so an unreadable one becomes 0 and
        // does not refuse the file.
        t.releveColours[c].rgb = in.number();
        t.releveColours[c].index = in.number();
    }
    in.line();
    for (std::int32_t row = 1; row <= S; ++row) {
        merak(progress, ui);
        t.speciesColours[row].rgb = in.number();
        t.speciesColours[row].index = in.number();
    }
    in.line();
    for (std::int32_t row = 1; row <= S; ++row) {
        merak(progress, ui);
        t.speciesFrequencies[row] = in.number();
    }
    in.line();
    for (std::int32_t row = 1; row <= S; ++row) {
        merak(progress, ui);
        t.speciesLayers[row] = static_cast<std::int16_t>(in.number());
    }
    in.line();
    const std::int32_t groups = in.count("species group count", 0, kMaxSpeciesGroups);
    in.line();
    readGroupBlock(in, t.speciesGroups, groups);
    for (std::int32_t g = 0; g < groups; ++g) merak(progress, ui);

    const std::string end = trim(in.line());
    if (end == kEllenberg) {
        for (std::int32_t s = 1; s <= S; ++s) {
            for (int k = 1; k <= 6; ++k) {
                // Brought to two characters first, because v[0] and v[1] are both taken below.
                const std::string v = leftAlign(in.value(), 2);
                t.speciesIndicatorValues[s][k] = IndicatorText{v[0], v[1], ' ', ' '};
            }
        }
        for (std::int32_t i = 1; i <= R; ++i)
            for (int k = 1; k <= 6; ++k) t.releveIndicatorMeans[i][k] = in.number();
    } else if (end != kEnd) {
        throw OldTextError{OldTextError::BadEnd, "its end line is missing"};
    }

    // Reached only once the end line or the indicator values have been read without an error.
    rebuildDerivedIndexes(t);
    rebuildSpeciesMarks(t);
    return {};
}

// Reads just the groups by stepping over the rest line by line, with no table and no limits
// involved. The skips repeat the layout that parseOldTextTable reads, so a change to one must be
// made in the other.
std::vector<SpeciesGroup> readOldTextGroups(std::string_view bytes, ProgressMeter& progress, UserInterface& ui,
                                            std::int32_t groupsHeld) {
    OldTextReader in(bytes);
    in.marker();
    in.line();
    const std::int32_t R = in.count("relev\xE9 count", 0, INT32_MAX);
    in.value();
    in.line();
    in.value();
    const std::int32_t S = in.count("species count", 0, INT32_MAX);
    in.line();
    progress.begin(ui, 3 * R + 5 * S + groupsHeld);
    // Counts in 64 bits, so doubled or quadrupled 32-bit counts do not overflow. Running out of
    // lines throws.
    const auto skip = [&](std::int64_t lines) {
        for (std::int64_t k = 0; k < lines; ++k) in.line();
    };
    const auto skipCells = [&](std::int32_t owners) {
        for (std::int32_t k = 0; k < owners; ++k) {
            merak(progress, ui);
            // Each cell is two lines: its number and its cover.
            const std::int32_t n = in.count("cell count", 0, INT32_MAX / 2);
            skip(2 * static_cast<std::int64_t>(n));
        }
    };
    skip(2 * static_cast<std::int64_t>(R));
    skip(1);
    skipCells(R);
    skipCells(S);
    // A heading, then number, name, ID and row of each species: 13 lines for three species.
    skip(1 + 4 * static_cast<std::int64_t>(S));
    // A heading and two colour lines per relevé; the next three skips pass the species colours,
    // the frequencies and the layers, each with its heading.
    skip(1 + 2 * static_cast<std::int64_t>(R));
    skip(1 + 2 * static_cast<std::int64_t>(S));
    skip(1 + static_cast<std::int64_t>(S));
    skip(1 + static_cast<std::int64_t>(S));
    skip(1);
    const std::int32_t groups = in.count("species group count", 0, kMaxSpeciesGroups);
    in.line();
    std::vector<SpeciesGroup> found;
    readGroupBlock(in, found, groups);
    const std::string end = trim(in.line());
    // Six lines per species and per relevé, 30 for three species and two relevés. Skipping them
    // also proves that the file is not cut short.
    if (end == kEllenberg) skip(6 * (static_cast<std::int64_t>(S) + R));
    else if (end != kEnd) throw OldTextError{OldTextError::BadEnd, "its end line is missing"};
    return found;
}

// Only the path is converted; the problem text is appended as it is, since its literals already
// hold code page 1250 bytes such as \xE9.
void showOldTextError(UserInterface& ui, const std::string& path, const OldTextError& error) {
    const std::string text = error.kind == OldTextError::NotATable ? "File format is not correct!!!"
                                                                   : "File was incorrectly saved!!!";
    std::string detail = utf8ToCp1250(path);
    if (!error.problem.empty()) detail += ": " + error.problem;
    ui.messageBox(text + "\n" + detail + ".", MsgButtons::Ok, MsgIcon::Question, "KAVRO");
}

// Reads into a separate table and replaces the current one only as the last step, so each failure
// before that leaves state.table as it was.
LoadStatus tableopen(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (path.size() <= 3) return LoadStatus::Failed;
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        showOldTextError(ui, path, OldTextError{OldTextError::NotATable, "the file cannot be opened"});
        return LoadStatus::Failed;
    }
    // Takes over the present limits, against which the parser checks the file's counts.
    Table staged;
    staged.maxReleves = state.table.maxReleves;
    staged.maxSpecies = state.table.maxSpecies;
    LimitBreach breach;
    try {
        breach = parseOldTextTable(*bytes, staged, state.progress, ui, static_cast<std::int32_t>(state.table.speciesGroups.size()));
    } catch (const OldTextError& error) {
        // The meter is ended before the message box on each way out.
        state.progress.end(ui);
        showOldTextError(ui, path, error);
        return LoadStatus::Failed;
    }
    if (breach) {
        state.progress.end(ui);
        showLimitMessages(ui, breach, state.table.maxReleves, state.table.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }

    // Both header files are staged before either is committed; a problem with one returns before
    // both commits.
    WorkFileUpdate structure(headerStructureWorkFile(state));
    WorkFileUpdate data(headerDataWorkFile(state));
    if (const auto problem = stageSideFiles(path, structure, data)) {
        state.progress.end(ui);
        showOldTextError(ui, path, OldTextError{OldTextError::Malformed, utf8ToCp1250(*problem)});
        return LoadStatus::Failed;
    }
    structure.commit();
    data.commit();

    state.progress.end(ui);
    // staged is moved from here and must not be used afterwards.
    installReadTable(state, ui, std::move(staged), std::string(), path);
    return LoadStatus::Loaded;
}

}  // namespace kavro
