/*
 * Turns the text files exchanged with outside clustering programs into checked in-memory data, and
 * a finished dendrogram back into text. The three readers return either their result or an
 * ExchangeError at the first thing that does not fit, so a caller gets no partly filled result.
 * Two of them produce sparse relevés: one by converting the output of the TWINSPAN reader, the
 * other by decoding symbols through a code table. Numbers other than the decimal code values go
 * through one strict whole-number parser. The writer takes its cluster numbers from clusterLevels
 * and depends on that function's array layout.
 */
#include "core/classification/clustering/exchange_files.h"

#include <charconv>
#include <cmath>

#include "core/classification/twinspan/cornell_input.h"
#include "core/util/int32_number.h"
#include "core/util/line_cursor.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

ExchangeError error(std::string problem, std::int64_t line = 0) { return {std::move(problem), line}; }

// The number must fill the whole trimmed text: "12" and "+12" pass, while "12.", "1 2", an empty
// text and a value too large for 64 bits give nullopt. The plus sign is skipped by hand because
// from_chars does not accept one.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    std::size_t from = t[0] == '+' ? 1 : 0;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data() + from, t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// A line that ends early gives a shorter or empty field instead of the exception substr throws for
// a start past the end; wholeNumber then turns the empty field into nullopt.
std::string_view field(std::string_view line, std::size_t from, std::size_t width) {
    if (from >= line.size()) return {};
    return line.substr(from, width);
}

}  // namespace

std::variant<CornellSamples, ExchangeError> readCornellSamples(std::string_view bytes) {
    auto read = readTwinspanInput(bytes);
    if (auto* e = std::get_if<TwinspanInputError>(&read)) return error(e->problem, e->line);
    auto& in = std::get<TwinspanInput>(read);
    CornellSamples out;
    out.releveNumbers.reserve(in.sampleNames.size());
    for (std::size_t k = 0; k < in.sampleNames.size(); ++k) {
        const auto number = wholeNumber(in.sampleNames[k]);
        if (!number || !inInt32Range(static_cast<double>(*number)))
            return error("sample " + std::to_string(k + 1) + " is named \"" + in.sampleNames[k] +
                         "\", not a relev\xE9 number");
        out.releveNumbers.push_back(static_cast<std::int32_t>(*number));
    }
    {
        // Sorting (number, position) pairs puts equal numbers side by side with the earlier sample
        // first. Names 7, 3, 7 sort to (3,1), (7,0), (7,2), so the message names samples 1 and 3.
        std::vector<std::pair<std::int32_t, std::size_t>> sorted;
        for (std::size_t k = 0; k < out.releveNumbers.size(); ++k) sorted.emplace_back(out.releveNumbers[k], k);
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 1; k < sorted.size(); ++k)
            if (sorted[k].first == sorted[k - 1].first)
                return error("samples " + std::to_string(sorted[k - 1].second + 1) + " and " +
                             std::to_string(sorted[k].second + 1) + " are both named relev\xE9 " +
                             std::to_string(sorted[k].first));
    }
    TwinspanData& d = in.data;
    out.data.releves = d.samples;
    out.data.species = d.species;
    out.data.start = std::move(d.start);
    out.data.speciesOf = std::move(d.cellSpecies);
    out.data.value = std::move(d.cellValue);
    return out;
}

std::variant<MulvaAnswers, ExchangeError> readMulvaAnswers(std::string_view text) {
    LineCursor lines(text);
    std::vector<std::string_view> all;
    // The views point into text, and collecting stops at 23 lines, so whatever follows is ignored.
    for (std::string_view line; lines.next(line) && all.size() < 23;) all.push_back(line);
    if (all.size() < 23) return error("holds " + std::to_string(all.size()) + " lines; the answers go to line 23", 0);
    MulvaAnswers a;
    a.dataFile = trim(all[1]);
    if (a.dataFile.empty()) return error("names no data file", 2);
    // Takes the line number counted from 1, as the messages give it, and writes the target only
    // once the value lies within low to high. That check is also what keeps the narrowing cast
    // below from changing the value.
    const auto number = [&](std::size_t line, std::int64_t low, std::int64_t high, const char* what,
                            auto& into) -> std::optional<ExchangeError> {
        const auto v = wholeNumber(all[line - 1]);
        if (!v || *v < low || *v > high)
            return error(std::string(what) + " is \"" + std::string(all[line - 1]) + "\", not a whole number of " +
                             std::to_string(low) + " to " + std::to_string(high),
                         static_cast<std::int64_t>(line));
        into = static_cast<std::remove_reference_t<decltype(into)>>(*v);
        return std::nullopt;
    };
    if (auto e = number(4, 0, 3, "the scalar transformation", a.scalar)) return *e;
    if (auto e = number(5, 0, 4, "the vector transformation", a.vector)) return *e;
    if (auto e = number(14, 0, 99, "the resemblance code", a.resemblance)) return *e;
    if (auto e = number(20, 1, 3, "the linkage", a.linkage)) return *e;
    if (auto e = number(23, 2, INT32_MAX, "the number of clusters", a.clusters)) return *e;
    return a;
}

std::variant<SparseReleves, ExchangeError> readMulvaData(std::string_view bytes) {
    LineCursor lines(bytes);
    std::string_view line;
    if (!lines.next(line)) return error("is empty");
    // Offsets count from 0, so 12 with width 6 is columns 13-18. Six characters hold at most
    // 999999, which keeps the product of relevés and species below 10^12 and lets both counts fit
    // 32 bits later on.
    const auto releves = wholeNumber(field(line, 12, 6));
    const auto species = wholeNumber(field(line, 18, 6));
    const auto codes = wholeNumber(field(line, 30, 6));
    if (!releves || *releves < 1) return error("has no number of relev\xE9s in columns 13-18", 1);
    if (!species || *species < 0) return error("has no number of species in columns 19-24", 1);
    if (!codes || *codes < 1 || *codes > 210) return error("has no number of value codes (1 to 210) in columns 31-36", 1);
    // Every relevé takes a number line and a line of symbols at least.
    if (*releves * 2 > static_cast<std::int64_t>(bytes.size()) || *releves * *species > static_cast<std::int64_t>(bytes.size()))
        return error("is shorter than the " + std::to_string(*releves) + " relev\xE9s of " + std::to_string(*species) +
                         " species it announces",
                     1);
    if (!lines.next(line) || !lines.next(line) || !lines.next(line)) return error("ends before the line of the codes", lines.number() + 1);
    if (static_cast<std::int64_t>(line.size()) < *codes)
        return error("the line of the codes holds fewer than " + std::to_string(*codes) + " codes", lines.number());
    // Maps each possible byte to its position among the codes, -1 for none. The unsigned cast
    // matters, since a plain char above 127 may be negative and would index before the table. A
    // repeated code would leave a symbol with two values.
    std::vector<int> codeOf(256, -1);
    for (std::int64_t k = 0; k < *codes; ++k) {
        const auto c = static_cast<unsigned char>(line[static_cast<std::size_t>(k)]);
        if (codeOf[c] >= 0 || c == ' ') return error("the line of the codes repeats a code or holds a blank", lines.number());
        codeOf[c] = static_cast<int>(k);
    }
    std::vector<double> valueOf;
    // The values may run over several lines, but each line is read to its end, so the count can
    // overshoot. With 5 codes and two lines of 3 values the loop stops at 6, which the check after
    // it refuses.
    while (static_cast<std::int64_t>(valueOf.size()) < *codes) {
        if (!lines.next(line)) return error("ends before the values of the codes", lines.number() + 1);
        const char* p = line.data();
        const char* const end = p + line.size();
        for (;;) {
            while (p != end && (*p == ' ' || *p == '\t')) ++p;
            if (p == end) break;
            if (*p == '+') ++p;
            double v = 0;
            const auto [stop, ec] = std::from_chars(p, end, v);
            // from_chars also accepts "inf" and "nan", hence the test for finite values.
            if (ec != std::errc() || !std::isfinite(v) || v < 0)
                return error("a value of the codes is not a number of 0 or more", lines.number());
            valueOf.push_back(v);
            p = stop;
        }
    }
    if (static_cast<std::int64_t>(valueOf.size()) != *codes)
        return error("gives " + std::to_string(valueOf.size()) + " values for " + std::to_string(*codes) + " codes", lines.number());

    SparseReleves d;
    d.releves = static_cast<std::int32_t>(*releves);
    d.species = static_cast<std::int32_t>(*species);
    d.start.reserve(static_cast<std::size_t>(*releves) + 1);
    for (std::int64_t k = 1; k <= *releves; ++k) {
        if (!lines.next(line)) return error("ends before relev\xE9 " + std::to_string(k), lines.number() + 1);
        // An empty optional compares unequal to k, so this refuses a line that is no number as
        // well as one out of sequence; the relevés must run 1, 2, 3 and so on.
        if (wholeNumber(line) != k) return error("relev\xE9 " + std::to_string(k) + " does not begin here", lines.number());
        std::int64_t taken = 0;
        // Symbols continue over as many lines as it takes: 100 species may come as lines of 80 and
        // 20. The body runs at least once, so with 0 species one line is still consumed, and it
        // must be empty.
        do {
            if (!lines.next(line)) return error("ends in relev\xE9 " + std::to_string(k), lines.number() + 1);
            // Checked before the line is decoded, so taken stays below the species count wherever
            // it is stored as a species index.
            if (taken + static_cast<std::int64_t>(line.size()) > *species)
                return error("relev\xE9 " + std::to_string(k) + " has more than " + std::to_string(*species) + " symbols",
                             lines.number());
            for (const char c : line) {
                const int code = codeOf[static_cast<unsigned char>(c)];
                if (code < 0) return error(std::string("\"") + c + "\" is not one of the codes", lines.number());
                const double v = valueOf[static_cast<std::size_t>(code)];
                // Only values above 0 are stored, but taken advances for zeros too, because it is
                // the species index. Symbols worth 0, 2, 0, 5 store species 1 and 3.
                if (v > 0) {
                    d.speciesOf.push_back(static_cast<std::int32_t>(taken));
                    d.value.push_back(v);
                }
                ++taken;
            }
        } while (taken < *species);
        // The number of cells stored so far marks where this relevé's cells end.
        d.start.push_back(static_cast<std::int64_t>(d.speciesOf.size()));
    }
    return d;
}

std::string prindaText(const Dendrogram& tree, std::int32_t clusters) {
    const std::string crlf = "\r\n";
    // valueAt receives a position in the leaf order, not a relevé index. 12 leaves give one line
    // of ten fields and one of two; an empty order gives no line.
    const auto block = [&](std::string& out, auto&& valueAt) {
        const std::size_t n = tree.order.size();
        for (std::size_t p = 0; p < n; p += 10) {
            out += ' ';
            for (std::size_t q = p; q < std::min(n, p + 10); ++q) out += rightAlign(std::to_string(valueAt(q)), 7);
            out += crlf;
        }
    };
    const auto levels = clusterLevels(tree, clusters);
    // Must equal the number of levels clusterLevels stores per relevé, including its cap at the
    // number of relevés, because it serves as the stride into levels. Asking for 8 clusters of 5
    // relevés gives 4.
    const std::size_t width = static_cast<std::size_t>(std::max(0, std::min<std::int32_t>(clusters, static_cast<std::int32_t>(tree.order.size())) - 1));
    std::string out;
    out += "SEQUENCE RESULTS:" + crlf;
    block(out, [&](std::size_t p) { return tree.order[p] + 1; });
    out += "CLASSIFICATION:" + crlf;
    // The finest level comes first in each relevé's row, so the row start is the wanted cluster:
    // with width 2, relevé index 4 reads element 8. Width 0 means levels is empty and everything
    // lies in cluster 1.
    block(out, [&](std::size_t p) { return width ? levels[static_cast<std::size_t>(tree.order[p]) * width] : 1; });
    out += crlf;
    out += "STORAGE LOCATION FOR THE NEW ORDER" + crlf;
    return out;
}

}  // namespace kavro
