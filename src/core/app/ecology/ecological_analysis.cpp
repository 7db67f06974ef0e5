/*
 * Fills the view behind a window of ecological spectra and writes batch results into the table.
 * Opening, following the selection and changing the factor all go through recompute, which reads
 * the const state; the information and display choices alter only the view, and figures() works
 * from the spectra already held there. The store functions compute first and touch the state only
 * once a result exists, with the undo backup between computing and installing.
 */
#include "core/app/ecology/ecological_analysis.h"

#include "core/app/app_state.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/progress.h"
#include "core/sorting/species_engines.h"

namespace kavro {

namespace {

constexpr const char* kCaption = "Ecological Analysis";

// Reads view.factor, so a caller sets it first. The spectra are built in a local and copied only
// on success: after a cancel the view keeps its former spectra and computed flag.
bool recompute(const AppState& state, Platform& platform, EcologicalAnalysisView& view) {
    ecology::EcologicalSpectra spectra;
    {
        ProgressScope scope(platform.ui, kCaption);
        if (!ecology::computeSpectra(state.table, view.factor, state.view.currentSpeciesRow,
                                     state.gesture.pickedReleve, spectra, scope.callback()))
            return false;
    }
    view.spectra = spectra;
    view.computed = true;
    return true;
}

// Takes heads by 1-based ID, leaves slot 0 alone and skips an ID beyond either vector. The strings
// are moved out, so heads is spent afterwards. The numbering mode is set before the rebuild, which
// then runs with Stored in the state.
void installShortHeaders(AppState& state, std::vector<std::string>& heads) {
    Table& t = state.table;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        const auto i = static_cast<std::size_t>(id);
        if (i < heads.size() && i < t.shortHeaderValues.size()) t.shortHeaderValues[i] = std::move(heads[i]);
    }
    state.view.headNumbering = HeadNumbering::Stored;
    rebuildHeaderRows(state);
    state.tableModified = true;
}

}  // namespace

const ecology::Spectrum& EcologicalAnalysisView::shownSpectrum() const {
    switch (information) {
        case ecology::InformationType::Species: return spectra.species;
        case ecology::InformationType::Releve: return spectra.releve;
        case ecology::InformationType::Plasticity: return spectra.plasticity;
        default: return spectra.whole;
    }
}

ecology::HistogramFigures EcologicalAnalysisView::figures() const {
    return ecology::histogramFigures(shownSpectrum(), spectra.whole, shown, factor);
}

// An ID is not a column, so the columns are searched for it. An ID below 1 or beyond
// releveColumnById gives ""; one within range but in no column keeps source number 0.
std::string releveCaption(const Table& t, std::int32_t releveId) {
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= t.releveColumnById.size()) return "";
    std::int32_t source = 0;
    for (std::int32_t col = 1; col <= t.releveCount; ++col)
        if (t.releveNumbers[static_cast<std::size_t>(col)].id == releveId) {
            source = t.releveNumbers[static_cast<std::size_t>(col)].sourceNumber;
            break;
        }
    return std::to_string(releveId) + " (Turb.: " + std::to_string(source) + ")";
}

std::string followedSpeciesName(const Table& t, std::int32_t row) {
    if (row < 1 || row > t.speciesRowCount) return "";
    return t.speciesRecords[static_cast<std::size_t>(row)].name;
}

bool openEcologicalAnalysis(const AppState& state, Platform& platform, EcologicalAnalysisView& view) {
    view = EcologicalAnalysisView{};
    view.speciesCaption = followedSpeciesName(state.table, state.view.currentSpeciesRow);
    view.releveCaption = releveCaption(state.table, state.gesture.pickedReleve);
    return recompute(state, platform, view);
}

// Compares the caption texts, not row numbers, so a sort that moves the same species to another
// row triggers nothing. The new captions are stored before the computation; the next call with an
// unchanged selection returns false at once.
bool followCurrentSelection(const AppState& state, Platform& platform, EcologicalAnalysisView& view) {
    const std::string species = followedSpeciesName(state.table, state.view.currentSpeciesRow);
    const std::string releve = releveCaption(state.table, state.gesture.pickedReleve);
    if (species == view.speciesCaption && releve == view.releveCaption) return false;
    view.speciesCaption = species;
    view.releveCaption = releve;
    recompute(state, platform, view);
    return true;
}

// The new factor must be in the view before recompute reads it. On a cancel the old one returns,
// so that the factor still matches the spectra kept.
bool chooseEcologicalFactor(const AppState& state, Platform& platform, EcologicalAnalysisView& view, int factor) {
    const int previous = view.factor;
    view.factor = factor;
    if (recompute(state, platform, view)) return true;
    view.factor = previous;
    return false;
}

// Overwrites the displayed data on every call, so a choice made by chooseDisplayedData lasts only
// until the next information type is chosen.
void chooseInformationType(EcologicalAnalysisView& view, ecology::InformationType information) {
    view.information = information;
    // The plasticity is shown only as relative values; any other type starts absolute.
    view.shown = information == ecology::InformationType::Plasticity ? ecology::DisplayedData::Relative
                                                                     : ecology::DisplayedData::Absolute;
}

void chooseDisplayedData(EcologicalAnalysisView& view, ecology::DisplayedData shown) { view.shown = shown; }

void closeEcologicalAnalysis(AppState& state) {
    // The pick mode is shared state: a pick that belongs to another command stays pending.
    if (state.gesture.pendingPickMode == kPickEcologicalAnalysis) state.gesture.pendingPickMode = 0;
}

bool storePlasticityDeviations(AppState& state, Platform& platform, const EcologicalAnalysisView& view) {
    std::optional<std::vector<std::string>> heads;
    {
        ProgressScope scope(platform.ui, "St. Dev. for selected relev\xE9s");
        heads = ecology::plasticityDeviations(state.table, view.factor, state.selectors.releveColourIndex,
                                              scope.callback());
    }
    if (!heads) return false;
    takeUndoBackup(state);
    installShortHeaders(state, *heads);
    return true;
}

bool storeSpeciesDeviations(AppState& state, Platform& platform, const EcologicalAnalysisView& view,
                            int speciesColour) {
    std::optional<ecology::SpeciesDeviations> result;
    {
        ProgressScope scope(platform.ui, "St. Dev for selected species");
        result = ecology::speciesDeviations(state.table, view.factor, scope.callback());
    }
    if (!result) return false;
    takeUndoBackup(state);
    Table& t = state.table;
    const std::int32_t n = t.shownSpeciesCount;
    // Rows without a computed text keep the one they have. The texts and the keys are indexed by
    // the present row order, so both are used before installSpeciesOrder changes it.
    for (std::int32_t row = 1; row <= n; ++row) {
        auto& text = result->textByRow[static_cast<std::size_t>(row)];
        if (text) t.speciesDataTexts[static_cast<std::size_t>(row)] = std::move(*text);
    }
    const sorting::Order order =
        sorting::rowsByKeyTextsDescending(result->keys, sorting::speciesRowColours(t, n), n, speciesColour);
    installSpeciesOrder(state, order, true);
    state.tableModified = true;
    return true;
}

bool storeReleveAverages(AppState& state, Platform& platform, const EcologicalAnalysisView& view) {
    std::optional<std::vector<std::string>> heads;
    {
        ProgressScope scope(platform.ui, "Average for sel. species");
        const ecology::WindowChoice choice{view.factor, view.information, view.shown, state.view.currentSpeciesRow};
        heads = ecology::releveAverages(state.table, choice, scope.callback());
    }
    if (!heads) return false;
    takeUndoBackup(state);
    installShortHeaders(state, *heads);
    return true;
}

}  // namespace kavro
