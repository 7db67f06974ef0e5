/*
 * Turns a table's indicator codes and species weights into lookup arrays by species ID, which the
 * summing passes in the header then read. The first pass sets the flags, packs whole values into
 * bit fields and forms the weighted values. If a value is fractional or above the whole-number
 * limit, a second pass adds the arrays of doubles that the plain sums then use instead of the
 * fields.
 */
#include "core/indicators/releve_averages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// Tables hold few distinct codes: each is read once, not once per species.
class CodeReadings {
public:
    double operator()(const IndicatorText& code) {
        std::uint32_t key;
        std::memcpy(&key, code.data(), sizeof key);
        // The top 8 bits of the product choose one of 256 slots. Codes that share a slot replace
        // each other, which costs another reading but never gives a wrong value, as the full key
        // is compared.
        Slot& slot = slots_[(key * 0x9E3779B1U) >> (32 - kBits)];
        if (!slot.used || slot.key != key) slot = {key, true, indicatorNumber(code)};
        return slot.value;
    }

private:
    static constexpr int kBits = 8;
    struct Slot {
        std::uint32_t key = 0;
        bool used = false;
        double value = 0;
    };
    std::array<Slot, std::size_t{1} << kBits> slots_{};
};

}  // namespace

IndicatorInputs prepareIndicatorInputs(const Table& t) {
    using In = IndicatorInputs;
    In in;
    // Row 0 is not a species row, so the highest usable row is one below the number of records.
    in.shownSpeciesCount = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    const std::size_t idLimit = std::min(t.speciesIndicatorValues.size(), t.speciesRowById.size());
    // Only IDs of shown rows count: the inputs stop after the highest of them.
    std::size_t ids = idLimit;
    while (ids > 1 && !(t.speciesRowById[ids - 1] >= 1 && t.speciesRowById[ids - 1] <= in.shownSpeciesCount)) --ids;
    in.byId.assign(ids, 0);
    in.weightedById.assign(ids, {});
    // Starting at 1 avoids a division by 0 when there are no values, and keeps wholeCells at 1023
    // or less, so the presence counts fit their fields too.
    double largest = 1;
    CodeReadings reading;
    const auto value = [&](std::size_t id, int j) {
        return reading(t.speciesIndicatorValues[id][static_cast<std::size_t>(j + 1)]);
    };
    for (std::size_t id = 1; id < ids; ++id) {
        const std::int32_t row = t.speciesRowById[id];
        if (row < 1 || row > in.shownSpeciesCount) continue;
        std::uint64_t& sp = in.byId[id];
        sp = In::kShown;
        // Such a row stays marked as shown, so cell callbacks still see it, but it gets no values
        // or weights.
        if (t.speciesRecords[static_cast<std::size_t>(row)].name.starts_with("###")) continue;
        sp |= In::kCounted;
        // A negative weight would pull a weighted mean out of the range of its values.
        const double read = static_cast<std::size_t>(row) < t.speciesDataTexts.size()
                                ? readLeadingNumber(t.speciesDataTexts[static_cast<std::size_t>(row)])
                                : 0.0;
        const double w = read > 0 ? read : 0.0;
        In::Weighted& weighted = in.weightedById[id];
        for (int j = 0; j < kIndicatorCount; ++j) {
            const double v = value(id, j);
            if (!(v > 0)) continue;
            if (v == std::floor(v) && v <= In::kLargestWhole) {
                // At most 511 fits the 10 bits of a field, so neighbours stay untouched: a 7 for j
                // = 2 is stored as 7 << 20.
                sp |= static_cast<std::uint64_t>(v) << (j * In::kFieldBits);
                largest = std::max(largest, v);
            } else {
                in.wholeValues = false;
            }
            // Formed for fractional and large values as well, since the weighted sums do not use
            // the fields.
            weighted.weightedValue[j] = v * w;
            weighted.weight[j] = w;
        }
    }
    // Rounded down so that a full run still fits: with a largest value of 9, 1023 / 9 gives 113
    // cells, and 113 x 9 = 1017.
    in.wholeCells = static_cast<std::int32_t>(static_cast<double>(In::kField) / largest);
    if (in.wholeValues) return in;
    // Some value has decimals: the plain sums go through doubles.
    in.valueById.assign(ids, {});
    in.presenceById.assign(ids, 0);
    for (std::size_t id = 1; id < ids; ++id) {
        if (!(in.byId[id] & In::kCounted)) continue;
        for (int j = 0; j < kIndicatorCount; ++j) {
            const double v = value(id, j);
            if (!(v > 0)) continue;
            in.valueById[id][static_cast<std::size_t>(j)] = v;
            // A 1 per present value lets a pass count all six indicators with a single addition.
            in.presenceById[id] |= std::uint64_t{1} << (j * In::kFieldBits);
        }
    }
    return in;
}

}  // namespace kavro
