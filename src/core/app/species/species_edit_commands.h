#pragma once
// Species menu commands that delete, bring back, divide and add species
// rows. Each refused or empty command changes nothing; each that
// changes counts or occurrence strings keeps the whole table for Undo first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;
struct Platform;

// Formally deletes the shown rows of a colour index; with log, the step is
// logged. Refused without a current table file. Returns the rows hidden.
// With backup the whole table is kept for Undo first (and the user may
// decline above the undo limit); without, the caller has kept it.
std::int32_t deleteSpeciesOfColour(AppState& state, Platform& platform, std::int32_t colour, bool log,
                                   bool backup = false);
// Species > Delete ... Species: asks, then deletes the species colour's rows.
GuiRequest deleteSpeciesMenu(AppState& state, Platform& platform);

// Species > Undelete Species: corrects the frequencies, opens the dialog.
GuiRequest openUndeleteDialog(AppState& state, Platform& platform);
// The dialog's list, sorted as text: order 0 layer, 1 name, 2 position among the deleted rows.
struct UndeleteEntry {
    std::string text;
    std::int32_t row = 0;
};
std::vector<UndeleteEntry> undeleteEntries(const AppState& state, int order);
struct UndeleteParams {
    std::vector<std::int32_t> rows;  // the selected entries' rows, in list order
};
// "&Undelete": false when refused (the dialog stays open).
bool undeleteSpecies(AppState& state, Platform& platform, const UndeleteParams& params);

// Species > Divide Species into (D) and (r), and the toolbar's divide button.
GuiRequest divideCurrentSpecies(AppState& state, Platform& platform);

// Species > Add Empty Species: the new row's display row, nothing when
// refused or cancelled.
std::optional<std::int32_t> addEmptySpecies(AppState& state, Platform& platform);
GuiRequest addEmptySpeciesMenu(AppState& state, Platform& platform);

// The relevé window's "Add species".
GuiRequest openAddSpeciesDialog(AppState& state, Platform& platform);
struct AddSpeciesEntry {
    std::string text;
    std::int32_t row = 0;
};
// One entry per shown row, sorted as text.
std::vector<AddSpeciesEntry> addSpeciesEntries(const AppState& state);
// The cover code of a typed cover, nothing when it is not a valid cover.
std::optional<unsigned char> newSpeciesCoverCode(std::string_view coverText);
struct AddSpeciesParams {
    std::int32_t releveId = 0;  // the relevé window's relevé
    std::int32_t row = 0;       // 0: no entry selected
    std::string cover;
};
// "&Add species": true when the cell was added (the dialog closes).
bool addSpeciesToReleve(AppState& state, Platform& platform, const AddSpeciesParams& params);

// Species > Select Species According to ...
GuiRequest selectSpeciesByText(AppState& state, Platform& platform);

}  // namespace kavro
