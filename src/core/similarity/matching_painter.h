#pragma once
// The Matching view: one row per relevé in table order, one column per
// relevé group with the chosen index, then the best group and the quality.
// Only the rows on the canvas are evaluated, from the matching model.

#include <cstdint>

#include "core/similarity/matching_model.h"
#include "core/view/display_list.h"

namespace kavro {

struct Table;

struct MatchingPaintInput {
    const Table* table = nullptr;
    const MatchingModel* model = nullptr;
    MatchingIndex index = MatchingIndex::FPFI;
    std::int32_t firstColumn = 1;      // first relevé row drawn
    std::int32_t firstCharacter = 1;   // first character of the cell part shown (the second horizontal bar)
    CanvasMetrics metrics;
    int nameWidth = 20;                // speciesNameWidth, characters
    bool hierarchyOn = false;          // separator hierarchy and its chosen level
    int separatorLevel = 6;
    bool bold = false;
};

// The head titles of the three indices.
const char* matchingIndexTitle(MatchingIndex index);

// Adds the view to base (canvas size, background and font already set).
DisplayList matchingPicture(DisplayList base, const MatchingPaintInput& in);

// The second horizontal bar's range for G groups on a canvas: maximum
// 6 G - 20 (at least 1), small change one column, large change the canvas
// width in whole columns less 30 characters.
struct MatchingBarRange {
    std::int32_t max = 1;
    std::int32_t smallChange = 6;
    std::int32_t largeChange = 6;
};
MatchingBarRange matchingBarRange(std::int32_t groupCount, const CanvasMetrics& metrics);

}  // namespace kavro
