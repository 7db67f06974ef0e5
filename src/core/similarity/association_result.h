#pragma once
// What an association analysis hands to the association window: the
// labels, the result rows in result order and the lines of both lists.
// The window keeps its own copy, so marking, closing and the RTF report
// read this and never anything another command may have changed since.
//
// A filler (the interspecific associations, the co-occurring species, the
// fidelity of all species to a species group, ...) counts with the engine
// (association_engine.h), makes one AssociationRow per result row, orders
// them with orderAssociationRows when it wants the descending order, builds
// the lines with associationLine (or its own column-aligned text), sets the
// labels and hands the result over: a menu command puts it into
// GuiRequest::association, a window calls showAssociationWindow
// (gui/dialogs/similarity/association_window.h) with it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavro {

struct AssociationRow {
    std::string name;        // the species row's name as stored (mark prefix and all)
    std::int32_t speciesId = 0;
    std::string countText;   // the filler's counts, e.g. associationCountText
    std::string layerText;   // associationLayerText
    double value = 0;
    // Marked when exactly 1 (bold in the group report, left out of a species report).
    double mark = 0;
};

// One line of a list: its text and the result row it shows (the item data
// of the window is rows[row].speciesId).
struct AssociationLine {
    std::string text;
    std::size_t row = 0;
};

// Which analysis filled the window: it decides whether Mark colours the
// start species, which heading the report takes and where Close returns.
enum class AssociationSource {
    Species,        // interspecific associations of one species
    CoOccurrence,   // co-occurring species of one species
    SpeciesGroup,   // fidelity of all species to a species group
};

struct AssociationResult {
    AssociationSource source = AssociationSource::Species;
    // Title band; empty keeps the window's own "Interspecific Association".
    std::string windowTitle;
    std::string title;             // Label1: the start species or "Group:  " + name
    std::string presenceText;      // beside "Number of relevés:"
    std::string totalText;         // beside "Total dataset:"
    std::string maximumCaption = "Maximum fidelity:";
    std::string maximumText;
    std::string positiveCaption = "Positive association:";
    bool showNegative = true;      // the negative list with its caption, count and button
    // Fidelity measure as the report heading names it (the measure button's caption).
    std::string measureName;
    // The start species (Species, CoOccurrence): its ID, coloured by Mark
    // with the positive list; 0 for none.
    std::int32_t startSpeciesId = 0;
    // SpeciesGroup: species in the group window's list (the report's limit
    // of the bold-only marks) and the group's minimum number of species.
    std::int32_t listedSpeciesCount = 0;
    std::int32_t groupMinSpecies = 0;

    std::vector<AssociationRow> rows;      // result order (position p is rows[p - 1])
    std::vector<AssociationLine> positive; // top to bottom
    std::vector<AssociationLine> negative;
    // Lines of the positive list selected when the window shows (a group's own species).
    std::vector<std::size_t> preselected;
};

// Orders the rows by value, largest first, through the program's quicksort
// with a middle pivot, equal values exchanged across the split (not stable).
void orderAssociationRows(std::vector<AssociationRow>& rows);
// The same order of values (indexes 0..size-1, largest value first), for a
// caller that forms its rows in order.
std::vector<std::int32_t> associationOrder(std::span<const double> values);

// Count text: n right-aligned in 5, ":", np left-aligned in 4 ("   12:3   ").
// A number longer than its field is written whole.
std::string associationCountText(std::int32_t n, std::int32_t np);
// Layer text: " [7]".
std::string associationLayerText(int layer);
// A list line: "(" value "0.00" ")" right-aligned in 10, two blanks, the
// name padded or cut to nameWidth, the layer text, a blank, the count text.
std::string associationLine(const AssociationRow& row, std::size_t nameWidth);
// The value as "0.00" (halves away from zero).
std::string associationValueText(double value);

}  // namespace kavro
