/*
 * Reads a fixed-column file of samples, species and values into compressed rows, one row a sample.
 * recordLayout has FormatParser flatten the format line and turns the field widths into positions;
 * readTwinspanInput cuts the records at these with field and converts the pieces with wholeField
 * and valueField. One LineCursor passes over the text once, so title, format, records, species
 * names and sample names must be taken in that order. Cells are first gathered in file order and
 * are grouped by sample after the names have fixed how many samples there are.
 */
#include "core/classification/twinspan/cornell_input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/util/line_cursor.h"

namespace kavro {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A line shorter than its layout gives a cut or empty field instead of an exception from substr.
// Empty fields later read as 0, so a record may leave out its unused pairs at the end.
std::string_view field(std::string_view line, std::size_t from, std::size_t width) {
    if (from >= line.size()) return {};
    return line.substr(from, width);
}

enum class FieldKind { Integer, Real, Skip };
struct Field {
    FieldKind kind;
    std::size_t width;
};

// A Fortran edit list, flattened: Iw, Fw.d (also Ew.d, Gw.d), nX, Aw and
// repeated groups n(...).
class FormatParser {
public:
    explicit FormatParser(std::string_view text) : text_(text) {}
    // Recursive descent over text_ with at_ as the shared position: list reads items between
    // commas, and item calls list again for a group in parentheses. "(I5,7(I5,F5.1))" becomes 15
    // fields, one of 5 characters and seven pairs of 5 and 5, 75 characters together. A failure
    // gives up the whole parse, so at_ is not set back.
    std::optional<std::vector<Field>> parse() {
        skipBlanks();
        if (!take('(')) return std::nullopt;
        std::vector<Field> out;
        if (!list(out, 0) || !take(')')) return std::nullopt;
        return out;
    }

private:
    bool list(std::vector<Field>& out, int depth) {
        // Limits the recursion: the outer list has depth 0, and groups may nest four deep inside
        // it.
        if (depth > 4) return false;
        do {
            if (!item(out, depth)) return false;
        } while (take(','));
        return true;
    }
    bool item(std::vector<Field>& out, int depth) {
        skipBlanks();
        const auto repeat = number();
        skipBlanks();
        if (at_ >= text_.size()) return false;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_])));
        // A missing count means 1, whereas a written 0 is refused.
        const std::size_t times = repeat.value_or(1);
        if (times == 0 || times > 1000) return false;
        if (c == '(') {
            ++at_;
            std::vector<Field> inner;
            if (!list(inner, depth + 1) || !take(')')) return false;
            for (std::size_t k = 0; k < times; ++k) out.insert(out.end(), inner.begin(), inner.end());
            // Repeats of nested groups multiply: 1000(1000(I1)) would make a million fields, so a
            // list that reaches 100000 is refused.
            return out.size() < 100000;
        }
        ++at_;
        // For X the number in front is the width, so 5X is one skipped field of 5 characters; for
        // the other letters it repeats the field, whose width follows the letter.
        if (c == 'X') {
            out.push_back({FieldKind::Skip, times});
            return true;
        }
        skipBlanks();
        const auto width = number();
        if (!width || *width == 0 || *width > 100) return false;
        FieldKind kind;
        if (c == 'I') {
            kind = FieldKind::Integer;
        } else if (c == 'F' || c == 'E' || c == 'G') {
            kind = FieldKind::Real;
            // The digits after the point must be there but are dropped: F5.1 and F5 give the same
            // field, as values are read by the point they contain.
            if (take('.') && !number()) return false;
        } else if (c == 'A') {
            kind = FieldKind::Skip;
        } else {
            return false;
        }
        for (std::size_t k = 0; k < times; ++k) out.push_back({kind, *width});
        return true;
    }
    std::optional<std::size_t> number() {
        skipBlanks();
        std::size_t value = 0;
        bool any = false;
        // Stopping once the value reaches 100000 prevents overflow, and such a value is already
        // above the limits item sets for repeats and widths.
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) && value < 100000) {
            value = value * 10 + static_cast<std::size_t>(text_[at_++] - '0');
            any = true;
        }
        return any ? std::optional<std::size_t>(value) : std::nullopt;
    }
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

// Where the sample number and each pair's fields stand on a record line.
struct RecordLayout {
    std::size_t sampleFrom = 0, sampleWidth = 0;
    struct Pair {
        std::size_t speciesFrom, speciesWidth, valueFrom, valueWidth;
    };
    std::vector<Pair> pairs;
};

std::optional<RecordLayout> recordLayout(std::string_view formatLine) {
    // Takes the text from the first opening to the last closing parenthesis; anything around it on
    // the line is ignored.
    const auto open = formatLine.find('(');
    const auto close = formatLine.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const auto fields = FormatParser(formatLine.substr(open, close - open + 1)).parse();
    if (!fields) return std::nullopt;
    RecordLayout layout;
    std::size_t at = 0;
    bool haveSample = false;
    bool haveSpecies = false;
    std::size_t speciesFrom = 0, speciesWidth = 0;
    for (const auto& f : *fields) {
        if (f.kind == FieldKind::Skip) {
            at += f.width;
            continue;
        }
        // The first field that is not skipped is the sample number, and those after it alternate
        // between species and value. For "(I5,7(I5,F5.1))" the sample stands at 0, the first pair
        // at 5 and 10, the second at 15 and 20. Skipped fields move the position but take no part
        // in the alternation.
        if (!haveSample) {
            if (f.kind != FieldKind::Integer) return std::nullopt;
            layout.sampleFrom = at;
            layout.sampleWidth = f.width;
            haveSample = true;
        } else if (!haveSpecies) {
            if (f.kind != FieldKind::Integer) return std::nullopt;
            speciesFrom = at;
            speciesWidth = f.width;
            haveSpecies = true;
        } else {
            layout.pairs.push_back({speciesFrom, speciesWidth, at, f.width});
            haveSpecies = false;
        }
        at += f.width;
    }
    // haveSpecies still set here means a species field without its value field, which makes the
    // format unusable.
    if (!haveSample || layout.pairs.empty() || haveSpecies) return std::nullopt;
    return layout;
}

// A whole number field: blank is 0; nothing when it is not a whole number.
std::optional<std::int64_t> wholeField(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return 0;
    // from_chars accepts a minus but no plus, so a plus is taken off first.
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A value field; a field without a point is a whole value (no implied decimals).
std::optional<double> valueField(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return 0.0;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    // The fixed form takes no exponent: "1e3" stops at the e and is refused. Words for infinity
    // and NaN do parse, which is why isfinite is asked too.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct Cell {
    std::int32_t sample;
    std::int32_t species;
    double value;
};

// Upper limit for sample and species numbers, low enough that the later casts to 32 bits keep the
// value.
constexpr std::int64_t kMostItems = 100000000;

TwinspanInputError error(std::string problem, std::int64_t line) { return {std::move(problem), line}; }

}  // namespace

std::variant<TwinspanInput, TwinspanInputError> readTwinspanInput(std::string_view bytes) {
    LineCursor lines(bytes);
    std::string_view line;
    if (!lines.next(line)) return error("the file is empty", 0);
    if (!lines.next(line)) return error("the format line is missing", 2);
    const auto layout = recordLayout(line);
    if (!layout)
        return error("the format line is not a record format of a sample number and pairs of species number and value",
                     lines.number());

    std::vector<Cell> cells;
    std::int64_t highestSample = 0, highestSpecies = 0;
    bool ended = false;
    while (lines.next(line)) {
        const auto sample = wholeField(field(line, layout->sampleFrom, layout->sampleWidth));
        if (!sample || *sample < 0 || *sample > kMostItems)
            return error("the sample number is not a whole number of 0 or more", lines.number());
        // A blank sample field also reads as 0, so a blank line ends the records just as a written
        // 0 does.
        if (*sample == 0) {
            ended = true;
            break;
        }
        highestSample = std::max(highestSample, *sample);
        for (const auto& pair : layout->pairs) {
            const auto species = wholeField(field(line, pair.speciesFrom, pair.speciesWidth));
            if (!species || *species < 0 || *species > kMostItems)
                return error("a species number is not a whole number of 0 or more", lines.number());
            const auto value = valueField(field(line, pair.valueFrom, pair.valueWidth));
            if (!value || *value < 0) return error("a value is not a number of 0 or more", lines.number());
            if (*value > kLargestTwinspanValue)
                return error("a value is above 1e15, the largest the engine compares", lines.number());
            // Species 0 marks an unused pair, but its value has been checked by now all the same.
            if (*species == 0) continue;
            highestSpecies = std::max(highestSpecies, *species);
            // A value of 0 makes no cell, yet its species and sample have already raised the
            // highest numbers and so must be covered by the names.
            if (*value > 0)
                cells.push_back({static_cast<std::int32_t>(*sample - 1), static_cast<std::int32_t>(*species - 1), *value});
        }
    }
    if (!ended) return error("the records have no end line (a sample number 0)", lines.number());
    if (highestSpecies == 0) return error("the records hold no species", lines.number());

    TwinspanInput in;
    // Rounds up to full lines of ten: 23 species take 3 lines.
    const auto speciesLines = (highestSpecies + 9) / 10;
    for (std::int64_t k = 0; k < speciesLines; ++k) {
        if (!lines.next(line)) return error("the species names end early", lines.number());
        for (std::size_t f = 0; f < 10 && static_cast<std::int64_t>(in.speciesNames.size()) < highestSpecies; ++f)
            in.speciesNames.emplace_back(trimmed(field(line, f * 8, 8)));
    }
    while (lines.next(line)) {
        const auto last = line.find_last_not_of(" \t");
        if (last == std::string_view::npos) continue;
        const auto text = line.substr(0, last + 1);
        // Trailing blanks are cut off beforehand so that padding does not count as samples; a
        // blank field between names still gives an empty name. A text of 20 characters makes three
        // names, from 0, 8 and 16.
        for (std::size_t from = 0; from < text.size(); from += 8) in.sampleNames.emplace_back(trimmed(text.substr(from, 8)));
        if (static_cast<std::int64_t>(in.sampleNames.size()) > kMostItems) return error("too many sample names", lines.number());
    }
    if (static_cast<std::int64_t>(in.sampleNames.size()) < highestSample)
        return error("the records use sample " + std::to_string(highestSample) + " but the file names only " +
                         std::to_string(in.sampleNames.size()) + " samples",
                     0);

    // Cells by sample in file order; a species twice in a sample keeps the larger value.
    TwinspanData& d = in.data;
    d.samples = static_cast<std::int32_t>(in.sampleNames.size());
    d.species = static_cast<std::int32_t>(highestSpecies);
    // Counting sort by sample: the counts are stored one place up, and after the running sum the
    // cells of sample i fill count[i] to count[i + 1] - 1.
    std::vector<std::int64_t> count(static_cast<std::size_t>(d.samples) + 1, 0);
    for (const auto& c : cells) ++count[c.sample + 1];
    for (std::int32_t i = 0; i < d.samples; ++i) count[i + 1] += count[i];
    std::vector<std::int32_t> species(cells.size());
    std::vector<double> values(cells.size());
    {
        // A copy moves forward as the cells are placed, since count itself is needed intact as the
        // bounds in the loop below. Cells of one sample stay in file order.
        std::vector<std::int64_t> next(count.begin(), count.end() - 1);
        for (const auto& c : cells) {
            const auto at = next[c.sample]++;
            species[at] = c.species;
            values[at] = c.value;
        }
    }
    // Holds, per species, the index of its last stored cell. An index below first belongs to an
    // earlier sample, so the array needs no reset: with first = 4, a stored 2 means the species is
    // new here.
    std::vector<std::int64_t> seenAt(static_cast<std::size_t>(d.species), -1);
    d.start.reserve(static_cast<std::size_t>(d.samples) + 1);
    d.start.push_back(0);
    for (std::int32_t i = 0; i < d.samples; ++i) {
        const auto first = static_cast<std::int64_t>(d.cellSpecies.size());
        for (auto e = count[i]; e < count[i + 1]; ++e) {
            const auto j = species[e];
            if (seenAt[j] >= first) {
                auto& kept = d.cellValue[static_cast<std::size_t>(seenAt[j])];
                kept = std::max(kept, values[e]);
                ++in.duplicateCells;
                continue;
            }
            seenAt[j] = static_cast<std::int64_t>(d.cellSpecies.size());
            d.cellSpecies.push_back(j);
            d.cellValue.push_back(values[e]);
        }
        // A sample without cells repeats the previous offset, so start has samples + 1 entries and
        // sample i is always start[i] to start[i + 1].
        d.start.push_back(static_cast<std::int64_t>(d.cellSpecies.size()));
    }
    return in;
}

}  // namespace kavro
