/*
 * Sorts the relevés into strata by grid cell and, if ticked, by group, keeps the ones with the
 * lowest key in each and colours the rest as surplus. One table of criteria drives the field
 * look-up, the check for missing fields and the key. stratifiedResampling reads each record once,
 * selects stratum by stratum, and may then take surplus colours back in small groups. Both random
 * stages draw from the same Clock, so the order of the draws affects the result.
 */
#include "core/header/stratified_resampling.h"

#include <cmath>
#include <unordered_map>

#include "core/header/grid_cells.h"
#include "core/header/header_fields.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

// The criteria by their check order, with the field names and the
// characters read from each field's start.
struct Criterion {
    // The two member pointers tie a tick box to the matching field number, so one loop can serve
    // all criteria.
    bool ResamplingCriteria::*ticked;
    std::int32_t ResamplingFields::*field;
    const char* name;
    std::int32_t read;  // 0: the field's own width
    const char* label;
};
// resamplingKey picks entries by position, for example 2 for the mosses and 7 for the area, so a
// changed order must be carried over there. missingResamplingField reports the first gap in this
// order.
constexpr Criterion kCriteria[] = {
    {&ResamplingCriteria::year, &ResamplingFields::year, "YEAR", 4, "Year, "},
    {&ResamplingCriteria::bias, &ResamplingFields::bias, "BIAS_MIN", 0, "Bias_min, "},
    {&ResamplingCriteria::mosses, &ResamplingFields::mosses, "Mosses identified (y/n)", 1,
     "Mosses identified (y/n), "},
    {&ResamplingCriteria::treeCover, &ResamplingFields::treeCover, "Cover tree layer (%)", 3, "Cover_trees, "},
    {&ResamplingCriteria::shrubCover, &ResamplingFields::shrubCover, "Cover shrub layer (%)", 3, "Cover_shrubs, "},
    {&ResamplingCriteria::herbCover, &ResamplingFields::herbCover, "Cover herb layer (%)", 3, "Cover_herbs, "},
    {&ResamplingCriteria::mossCover, &ResamplingFields::mossCover, "Cover moss layer (%)", 3, "Cover_mosses, "},
    {&ResamplingCriteria::area, &ResamplingFields::area, "Relev\xE9 area (m2)", 7, "Area, "},
    {&ResamplingCriteria::slope, &ResamplingFields::slope, "Slope (degrees)", 2, "Slope, "},
};

// Ignores case and the blanks around field names. The loop does not stop at a match, so of several
// fields with the same name the last one counts; 0 means none.
std::int32_t findUpper(const HeaderFieldTable& fields, std::string_view name) {
    const std::string wanted = toUpperCp1250(name);
    std::int32_t found = 0;
    for (std::int32_t j = 1; j <= fields.fieldCount && ix(j) < fields.fields.size(); ++j)
        if (toUpperCp1250(trim(fields.fields[ix(j)].name)) == wanted) found = j;
    return found;
}

// length characters of the record from a field's start; blanks beyond it.
std::string_view slice(std::string_view record, const HeaderFieldTable& fields, std::int32_t field,
                       std::int32_t length) {
    // Field 0, the mark of an absent field, gives an empty view. A record that ends inside the
    // field gives the part that is there.
    if (field < 1 || length < 1) return {};
    const auto start = static_cast<std::size_t>(fields.fields[ix(field)].start - 1);
    if (start >= record.size()) return {};
    return record.substr(start, static_cast<std::size_t>(length));
}

// Seeds from the seconds since midnight modulo `period`, carried into the
// generator's state so that a second run within the same second goes on.
void reseed(Clock& random, std::int64_t period) {
    // At 40123 seconds and a period of 2500 the base is 123.
    const auto base = static_cast<std::uint64_t>(std::llround(random.secondsSinceMidnight()) % period);
    // Drawn before seedRandom replaces the state it comes from. The factor is 2 to the 53rd, which
    // turns a fraction into a whole number with all the digits of a double.
    const auto carried = static_cast<std::uint64_t>(random.random() * 9007199254740992.0);
    random.seedRandom(base ^ (carried * 0x9E3779B97F4A7C15ULL));
}

}  // namespace

std::string requiredColumnsText(const ResamplingCriteria& c) {
    std::string text = "Necessary columns in the header data: Latitude, Longitude, ";
    if (c.withinGroups) text += "Syntaxon code, ";
    if (c.year) text += "Year, ";
    if (c.bias) text += "Bias_min, ";
    if (c.mosses) text += "Mosses identified (y/n), ";
    if (c.treeCover) text += "Cover_trees, ";
    if (c.shrubCover) text += "Cover_shrubs, ";
    if (c.herbCover) text += "Cover_herbs, ";
    if (c.mossCover) text += "Cover_mosses, ";
    if (c.area) text += "Area, ";
    if (c.slope) text += "Slope, ";
    // Takes off the last comma and blank; the opening text ends with them too, so this also holds
    // when nothing is ticked.
    text.resize(text.size() - 2);
    return text;
}

ResamplingFields findResamplingFields(const HeaderFieldTable& fields) {
    ResamplingFields f;
    for (const Criterion& c : kCriteria) f.*c.field = findUpper(fields, c.name);
    return f;
}

std::optional<std::string> missingResamplingField(const HeaderFieldTable& fields, const ResamplingCriteria& criteria) {
    if (criteria.withinGroups && fields.fieldCount < 1) return std::string{};
    const ResamplingFields f = findResamplingFields(fields);
    for (const Criterion& c : kCriteria)
        if (criteria.*c.ticked && f.*c.field == 0) return toUpperCp1250(c.name);
    return std::nullopt;
}

double resamplingKey(std::string_view record, const HeaderFieldTable& fields, const ResamplingFields& f,
                     const ResamplingCriteria& criteria) {
    // A criterion that is not ticked yields its neutral text, which passes the test below and
    // therefore adds no penalty.
    auto text = [&](const Criterion& c, std::string_view neutral) -> std::string_view {
        if (!(criteria.*c.ticked)) return neutral;
        const std::int32_t field = f.*c.field;
        return slice(record, fields, field, c.read > 0 ? c.read : fields.fieldLength(field));
    };
    auto number = [&](const Criterion& c, std::string_view neutral) { return readLeadingNumber(text(c, neutral)); };
    double key = 1;
    // The penalties are powers of two, so a failed test outweighs all later ones together: 64 for
    // the area is more than 32 + 16 + 8 + 4 + 2 + 1 = 63.
    if (text(kCriteria[2], "Y") != "Y") key += 128;
    if (!(number(kCriteria[7], "25") > 0)) key += 64;
    if (!(number(kCriteria[1], "1") < 11.5)) key += 32;
    if (!(number(kCriteria[3], "0") > -1)) key += 16;
    if (!(number(kCriteria[4], "0") > -1)) key += 8;
    if (!(number(kCriteria[5], "0") > -1)) key += 4;
    if (!(number(kCriteria[6], "0") > -1)) key += 2;
    if (!(number(kCriteria[8], "0") > -1)) key += 1;
    // With no penalty the year 2005 gives 10000 + 10000 - 2005 = 17995 and 1998 gives 18002, so
    // the later year is lower. One penalty point adds 10000, more than four-digit years can
    // differ. An unticked year counts as 3000 for all relevés.
    return key * 10000 + 10000 - number(kCriteria[0], "3000");
}

std::optional<ResamplingResult> stratifiedResampling(const Table& t, const HeaderFieldTable& fields,
                                                     const HeaderDataFile& data, const ResamplingOptions& options,
                                                     Clock& random, const ProgressReport& report) {
    const std::int32_t n = t.releveCount;
    ResamplingResult result;
    // Filled for the caller even when the strata do not use the groups.
    result.groupNumbers = numberReleveGroups(t.releveSeparatorLevels, n, options.cut);
    result.colours.assign(ix(n) + 1, options.none);
    const GridCoordinateFields c = findGridCoordinateFields(fields);
    const ResamplingFields f = findResamplingFields(fields);
    const std::int32_t length = data.recordLength();

    // One read of each record: its stratum and its priority.
    struct Cell {
        std::int32_t group;
        std::int64_t latitude, longitude;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& k) const {
            const auto h = std::hash<std::int64_t>{};
            // Different cells may share a hash value; the map then tells them apart by operator==.
            return h(k.latitude) * 1000003u ^ h(k.longitude) * 7919u ^ std::hash<std::int32_t>{}(k.group);
        }
    };
    std::unordered_map<Cell, std::int32_t, CellHash> strata;
    // Entry 0 of sizes is a dummy, so strata are numbered from 1 and sizes.size() is the next free
    // number.
    std::vector<std::int32_t> stratumOf(ix(n) + 1, 0), sizes{0};
    std::vector<double> keys(ix(n) + 1, 0.0);
    auto coordinate = [&](std::string_view record, const GridCoordinateField& g) {
        return packedArcSeconds(slice(record, fields, g.field, g.width), g.width);
    };
    for (std::int32_t j = 1; j <= n; ++j) {
        // The table is only read here, so cancelling drops the partial result and nothing else.
        if (!reportProgress(report, j - 1, n)) return std::nullopt;
        const std::int32_t id = t.releveNumbers[ix(j)].id;
        // Records follow the relevé ID, not the display column. An ID below 1 gets an empty record
        // but still joins a stratum.
        const std::string record = id >= 1 ? data.bytesAt((id - 1) * data.stride(), length) : std::string{};
        // Group 0 for all relevés when groups do not matter leaves the grid cell alone to decide.
        const Cell cell{options.criteria.withinGroups ? result.groupNumbers[ix(j)] : 0,
                        gridIndex(coordinate(record, c.latitude), options.latitudeSeconds),
                        gridIndex(coordinate(record, c.longitude), options.longitudeSeconds)};
        const auto [it, added] = strata.try_emplace(cell, static_cast<std::int32_t>(sizes.size()));
        if (added) sizes.push_back(0);
        stratumOf[ix(j)] = it->second;
        ++sizes[ix(it->second)];
        keys[ix(j)] = resamplingKey(record, fields, f, options.criteria);
    }

    // Members of each stratum in display order, strata in the order of their first column.
    std::vector<std::int32_t> first(sizes.size() + 1, 0);
    // Running totals: sizes 3 and 2 give first[1] = 0, first[2] = 3 and first[3] = 5, so stratum s
    // takes the places from first[s] up to, but not including, first[s + 1].
    for (std::size_t s = 1; s < sizes.size(); ++s) first[s + 1] = first[s] + sizes[s];
    std::vector<std::int32_t> members(ix(n));
    {
        // A copy serves as the write positions, because first is still needed as the bounds of the
        // strata.
        std::vector<std::int32_t> fill(first.begin(), first.end());
        for (std::int32_t j = 1; j <= n; ++j) members[ix(fill[ix(stratumOf[ix(j)])]++)] = j;
    }
    std::vector<char> kept(ix(n) + 1, 0);
    reseed(random, 2500);
    for (std::size_t s = 1; s < sizes.size(); ++s) {
        const auto begin = members.begin() + first[s], end = members.begin() + first[s + 1];
        // Each pass keeps a member of lowest key; of equal keys the first met,
        // each later one replacing it with probability 1/2.
        for (std::int32_t pass = 0; pass < options.keep && pass < sizes[s]; ++pass) {
            std::int32_t best = 0;
            for (auto m = begin; m != end; ++m) {
                if (kept[ix(*m)]) continue;
                if (best > 0 && keys[ix(*m)] > keys[ix(best)]) continue;
                const bool better = best == 0 || keys[ix(*m)] < keys[ix(best)];
                // A number is drawn only on a tie. Of three equal keys the last is kept with
                // probability 1/2 and the other two with 1/4 each.
                if (better || random.random() > 0.5) best = *m;
            }
            if (best > 0) kept[ix(best)] = 1;
        }
        // Kept relevés retain the colour none that all columns were given at the start.
        for (auto m = begin; m != end; ++m)
            if (!kept[ix(*m)]) result.colours[ix(*m)] = options.surplus;
    }

    if (options.smallGroupRule) {
        // Groups cut at every separator here, whatever the hierarchy.
        const std::vector<std::int32_t> groups = numberReleveGroups(t.releveSeparatorLevels, n, GroupCut{});
        reseed(random, 1500);
        std::int32_t start = 1;
        for (std::int32_t j = 1; j <= n; ++j) {
            // A group ends where the next column has another number, or at the last column.
            if (j < n && groups[ix(j + 1)] == groups[ix(j)]) continue;
            const std::int32_t size = j - start + 1;
            std::int32_t retained = 0;
            for (std::int32_t k = start; k <= j; ++k) retained += result.colours[ix(k)].index != options.surplus.index;
            // The second condition ends the loop for groups under 8: a group of 5 is restored in
            // full, while one of 20 with 6 retained gets two more.
            while (retained < 8 && retained < size) {
                // The min keeps the column inside the group should the draw round up to size.
                const std::int32_t r = start + std::min(size - 1, static_cast<std::int32_t>(random.random() * size));
                // A column that is already retained is not counted again; another one is drawn
                // instead.
                if (result.colours[ix(r)].index != options.surplus.index) continue;
                result.colours[ix(r)] = options.none;
                ++retained;
            }
            start = j + 1;
        }
    }
    return result;
}

}  // namespace kavro
