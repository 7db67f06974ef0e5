/*
 * Turns the two text results of a hierarchical classification into rows of a cluster table.
 * readSyntaxSequence has to run first, because its order of IDs is an input of both
 * readSyntaxDendrogram, which checks the steps against it, and syntaxClusterRows, which turns the
 * steps into group numbers. The readers split lines with items and wholeItem and stop at the first
 * fault, returning a ReadError with a 1-based file line. The list is staged at the end of a read,
 * so a failed one hands over no partial result.
 */
#include "core/classification/syntax_results.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "core/util/files.h"

namespace kavro {

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The items of a line, trimmed and split at every two blanks.
std::vector<std::string_view> items(std::string_view line) {
    // Trimming first keeps leading blanks from making empty items. The split takes exactly two
    // blanks at a time: three leave one blank on the next item, which wholeItem trims, and four
    // put an empty item between.
    line = trimBlanks(line);
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t cut = line.find("  ", start);
        out.push_back(line.substr(start, (cut == std::string_view::npos ? line.size() : cut) - start));
        if (cut == std::string_view::npos) break;
        start = cut + 2;
    }
    return out;
}

std::optional<std::int32_t> wholeItem(std::string_view item) {
    item = trimBlanks(item);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    // The number must fill the item: "12a" and "1.5" give nothing, nor does a value too large for
    // 32 bits.
    if (ec != std::errc{} || end != item.data() + item.size() || item.empty()) return std::nullopt;
    return v;
}

ReadError problemAt(std::string problem, std::int64_t line) {
    ReadError e;
    e.problem = std::move(problem);
    e.line = line;
    return e;
}

}  // namespace

ReadResult<std::vector<std::int32_t>> readSyntaxSequence(std::string_view bytes, std::int32_t releveCount) {
    using Result = ReadResult<std::vector<std::int32_t>>;
    const std::vector<std::string> lines = splitTextLines(bytes);
    if (lines.size() < 3) return Result::failed(problemAt("has no third line with the sequence", static_cast<std::int64_t>(lines.size()) + 1));
    std::vector<std::int32_t> ids;
    std::vector<bool> seen(static_cast<std::size_t>(releveCount) + 1, false);
    for (const std::string_view item : items(lines[2])) {
        const auto id = wholeItem(item);
        if (!id) break;  // the sequence ends at the first item that is no number
        // The range test must come before the lookup in seen, which has slots for 0 to releveCount
        // and uses the ID itself as index.
        if (*id < 1 || *id > releveCount)
            return Result::failed(problemAt("names relev\xE9 " + std::to_string(*id) + ", but the table holds relev\xE9s 1 to " +
                                                std::to_string(releveCount), 3));
        if (seen[*id]) return Result::failed(problemAt("names relev\xE9 " + std::to_string(*id) + " twice", 3));
        seen[*id] = true;
        ids.push_back(*id);
    }
    // The IDs are in range and distinct by now, so a matching count proves that the sequence is a
    // permutation of 1 to releveCount.
    if (static_cast<std::int32_t>(ids.size()) != releveCount)
        return Result::failed(problemAt("names " + std::to_string(ids.size()) + " relev\xE9s, but the table holds " +
                                            std::to_string(releveCount) + ": it was not made from this table's export", 3));
    Result r;
    r.staged = std::move(ids);
    return r;
}

ReadResult<std::vector<std::int32_t>> readSyntaxDendrogram(std::string_view bytes, const std::vector<std::int32_t>& sequence) {
    using Result = ReadResult<std::vector<std::int32_t>>;
    const auto releveCount = static_cast<std::int32_t>(sequence.size());
    const std::vector<std::string> lines = splitTextLines(bytes);
    // The file line of the step that named each relevé; a step must start a
    // new cluster, so the first relevé of the sequence is never one.
    std::vector<std::int64_t> namedAt(static_cast<std::size_t>(releveCount) + 1, 0);
    const std::int32_t first = sequence.empty() ? 0 : sequence.front();
    std::vector<std::int32_t> steps;
    // Steps begin on the third line (k = 2), and at is that index as a 1-based file line. A blank
    // line yields a single empty item and fails the test for a second one.
    for (std::size_t k = 2; k < lines.size(); ++k) {
        const auto at = static_cast<std::int64_t>(k) + 1;
        const std::vector<std::string_view> parts = items(lines[k]);
        const auto b = parts.size() >= 2 ? wholeItem(parts[1]) : std::nullopt;
        if (!b) return Result::failed(problemAt("has no relev\xE9 number as its second item", at));
        if (*b < 1 || *b > releveCount)
            return Result::failed(problemAt("names relev\xE9 " + std::to_string(*b) + ", but the table holds relev\xE9s 1 to " +
                                                std::to_string(releveCount), at));
        if (*b == first)
            return Result::failed(problemAt("names relev\xE9 " + std::to_string(*b) +
                                                ", the first of the sequence, which starts no new cluster", at));
        // A reference into namedAt: 0 means not named yet, and the assignment below records this
        // line for the message about a later repeat.
        std::int64_t& earlier = namedAt[static_cast<std::size_t>(*b)];
        if (earlier > 0)
            return Result::failed(problemAt("names relev\xE9 " + std::to_string(*b) + " again (line " +
                                                std::to_string(earlier) + " named it already)", at));
        earlier = at;
        steps.push_back(*b);
    }
    // Distinct relevés other than the first: fewer steps than relevés.
    if (steps.empty()) return Result::failed(problemAt("holds no fusion step", 3));
    Result r;
    r.staged = std::move(steps);
    return r;
}

// Reads the steps from the last one back, as the last is the top fusion. For sequence 3, 1, 2, 4
// and steps 2, 4, 1 there are the levels 3 and 2: the top step 1 cuts before the second column and
// gives 1 2 2 2, then step 4 cuts before the last and gives 1 2 2 3.
ClusterTableRows syntaxClusterRows(const std::vector<std::int32_t>& sequence,
                                   const std::vector<std::int32_t>& sourceNumbers,
                                   const std::vector<std::int32_t>& steps) {
    ClusterTableRows rows;
    const std::size_t n = sequence.size();
    rows.sourceNumbers = sourceNumbers;
    const auto m = static_cast<std::int32_t>(steps.size());
    const std::int32_t most = std::min(m, kSyntaxMostClusters);
    // With fewer than two steps the rows carry source numbers but no level.
    if (most < 2) return rows;
    for (std::int32_t k = most; k >= 2; --k) rows.clusterCounts.push_back(k);
    const std::size_t levels = rows.clusterCounts.size();
    rows.memberships.assign(n * levels, 0);

    // Position of each relevé ID in the sequence.
    std::int32_t largest = 0;
    for (const std::int32_t id : sequence) largest = std::max(largest, id);
    std::vector<std::int32_t> position(static_cast<std::size_t>(largest) + 1, -1);
    for (std::size_t i = 0; i < n; ++i) position[sequence[i]] = static_cast<std::int32_t>(i);

    // Level k (2 clusters coarsest) takes the cuts of the top k - 1 steps:
    // one cut more a level, the group numbers counted along the table.
    std::vector<std::int32_t> cutsAt(n, 0);
    // cutsAt is kept from level to level, so each finer level has the cuts of the coarser one
    // before it and the clusters nest.
    for (std::int32_t k = 2; k <= most; ++k) {
        const std::int32_t step = steps[static_cast<std::size_t>(m - (k - 1))];
        // A step whose ID has no place in the sequence adds no cut, and its level repeats the
        // numbers of the coarser one.
        const std::int32_t p = step < static_cast<std::int32_t>(position.size()) ? position[step] : -1;
        if (p >= 0) ++cutsAt[p];
        const std::size_t l = static_cast<std::size_t>(most - k);  // finest level first
        std::int32_t group = 1;
        for (std::size_t i = 0; i < n; ++i) {
            group += cutsAt[i];
            // Stored column by column, with the levels of one relevé side by side.
            rows.memberships[i * levels + l] = group;
        }
    }
    return rows;
}

}  // namespace kavro
