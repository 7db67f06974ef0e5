#pragma once
// Analysis > Interspecific Associations and what the association window's
// buttons do with the result it keeps.

#include <cstddef>
#include <memory>
#include <vector>

#include "core/app/command.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"
#include "core/similarity/association_result.h"

namespace kavro {

struct AppState;

// The associations of the current species (clamped to the shown rows)
// within the relevés of a colour index 0..7 or all relevés (kAssociationAllReleves):
// switches the mark highlight on, names the species in both association
// submenus and hands back the result for the association window. The
// current species in none or in every chosen relevé is told and gives no
// result. Cancel of the progress box changes nothing.
GuiRequest interspecificAssociations(AppState& state, Platform& platform, int colourIndex);

// The result itself (without the messages, captions and highlight), for
// tests and other callers; nothing when it cannot be formed or was cancelled.
enum class AssociationRefusal { None, StartAbsent, StartEverywhere, Cancelled };
struct AssociationOutcome {
    AssociationRefusal refusal = AssociationRefusal::None;
    std::shared_ptr<AssociationResult> result;
};
AssociationOutcome computeInterspecificAssociations(const AppState& state, std::int32_t startRow, int colourIndex,
                                                    const ProgressReport& progress = {});

// "&Mark selected species in the table" (positive list) and "M&ark ..."
// (negative list): the undo backup first, then the start species (with the
// positive list, when the result has one) and the species of the selected
// lines take the colour index 0..7. Lines are indexes into the list.
void markAssociationSpecies(AppState& state, const AssociationResult& result, bool positiveList, int colourIndex,
                            const std::vector<std::size_t>& selectedLines);

// "&Add to RTF file": appends the report of the result to the current RTF
// export file. A blank path does nothing; a file that is missing, no RTF
// document or cannot be written is told and stays as it was, and only a
// report that went in is announced. selectedLines index the positive list.
bool appendAssociationReport(AppState& state, Platform& platform, const AssociationResult& result, bool onlySelected,
                             const std::vector<std::size_t>& selectedLines);

// File > Export > "&Interspecific Associations": the export window
// (AssociationExportDialog) when the table has relevés; nothing otherwise.
GuiRequest showAssociationExport(AppState& state, Platform& platform);

struct AssociationExportParams {
    std::int32_t partners = 5;      // "No. of exported species:"
    std::int32_t minFrequency = 5;  // "Minimum occurrence frequency in the table:"
};
// "&Continue >>>": a current RTF export file that cannot take the
// paragraphs is told before anything is computed; then the paragraphs of
// every start species are formed with progress and Cancel and appended.
// Cancel leaves the file as it was. Returns whether they went in.
bool exportAssociations(AppState& state, Platform& platform, const AssociationExportParams& params);

// The name under which the window registers for the topmost switch.
inline constexpr const char* kAssociationWindowName = "AssociationWindow";

}  // namespace kavro
