#pragma once
// The export of a constancy column's diagnostic, constant and dominant
// species: the item of each species as the options present it, laid out for
// the preview (a display list) and for the RTF export file (a fragment).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/synoptic/columns/constancy_column.h"
#include "core/view/display_list.h"

namespace kavro {

struct SpeciesListOptions {
    bool showLayers = false;
    bool showValues = false;
    bool sortWithinLayers = true;
    bool alphabetical = true;
    bool compact = true;
    // Above these a species is set in bold: diagnostic, constant, dominant.
    double boldDiagnostic = 100, boldConstant = 100, boldDominant = 100;
};

// One species as it is drawn or written.
struct SpeciesItem {
    std::string text;       // without the bold mark
    bool bold = false;
    std::string separator;  // compact form: ", " or "; " before the next species
};

// The items of one list: lines as the analysis gives them, w the width of
// their value field (6 diagnostic, 5 the others), f the value width in a
// column of values (5, 3).
std::vector<SpeciesItem> speciesItems(const std::vector<SpeciesLine>& lines, int w, int f, double bold,
                                      const SpeciesListOptions& options);

// An item's text laid out: characters, and blanks that fill up to the
// columns of marks, layer tags and values one species per line.
struct LayoutPiece {
    std::string text;
    bool fill = false;
    char before = 0;  // the character a fill stands before: '(', '[' or '<'
};
std::vector<LayoutPiece> layoutItem(std::string_view text, bool compact);

// What the fragment's headings say.
struct SpeciesExportHeading {
    std::int32_t column = 0;
    std::int32_t releves = 0;
    // As typed in the analysis window and in this one.
    std::string fidelityThreshold, frequencyThreshold, coverThreshold, minimumShare;
    std::string boldDiagnostic, boldConstant, boldDominant;
};

// The RTF fragment of one column: headings, the three lists, two empty paragraphs.
std::string speciesListsFragment(const ConstancyColumn& analysis, const SpeciesExportHeading& heading,
                                 const SpeciesListOptions& options);

// The preview: white and light grey text on black in a fixed-pitch grid of
// charWidth x lineHeight pixels, width pixels wide, shifted up by scroll.
// The list's height is the height of the whole drawing.
DisplayList speciesListsPreview(const ConstancyColumn& analysis, std::int32_t column, const SpeciesListOptions& options,
                                int width, int charWidth, int lineHeight, int scroll);

}  // namespace kavro
