/*
 * Reads a whole table, or only its species groups, from a line-based text format. A cursor cuts
 * the bytes into lines and values, and a reader on top of it throws a Fault for what it cannot
 * accept; the two entry functions at the end catch it and return a failed result. Both first read
 * the counts and compare them with the limits, so a file that is too large is turned down before a
 * table is built. Sections are found by position alone, so each must be read or skipped in file
 * order, and one line too many or too few shifts all that follows.
 */
#include "core/formats/old_text_table.h"

#include <optional>
#include <string>

#include "core/formats/native_table.h"
#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr std::string_view kMarker = "--- Soubor fytocenologicke tabulky programu ZMB ---";
constexpr std::string_view kEnd = "- Konec souboru -";
constexpr std::string_view kEllenberg = "- Ellenberg -";

// Reads lines whole (captions, names, cover bytes) or value by value: a
// value ends at a comma or the line end, a quoted value at its quote.
// Counts lines (CR LF, LF or CR) so that a fault can be placed.
class TextCursor {
public:
    // Keeps a view, not a copy, so the bytes must outlive the cursor.
    explicit TextCursor(std::string_view data) : data_(data) {}

    // Line of the last line or value taken, from 1.
    std::int64_t lastLine() const { return lastLine_; }

    std::optional<std::string> line() {
        // Nothing is returned only at the end of the data; an empty line gives an empty string. A
        // line end closing the last line does not yield one more line.
        if (pos_ >= data_.size()) return std::nullopt;
        lastLine_ = line_;
        const std::size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
        std::string out(data_.substr(start, pos_ - start));
        skipLineEnd();
        return out;
    }

    std::optional<std::string> value() {
        // Taking 12,"a,b" gives 12 and then a,b. After a comma the cursor stays on the same line,
        // so a following line() would return the rest of that line, not the next one.
        if (pos_ >= data_.size()) return std::nullopt;
        lastLine_ = line_;
        while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
        std::string out;
        if (pos_ < data_.size() && data_[pos_] == '"') {
            const std::size_t start = ++pos_;
            while (pos_ < data_.size() && data_[pos_] != '"' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
            out = std::string(data_.substr(start, pos_ - start));
            // Whatever stands between the closing quote and the next comma or line end is dropped.
            // A quote left open ends with its line, so it cannot swallow the lines below.
            if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
            while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
        } else {
            const std::size_t start = pos_;
            while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
            // Only unquoted text is trimmed; blanks inside quotes are kept.
            out = trim(data_.substr(start, pos_ - start));
        }
        if (pos_ < data_.size() && data_[pos_] == ',') ++pos_;
        else skipLineEnd();
        return out;
    }

private:
    void skipLineEnd() {
        // CR LF is taken as one line end and counted once. At the end of the data nothing moves,
        // so a last line without a line end is accepted.
        if (pos_ < data_.size() && data_[pos_] == '\r') {
            ++pos_;
            if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
            ++line_;
        } else if (pos_ < data_.size() && data_[pos_] == '\n') {
            ++pos_;
            ++line_;
        }
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    std::int64_t line_ = 1;
    std::int64_t lastLine_ = 1;
};

// A number that is whole and fits 32 bits, or nothing.
std::optional<std::int32_t> wholeNumber(const std::string& text) {
    const auto v = parseNumber(text);
    // The range is tested first, because the cast below is only valid for a number that fits 32
    // bits.
    if (!v || !inInt32Range(*v)) return std::nullopt;
    return static_cast<std::int32_t>(roundToInt(*v));
}

// A count as the program writes it: digits, perhaps a sign; "2.4" or "2e0" is none.
std::optional<std::int64_t> countValue(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // An empty text or a lone sign is no count. The cap of 12 digits, leading zeros included,
    // keeps n far below the 64-bit limit, so the loop cannot overflow.
    if (i == text.size() || text.size() - i > 12) return std::nullopt;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    return negative ? -n : n;
}

// Thrown by the reading helpers and caught in the two entry functions. The problem text is worded
// to follow on from a mention of the file, as in "it ends before its end line".
struct Fault {
    ReadError::Kind kind;
    std::string problem;
    bool atLine = true;  // found at the line just read
};

// Walks the file and says what is wrong where it is.
class OldTextReader {
public:
    explicit OldTextReader(std::string_view data) : in_(data) {}

    std::int64_t lastLine() const { return in_.lastLine(); }

    void marker() {
        const auto first = in_.line();
        // A wrong or absent first line means another kind of file, which is reported differently
        // from a damaged table.
        if (!first || trim(*first) != kMarker) throw Fault{ReadError::Kind::NotATable, {}};
    }
    std::string line() {
        auto l = in_.line();
        // Running out of data is a fault here, so callers need no check for the end of the file.
        if (!l) throw Fault{ReadError::Kind::BadEnd, "it ends before its end line"};
        return *l;
    }
    std::string value() {
        auto v = in_.value();
        if (!v) throw Fault{ReadError::Kind::BadEnd, "it ends before its end line"};
        return *v;
    }
    // A value that must be a whole number within lo..hi.
    std::int32_t count(const std::string& what, std::int64_t lo, std::int64_t hi) {
        const std::string text = value();
        const auto n = countValue(text);
        if (!n) throw Fault{ReadError::Kind::Malformed, "the " + what + " is not a whole number: \"" + text + "\""};
        // Compared in 64 bits before narrowing: 4294967297 cast first would pass as 1. The
        // callers' bounds must themselves fit 32 bits.
        if (*n < lo || *n > hi)
            throw Fault{ReadError::Kind::Malformed, "the " + what + " (" + std::to_string(*n) + ") is out of range"};
        return static_cast<std::int32_t>(*n);
    }
    // Other values: what is not a number reads as 0.
    std::int32_t number() { return wholeNumber(value()).value_or(0); }
    // A value stored in 16 bits.
    std::int16_t shortNumber(const std::string& what) {
        const std::int32_t n = number();
        // A number too large is refused, not wrapped: 40000 would otherwise turn into -25536. Text
        // that is no number has already become 0 and passes.
        if (n < INT16_MIN || n > INT16_MAX)
            throw Fault{ReadError::Kind::Malformed, "the " + what + " (" + std::to_string(n) + ") is out of range"};
        return static_cast<std::int16_t>(n);
    }
    ColourEntry colour(std::int32_t& reset) {
        ColourEntry c;
        // Both values are taken before the index is judged, so the cursor stays in step. A bad
        // index becomes 0 and is counted in reset, while the rgb value is kept.
        c.rgb = number();
        c.index = number();
        if (c.index < 0 || c.index > kMaxColourIndex) {
            c.index = 0;
            ++reset;
        }
        return c;
    }

private:
    TextCursor in_;
};

// Builds one occurrence string: for each cell the packed number followed by its cover byte. The
// caller must have bounded cellCount already, because it sets the memory reserved here.
void readCells(OldTextReader& in, std::string& cells, std::int32_t cellCount, std::int32_t maxNumber,
               const std::string& owner, const char* numberName) {
    cells.clear();
    cells.reserve(static_cast<std::size_t>(cellCount) * kCellSize);
    for (std::int32_t k = 0; k < cellCount; ++k) {
        const std::int32_t number = in.count(std::string(numberName) + " in the cells of " + owner, 1, maxNumber);
        // Read as a line because value() would lose a cover code that is a blank, a comma or a
        // quote.
        const std::string cover = in.line();
        if (cover.size() != 1)
            throw Fault{ReadError::Kind::Malformed, "a cover code line of " + owner + " does not hold one character"};
        cells += packNumber(number);
        cells += cover;
    }
}

std::vector<SpeciesGroup> readGroupBlock(OldTextReader& in, std::int32_t groupCount) {
    std::vector<SpeciesGroup> groups(static_cast<std::size_t>(groupCount));
    for (SpeciesGroup& group : groups) {
        group.name = in.value();
        // The upper bound is checked before the resize below, so a damaged count cannot ask for a
        // huge list.
        const std::int32_t members = in.count("member count of the species group \"" + group.name + "\"", 0, kMaxGroupMembers);
        group.members.resize(static_cast<std::size_t>(members));
        for (SpeciesGroupMember& member : group.members) {
            // A member name is a whole line and may hold commas; the group name above goes through
            // value(), so it needs quotes for that.
            member.name = in.line();
            member.value = in.number();
        }
    }
    return groups;
}

struct Counts {
    std::int32_t releves = 0;
    std::int32_t second = 0;
    std::int32_t shown = 0;
    std::int32_t species = 0;
};

// Must be the first read from the file. It leaves the cursor just past the caption of the relevé
// numbers, where both entry functions carry on.
Counts readCounts(OldTextReader& in) {
    in.marker();
    // Captions are read and dropped unchecked, here and between the later sections; only their
    // place counts.
    in.line();
    Counts n;
    // \xE9 is é as a single byte, not UTF-8; the blank after it ends the hex escape.
    n.releves = in.count("relev\xE9 count", 0, INT32_MAX);
    n.second = in.count("second relev\xE9 count", 0, INT32_MAX);
    in.line();
    n.shown = in.count("count of shown species", 0, INT32_MAX);
    // The shown species are part of all species, so with 40 shown a species count of 35 is
    // refused.
    n.species = in.count("species count", n.shown, INT32_MAX);
    in.line();
    return n;
}

LimitBreach breachOf(const Counts& n, const TableLimits& limits) {
    LimitBreach breach;
    breach.releveCount = n.releves;
    breach.speciesCount = n.species;
    // A count equal to the limit is still accepted. Both counts are filled in either way, so the
    // caller can report them.
    breach.species = n.species > limits.maxSpecies;
    breach.releves = n.releves > limits.maxReleves;
    return breach;
}

void readBody(OldTextReader& in, OldTextTableData& data, const Counts& n, WorkProgress* progress) {
    Table& t = data.table;
    const std::int32_t R = n.releves;
    const std::int32_t S = n.species;
    // A differing second count is refused before anything is stored in the table.
    if (n.second != R)
        throw Fault{ReadError::Kind::Malformed, "its second relev\xE9 count (" + std::to_string(n.second) +
                                                    ") differs from the first (" + std::to_string(R) + ")"};
    // Covers all rows the table has room for, not just the S rows of this file, which gives no
    // such texts.
    for (std::int32_t r = 1; r <= t.maxSpecies; ++r) t.speciesDataTexts[r] = "   ";
    t.releveCount = R;
    t.fileReleveCount = R;
    t.shownSpeciesCount = n.shown;
    t.speciesRowCount = S;
    // Matches the stepOrCancel() calls below: three loops over R and five over S. The groups and
    // the Ellenberg values take no step.
    if (progress) progress->begin(3 * static_cast<std::int64_t>(R) + 5 * static_cast<std::int64_t>(S));

    // One entry more than R, as IDs start at 1. R different IDs within 1..R use each ID exactly
    // once: for R = 3, 2 3 1 passes and 2 2 1 fails at the second 2.
    std::vector<char> seen(static_cast<std::size_t>(R) + 1, 0);
    for (std::int32_t c = 1; c <= R; ++c) {
        stepOrCancel(progress);
        const std::int32_t id = in.count("relev\xE9 ID of column " + std::to_string(c), 1, R);
        if (seen[static_cast<std::size_t>(id)])
            throw Fault{ReadError::Kind::Malformed, "the relev\xE9 ID " + std::to_string(id) + " is repeated"};
        seen[static_cast<std::size_t>(id)] = 1;
        t.releveNumbers[c] = ReleveNumber{id, in.number()};
    }
    in.line();
    for (std::int32_t r = 1; r <= R; ++r) {
        stepOrCancel(progress);
        const std::string owner = "relev\xE9 " + std::to_string(r);
        // A relevé holds at most S cells with species IDs up to S; for the species below, the two
        // limits change places. Each occurrence is thus stored twice, and the two copies are
        // compared at the end.
        const std::int32_t cells = in.count("cell count of " + owner, 0, S);
        readCells(in, t.releveOccurrences[r], cells, S, owner, "species ID");
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        stepOrCancel(progress);
        const std::string owner = "species " + std::to_string(s);
        const std::int32_t cells = in.count("cell count of " + owner, 0, R);
        readCells(in, t.speciesOccurrences[s], cells, R, owner, "relev\xE9 ID");
    }
    in.line();

    seen.assign(static_cast<std::size_t>(S) + 1, 0);
    for (std::int32_t row = 1; row <= S; ++row) {
        stepOrCancel(progress);
        SpeciesRecord& record = t.speciesRecords[row];
        record.number = wholeNumber(in.line()).value_or(0);
        // Taken as a whole line, so commas and quotes in a species name survive.
        record.name = in.line();
        const std::string idText = in.line();
        const auto id = countValue(trim(idText));
        // The range test must come before the look into seen, which has entries only up to S.
        if (!id || *id < 1 || *id > S || seen[static_cast<std::size_t>(*id)])
            throw Fault{ReadError::Kind::Malformed, "the species ID \"" + trim(idText) + "\" of row " +
                                                       std::to_string(row) + " is out of order or repeated"};
        seen[static_cast<std::size_t>(*id)] = 1;
        record.id = static_cast<std::int32_t>(*id);
        // Still has to be taken, or the next record would start one value too early.
        in.value();  // the row of species ID `row`, rebuilt from the IDs
    }

    in.line();
    for (std::int32_t c = 1; c <= R; ++c) {
        stepOrCancel(progress);
        t.releveColours[c] = in.colour(data.colourIndexesReset);
    }
    in.line();
    for (std::int32_t row = 1; row <= S; ++row) {
        stepOrCancel(progress);
        t.speciesColours[row] = in.colour(data.colourIndexesReset);
    }
    in.line();
    for (std::int32_t row = 1; row <= S; ++row) {
        stepOrCancel(progress);
        in.number();  // the frequency, recounted from the cells
    }
    in.line();
    for (std::int32_t row = 1; row <= S; ++row) {
        stepOrCancel(progress);
        t.speciesLayers[row] = in.shortNumber("layer of row " + std::to_string(row));
    }
    in.line();
    const std::int32_t groups = in.count("species group count", 0, kMaxSpeciesGroups);
    in.line();
    t.speciesGroups = readGroupBlock(in, groups);

    // Either the end line or the caption of the optional Ellenberg block. After that block no end
    // line is asked for.
    const std::string end = trim(in.line());
    if (end == kEllenberg) {
        for (std::int32_t s = 1; s <= S; ++s) {
            for (int k = 1; k <= 6; ++k) {
                // Padding to 2 makes v[0] and v[1] valid even for an empty value, which is stored
                // as blanks; "7" becomes "7 ".
                const std::string v = leftAlign(in.value(), 2);
                t.speciesIndicatorValues[s][k] = IndicatorText{v[0], v[1], ' ', ' '};
            }
        }
        for (std::int32_t i = 1; i <= R; ++i)
            for (int k = 1; k <= 6; ++k) t.releveIndicatorMeans[i][k] = in.number();
    } else if (end != kEnd) {
        throw Fault{ReadError::Kind::BadEnd, "its end line is missing"};
    }

    // Possible only now that both sets of occurrences are read. The species records are needed
    // too, to put a name in the message.
    if (const auto mismatch = findOccurrenceMismatch(t)) {
        const std::int32_t row = [&] {
            for (std::int32_t r = 1; r <= S; ++r)
                if (t.speciesRecords[r].id == mismatch->speciesId) return r;
            return 0;
        }();
        std::string species = "species " + std::to_string(mismatch->speciesId);
        if (row > 0) species += " (" + trim(t.speciesRecords[row].name) + ")";
        // The false leaves out the line number: the two sides stand in different places, and the
        // line last read is neither.
        throw Fault{ReadError::Kind::Malformed, "its occurrences of relev\xE9 " + std::to_string(mismatch->releveId) +
                                                    " and " + species + " disagree: " + mismatch->problem,
                    false};
    }
    // Done after the check, so that nothing is derived from occurrences that disagree.
    rebuildDerivedIndexes(t);
}

template <typename T>
ReadResult<T> faultResult(const Fault& fault, std::int64_t line) {
    // A file that is no table at all has no line to blame.
    return ReadResult<T>::failed(
        ReadError{fault.kind, fault.problem, fault.kind == ReadError::Kind::NotATable || !fault.atLine ? 0 : line, -1});
}

}  // namespace

ReadResult<OldTextTableData> readOldTextTable(std::string_view bytes, const TableLimits& limits,
                                              WorkProgress* progress) {
    using Result = ReadResult<OldTextTableData>;
    // Declared outside the try block because the handler still asks it for the last line.
    OldTextReader in(bytes);
    std::optional<OldTextTableData> data;
    try {
        const Counts n = readCounts(in);
        if (const LimitBreach breach = breachOf(n, limits)) return Result::exceeding(breach);
        // Sized by the limits, not by the counts in the file; the counts were found to fit just
        // before.
        data.emplace(OldTextTableData{Table(limits.maxReleves, limits.maxSpecies), 0});
        readBody(in, *data, n, progress);
    } catch (const Fault& fault) {
        return faultResult<OldTextTableData>(fault, in.lastLine());
    } catch (const ReadCancelled&) {
        return Result::failed(ReadError{ReadError::Kind::Cancelled, "the reading was cancelled"});
    }
    Result result;
    // Handed over only after the whole body was read, so a fault or a cancel never passes on a
    // half-filled table.
    result.staged = std::move(data);
    return result;
}

// Gets the groups without building a table: it steps over the other sections by counting lines.
// This relies on each value standing on a line of its own, and the line counts must follow the
// layout read by readBody().
ReadResult<std::vector<SpeciesGroup>> readOldTextGroups(std::string_view bytes, const TableLimits& limits,
                                                        WorkProgress* progress) {
    using Result = ReadResult<std::vector<SpeciesGroup>>;
    OldTextReader in(bytes);
    try {
        const Counts n = readCounts(in);
        if (const LimitBreach breach = breachOf(n, limits)) return Result::exceeding(breach);
        const std::int64_t R = n.releves;
        const std::int64_t S = n.species;
        if (progress) progress->begin(3 * R + 5 * S);
        const auto skip = [&](std::int64_t lines) {
            for (std::int64_t k = 0; k < lines; ++k) in.line();
        };
        const auto skipCells = [&](std::int64_t owners, std::int64_t mostCells) {
            for (std::int64_t k = 0; k < owners; ++k) {
                stepOrCancel(progress);
                // Two lines for each cell: the number and its cover code.
                skip(2 * static_cast<std::int64_t>(in.count("cell count", 0, mostCells)));
            }
        };
        skip(2 * R);
        skip(1);
        skipCells(R, S);
        skipCells(S, R);
        // One caption, then four lines per species: number, name, ID and the row entry. With S =
        // 20 that makes 81 lines.
        skip(1 + 4 * S);
        skip(1 + 2 * R);
        skip(1 + 2 * S);
        skip(1 + S);
        skip(1 + S);
        skip(1);
        const std::int32_t groups = in.count("species group count", 0, kMaxSpeciesGroups);
        in.line();
        Result result;
        result.staged = readGroupBlock(in, groups);
        const std::string end = trim(in.line());
        // Six lines for each species and each relevé, 180 for S = 20 and R = 10. They are still
        // walked through, so a file cut short here fails and its groups are not returned.
        if (end == kEllenberg) skip(6 * (S + R));
        else if (end != kEnd) throw Fault{ReadError::Kind::BadEnd, "its end line is missing"};
        return result;
    } catch (const Fault& fault) {
        return faultResult<std::vector<SpeciesGroup>>(fault, in.lastLine());
    } catch (const ReadCancelled&) {
        return Result::failed(ReadError{ReadError::Kind::Cancelled, "the reading was cancelled"});
    }
}

}  // namespace kavro
