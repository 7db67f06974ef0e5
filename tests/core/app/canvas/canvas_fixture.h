/*
 * Builds a small table whose cells follow from its size and turns its columns and rows into canvas
 * points for gestures. A test takes a hit from cellAt, headAt or nameAt, passes it to press, move
 * or release, then reads the shared state directly or through the order, colour and mark helpers.
 * Hits come from the geometry of the moment, so take them again after scrolling or rebuilding.
 */
#pragma once
// A small table on a canvas of known metrics, and points of it, for the
// canvas gesture tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/canvas/canvas_commands.h"
#include "core/model/table_fill.h"
#include "core/view/painter.h"
#include "support/scripted_platform.h"

namespace kavro::testing {

class CanvasFixture : public ::testing::Test {
protected:
    AppState state;
    ScriptedPlatform platform;

    // Species i occurs in relevés i and i + 1 (cover 5 %); relevé IDs are
    // their first display columns.
    void build(std::int32_t species = 10, std::int32_t releves = 10) {
        // Tests call build again with other sizes, so the arrays start anew here; the gesture and
        // selectors in state stay as they are, and a test that needs them fresh resets them
        // itself.
        state.table.recreateArrays();
        std::vector<Occurrence> cells;
        // By default species 10 gets relevé 10 alone, as there is no relevé 11, which makes 19
        // cells; build(3, 1) leaves species 2 and 3 without a cell.
        for (std::int32_t s = 1; s <= species; ++s)
            for (std::int32_t r : {s, s + 1})
                if (r <= releves) cells.push_back({s, r, 5});
        fillTable(state.table, species, releves, cells);
        for (std::int32_t c = 1; c <= releves; ++c) state.table.releveNumbers[c].sourceNumber = 100 + c;
        state.view.canvas = CanvasMetrics{800, 600, 8, 10};
        state.view.releveScroll.Max = 100;
        state.view.speciesScroll.Max = 100;
    }
    void SetUp() override { build(); }

    TableGeometry geo() const { return tableGeometry(state); }
    // Points of the canvas: the middle of a cell, a relevé head, a species name.
    CanvasHit cellAt(std::int32_t column, std::int32_t row) const {
        const TableGeometry g = geo();
        return canvasHit(state, g.cellX(column) + g.cw / 2, rowY(row));
    }
    CanvasHit headAt(std::int32_t column) const {
        const TableGeometry g = geo();
        return canvasHit(state, g.cellX(column) + g.cw / 2, 2 * g.rh);
    }
    CanvasHit nameAt(std::int32_t row) const { return canvasHit(state, geo().left + 2 * geo().cw, rowY(row)); }
    int rowY(std::int32_t row) const {
        const TableGeometry g = geo();
        // The first shown row answers from 7.9 to 8.9 row heights, so 8.4 is its middle; with row
        // 1 shown first, row 3 is pressed at 10.4.
        return static_cast<int>((row - g.firstShownRow + 8.4) * g.rh);
    }

    GuiRequest press(const CanvasHit& hit, int button, int shift = 0) {
        return canvasPress(state, platform, hit, button, shift);
    }
    GuiRequest move(const CanvasHit& hit, int buttons, int shift = 0) {
        return canvasMove(state, platform, hit, buttons, shift);
    }
    GuiRequest release(const CanvasHit& hit, int button, int shift = 0) {
        return canvasRelease(state, platform, hit, button, shift);
    }

    // Relevé IDs in display order.
    std::vector<std::int32_t> releveOrder() const {
        std::vector<std::int32_t> ids;
        // Columns count from 1, so entry 0 of the result belongs to column 1.
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c) ids.push_back(state.table.releveNumbers[c].id);
        return ids;
    }
    // Species IDs in row order.
    std::vector<std::int32_t> speciesOrder() const {
        std::vector<std::int32_t> ids;
        for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r) ids.push_back(state.table.speciesRecords[r].id);
        return ids;
    }
    std::vector<int> releveColourIndexes() const {
        std::vector<int> out;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c) out.push_back(state.table.releveColours[c].index);
        return out;
    }
    std::vector<int> speciesColourIndexes() const {
        std::vector<int> out;
        for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r) out.push_back(state.table.speciesColours[r].index);
        return out;
    }
    template <class T>
    std::vector<T> marksOf() const {
        std::vector<T> out;
        // get_if gives null for an item of another type, so just the marks of type T are copied,
        // in their order in the list.
        for (const DisplayItem& item : state.gesture.marks)
            if (const auto* m = std::get_if<T>(&item)) out.push_back(*m);
        return out;
    }
};

}  // namespace kavro::testing
