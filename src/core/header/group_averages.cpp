/*
 * Gathers one number per relevé or species row into groups cut at the separators and writes the
 * chosen statistic of each group as text. Both reports go through walk, which numbers the groups
 * and tests the rows before it adds up a single value. The report then sets the clipboard heading,
 * and writeGroups appends one line per group to the list and to the clipboard text. The heading
 * has to come first, since setting it replaces the clipboard text.
 */
#include "core/header/group_averages.h"

#include <algorithm>

#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

struct GroupValues {
    double sum = 0, minimum = 0, maximum = 0;
    std::int64_t count = 0;
    void add(double v) {
        // Minimum and maximum start from the first member, so no value lies beyond them.
        if (count == 0) minimum = maximum = v;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        sum += v;
        ++count;
    }
    double value(GroupStatistic s) const {
        switch (s) {
            case GroupStatistic::Minimum: return minimum;
            case GroupStatistic::Maximum: return maximum;
            case GroupStatistic::Average: break;
        }
        // The average is what the switch leaves over; the test keeps an entry without members,
        // such as the unused entry 0, from dividing by zero.
        return count > 0 ? sum / static_cast<double>(count) : 0.0;
    }
};

const char* statisticLine(GroupStatistic s) {
    switch (s) {
        case GroupStatistic::Minimum: return "Group minimum";
        case GroupStatistic::Maximum: return "Group maximum";
        case GroupStatistic::Average: break;
    }
    return "Group average";
}

// The walk both reports share: rows 1..rows with their separator levels
// and the number of each; stops at the first row `refuse` holds.
template <class Number, class Refuse>
GroupAverages walk(std::int32_t rows, const std::vector<std::int16_t>& levels, GroupCut cut, Number number,
                   Refuse refuse, std::vector<GroupValues>& groups) {
    GroupAverages out;
    out.groupNumbers.assign(ix(rows) + 1, 0);
    std::int32_t g = 1;
    for (std::int32_t r = 1; r <= rows; ++r) {
        // The row gets its number before its own separator counts: with five rows and a cut at row
        // 2 the numbers are 1 1 2 2 2.
        out.groupNumbers[ix(r)] = g;
        const std::int32_t level = ix(r) < levels.size() ? levels[ix(r)] : 0;
        if (level >= 1 && cut.cuts(level)) ++g;
        // A refused row already has its group number; the rows after it stay 0, and no values are
        // gathered.
        if (refuse(r)) {
            out.textOnly = true;
            out.lines = {"  ", "  ", "  Headers contain only text info!"};
            return out;
        }
    }
    // Taken from the last row and not from g, which is one too high when the last row carries a
    // cutting separator.
    const std::int32_t n = rows > 0 ? out.groupNumbers[ix(rows)] : 0;
    groups.assign(ix(n) + 1, {});
    for (std::int32_t r = 1; r <= rows; ++r) groups[ix(out.groupNumbers[ix(r)])].add(number(r));
    return out;
}

void writeGroups(GroupAverages& out, const std::vector<GroupValues>& groups, GroupStatistic s, bool releves) {
    for (std::size_t i = 1; i < groups.size(); ++i) {
        const std::string c = std::to_string(groups[i].count);
        const std::string value = padLeft(formatNumber(groups[i].value(s), "0.0000"), 12);
        const std::string head = "Group" + padLeft(std::to_string(i), 5);
        const std::string listed = "(" + c + (releves ? " rel.)" : " spec.)");
        out.lines.push_back(head + padLeft(listed, 13) + value);
        // For relevés the clipboard has the bare count, as its heading already says "No. of rel.";
        // the window's line has "(3 rel.)". Species lines are the same in both.
        out.clipboard += head + padLeft(releves ? c : listed, 13) + value + "\n";
    }
}

}  // namespace

bool numericShortHeader(std::string_view value) { return value.empty() || parseNumber(value).has_value(); }

GroupAverages shortHeaderAverages(const Table& t, GroupCut cut, GroupStatistic statistic) {
    // An ID beyond the stored headers reads as empty. Empty is not refused, so such a relevé still
    // counts as a member of its group.
    auto value = [&](std::int32_t column) -> std::string_view {
        const std::int32_t id = t.releveNumbers[ix(column)].id;
        return ix(id) < t.shortHeaderValues.size() ? std::string_view(t.shortHeaderValues[ix(id)]) : "";
    };
    std::vector<GroupValues> groups;
    GroupAverages out = walk(
        t.releveCount, t.releveSeparatorLevels, cut, [&](std::int32_t j) { return readLeadingNumber(value(j)); },
        [&](std::int32_t j) { return !numericShortHeader(value(j)); }, groups);
    if (out.textOnly) return out;
    out.clipboard = std::string("SHORT HEAD AVERAGES\n\n") + statisticLine(statistic) +
                    "\n\nGroup No.   No. of rel.       Value\n";
    writeGroups(out, groups, statistic, true);
    out.clipboard += "\n";
    return out;
}

GroupAverages speciesDataAverages(const Table& t, GroupCut cut, GroupStatistic statistic, std::int32_t dataWidth) {
    const auto width = static_cast<std::size_t>(std::max(0, dataWidth));
    std::vector<GroupValues> groups;
    GroupAverages out = walk(
        t.shownSpeciesCount, t.speciesSeparatorLevels, cut,
        [&](std::int32_t r) {
            const std::string_view text =
                ix(r) < t.speciesDataTexts.size() ? std::string_view(t.speciesDataTexts[ix(r)]) : "";
            // Cut before it is read, so the number is the one on show: "12.75" in a column of four
            // characters counts as 12.7. A negative width has become 0 and leaves an empty text.
            return readLeadingNumber(text.substr(0, std::min(width, text.size())));
        },
        [](std::int32_t) { return false; }, groups);
    out.clipboard = std::string("SPECIES DATA AVERAGES\n\n") + statisticLine(statistic) + "\n";
    writeGroups(out, groups, statistic, false);
    return out;
}

}  // namespace kavro
