#pragma once
// What the canvas shows and where: scroll bars, header rows, numbering mode,
// pointer. The painter reads it; the GUI mirrors it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/files.h"
#include "core/view/display_list.h"

namespace kavro {

// The program's own scroll-bar control: setting Value clamps it into
// Min..Max when Min < Max; setting Max stores it unchecked.
struct ScrollBarModel {
    std::int32_t Min = 1;
    std::int32_t Max = 1;
    std::int32_t LargeChange = 1;
    std::int32_t SmallChange = 1;
    bool Enabled = true;
    bool Visible = true;

    std::int32_t value() const { return value_; }
    void setValue(std::int32_t v) {
        value_ = v;
        if (Min < Max) {
            if (value_ > Max) value_ = Max;
            if (value_ < Min) value_ = Min;
        }
    }

private:
    std::int32_t value_ = 1;
};

enum class CanvasPointer { Arrow, ArrowQuestion, Hourglass };

// The Head menu's numbering items; the one ticked. Stored: none ticked, the
// head shows the stored short headers (after a column is moved by hand).
enum class HeadNumbering { Running, SourceNumber, Group, Sequence, Stored };

// What the extended head shows: the field layout and the header data
// records (record of relevé ID r at (r - 1) * recordSize), read when the view
// is switched on and again whenever a header work file has changed since, so
// an unchanged repaint reads no file.
struct ExtendedHeadData {
    std::vector<std::int32_t> fieldStarts;  // [j] for field j = 1..fieldCount, index 0 unused
    std::vector<std::string> fieldNames;    // likewise
    std::int32_t fieldCount = 0;
    std::int32_t recordLength = 0;          // characters before the line end
    std::int32_t recordSize = 0;            // distance between records in the data
    std::string records;                    // the header data work file
    std::string savedFontName;              // canvas font before the view was switched on
    FileStamp structureSource;              // the header work files as read
    FileStamp dataSource;
};

struct ViewState {
    ScrollBarModel speciesScroll;  // species rows
    ScrollBarModel releveScroll;   // relevé columns
    // The second bars, hidden outside the extended head and the Matching
    // view: in the extended head the vertical one mirrors releveScroll and
    // the horizontal one moves the field texts sideways.
    ScrollBarModel secondVerticalScroll;
    ScrollBarModel secondHorizontalScroll;

    // Six one-character-per-column header rows, top (1) to bottom (6).
    std::array<std::string, 7> headerRows;
    std::string headRowLabel = "Running number:";
    HeadNumbering headNumbering = HeadNumbering::Running;
    int synopticTableType = 0;
    // Position of the relevé table's horizontal bar, kept while a synoptic table shows.
    std::int32_t releveTableScrollPosition = 1;
    int layerViewMode = 0;
    // The rows' own texts are kept in savedSpeciesDataById and not yet given
    // back: layer texts may stand in the column although the mode is 0.
    bool layerTextsKept = false;
    // 0 off, 1..4 the species group table views (frequency %, classes I-V,
    // cover, species count).
    int speciesGroupTableMode = 0;
    bool speciesStatisticsShown = false;  // Species > Species Statistics
    bool toolbarEnabled = true;            // off while the species statistics show
    ExtendedHeadData extendedHead;
    // Left edges of the two column markers above the table, in canvas pixels.
    int nameMarkerX = 0;
    int dataMarkerX = 0;
    std::int32_t currentSpeciesRow = 0;
    std::int32_t currentReleveColumn = 0;
    CanvasPointer pointer = CanvasPointer::Arrow;
    // Counts redraws so tests and the GUI can tell that one was asked for.
    std::uint64_t redrawCount = 0;
    // Canvas drag state; 0 when no drag is in progress.
    std::int32_t dragStartColumn = 0;
    std::int32_t dragStartRow = 0;
    // Canvas size and font metrics the painter works with, and the list it
    // drew last.
    CanvasMetrics canvas;
    DisplayList display;
};

}  // namespace kavro
