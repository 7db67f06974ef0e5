/*
 * Fills, transforms and clears the text column beside the species rows, and builds the menu that
 * leads there. A statistic is first worked out into a separate list of texts; once that exists,
 * the undo backup is taken, the texts go into the table and the table is flagged as modified. The
 * main items and the submenu openings pass through runSpeciesDataItem, which first ends a layer
 * view. The entries inside the submenus call their own run functions without that step and count
 * on the submenu's opening having done it.
 */
#include "core/app/species/species_data_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/export/side_data_commands.h"
#include "core/app/head/group_average_commands.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/layer_view.h"
#include "core/app/view/view_commands.h"
#include "core/editing/species_data.h"
#include "core/platform/error_guard.h"
#include "core/platform/progress.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// Writes the texts of the shown rows; the others keep theirs.
void installShownTexts(AppState& state, const RowTexts& texts) {
    // Row numbers start at 1, so slot 0 is left alone. The smaller of the two sizes bounds the
    // loop: with 4 texts, rows 1 to 3 are written and row 4 onwards keeps its text.
    Table& t = state.table;
    const std::size_t rows = std::min(texts.size(), t.speciesDataTexts.size());
    for (std::size_t r = 1; r < rows; ++r) t.speciesDataTexts[r] = texts[r];
    state.tableModified = true;
}

// The cover statistics empty the whole column first: rows below the shown
// ones end empty.
void installWholeColumn(AppState& state, const RowTexts& texts) {
    for (std::string& text : state.table.speciesDataTexts) text.clear();
    installShownTexts(state, texts);
}

// The inner block ends the progress scope before the table is touched. When no texts come back,
// the function leaves ahead of the backup, so neither the column nor the undo backup changes.
void installCoverStatistic(AppState& state, Platform& platform, CoverStatistic kind, const std::string& caption) {
    std::optional<RowTexts> texts;
    {
        ProgressScope scope(platform.ui, caption);
        texts = coverStatisticTexts(state.table, kind, state.selectors.releveColourIndex, scope.callback());
    }
    if (!texts) return;
    takeUndoBackup(state);
    installWholeColumn(state, *texts);
}

// The new texts are computed from the column before the backup, so a value that cannot be
// transformed leaves everything as it was. The code after the check dereferences the result and
// therefore depends on fail not returning.
void installTransformation(AppState& state, Transformation kind) {
    const std::optional<RowTexts> texts = transformedTexts(state.table, kind);
    if (!texts) fail("A species-data value transformed is too large to hold as a number.");
    takeUndoBackup(state);
    installShownTexts(state, *texts);
}

// Cuts the table wherever the species-data text changes, compared with the column width set in the
// shell. Levels from row 1 on are overwritten as far as both lists reach, so separators set
// earlier on those rows are replaced, not added to.
void makeSpeciesSeparators(AppState& state) {
    takeUndoBackup(state);
    Table& t = state.table;
    const std::vector<std::int16_t> levels = separatorsWhereTextChanges(t, state.shell.speciesDataWidth);
    const std::size_t rows = std::min(levels.size(), t.speciesSeparatorLevels.size());
    for (std::size_t r = 1; r < rows; ++r) t.speciesSeparatorLevels[r] = levels[r];
    state.tableModified = true;
}

// Empties the whole column, including the rows behind the shown ones, unlike installShownTexts.
void clearAllSpeciesData(AppState& state) {
    // The backup first, so that Undo brings back what the column showed.
    takeUndoBackup(state);
    dropKeptTexts(state);
    for (std::string& text : state.table.speciesDataTexts) text.clear();
    state.tableModified = true;
}

// Indexed by the Short Header Data menu index, which is also cast to HeaderStatistic. Slot 7 is an
// empty filler that keeps 8 and 9 in place; runShortHeaderStatistic turns index 7 away before it
// gets here.
constexpr std::array<const char*, 10> kHeaderStatisticCaptions = {
    "Minimum", "Maximum", "Average", "Median", "1st Quartil", "3rd Quartil", "3rd - 1st Quartil", "",
    "St. Dev.", "St.Dev. 0.1-0.9"};

}  // namespace

void speciesDataFirstSteps(AppState& state) { leaveLayerViewKeepingTexts(state); }

// The first step runs before the switch, so an index without a case still ends a layer view. The
// submenus 0, 1, 15 and 41 depend on this: their opening lands in the default branch and does
// nothing more.
GuiRequest runSpeciesDataItem(AppState& state, Platform& platform, int index) {
    speciesDataFirstSteps(state);
    switch (index) {
        case 2:
            // The backup is taken when the dialog is asked for, so it holds the column as it was
            // before the import window opened.
            takeUndoBackup(state);
            return GuiRequest{.dialog = "SpeciesDataImportDialog"};
        case 13: installCoverStatistic(state, platform, CoverStatistic::Median, "Median Cover"); break;
        case 14: installCoverStatistic(state, platform, CoverStatistic::Maximum, "Maximum Cover"); break;
        case 16:
            takeUndoBackup(state);
            installShownTexts(state, sequenceTexts(state.table));
            break;
        case 17:
            takeUndoBackup(state);
            installShownTexts(state, speciesColourTexts(state.table));
            break;
        case 28: installTransformation(state, Transformation::Reciprocal); break;
        case 29: installTransformation(state, Transformation::Square); break;
        case 30: installTransformation(state, Transformation::SquareRoot); break;
        case 53: makeSpeciesSeparators(state); break;
        case 54: return openSpeciesDataAverages(state);
        case 71:
        case 72:
        case 73:
        // Menu indexes 71 to 74 become table modes 1 to 4, the same numbers the menu ticks compare
        // with speciesGroupTableMode.
        case 74: toggleSpeciesGroupTable(state, index - 70); break;
        case 66: return exportSpeciesDataFromSpeciesMenu(state, platform);
        case 80: clearAllSpeciesData(state); break;
        default: break;
    }
    return {};
}

// Both entries refill speciesFrequencies from all occurrences of the species; the choice between
// them affects just the texts put in the column.
GuiRequest runFrequencyItem(AppState& state, Platform& platform, int index) {
    if (index != 0 && index != 1) return {};
    std::optional<RowTexts> texts;
    {
        ProgressScope scope(platform.ui, "Frequency");
        texts = coverStatisticTexts(state.table, index == 0 ? CoverStatistic::Frequency : CoverStatistic::ColourFrequency,
                                    state.selectors.releveColourIndex, scope.callback());
    }
    if (!texts) return {};
    takeUndoBackup(state);
    Table& t = state.table;
    // The texts carry an unused slot 0, hence the minus 1. The subtraction is done on signed
    // numbers, so an empty list gives -1 and the loop does not run.
    const std::int32_t rows = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(texts->size()) - 1);
    for (std::int32_t r = 1; r <= rows; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        // Occurrences are stored by species id, not by row, so the id is checked against the list
        // first; an unknown id counts 0. An occurrence takes 4 bytes, so a string of 12 bytes
        // means 3 relevés.
        const bool known = id >= 1 && ix(id) < t.speciesOccurrences.size();
        t.speciesFrequencies[ix(r)] = known ? static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / 4) : 0;
    }
    installWholeColumn(state, *texts);
    return {};
}

GuiRequest runLayerViewItem(AppState& state, Platform&, int index) {
    if (index < 0 || index > 2) return {};
    takeUndoBackup(state);
    layerViewOn(state, index + 1, LayerTextRows::Shown);
    state.tableModified = true;
    return {};
}

// The backup comes before the values are looked up because both outcomes write to the column, the
// one without values too.
GuiRequest runIndicatorValueItem(AppState& state, Platform& platform, int index) {
    if (index < 0 || index > 5) return {};
    takeUndoBackup(state);
    IndicatorTexts values = indicatorValueTexts(state.table, index + 1);
    if (values.maxValue == 0) {
        platform.ui.messageBox("Indicator values have not been defined!", MsgButtons::Ok, MsgIcon::Critical,
                               "Program Info");
        // Blanks the texts from row 1 on but keeps the list's length, so that installShownTexts
        // clears exactly the rows it would have filled. The condition avoids stepping past the end
        // of an empty list.
        std::fill(values.texts.begin() + (values.texts.empty() ? 0 : 1), values.texts.end(), std::string());
        installShownTexts(state, values.texts);
        return GuiRequest{.dialog = kIndicatorValuesDialog};
    }
    installShownTexts(state, values.texts);
    return {};
}

GuiRequest runShortHeaderStatistic(AppState& state, Platform& platform, int index) {
    if (index < 0 || index > 9 || index == 7) return {};
    std::optional<RowTexts> texts;
    {
        ProgressScope scope(platform.ui, kHeaderStatisticCaptions[ix(index)]);
        texts = headerStatisticTexts(state.table, static_cast<HeaderStatistic>(index), scope.callback());
    }
    if (!texts) return {};
    takeUndoBackup(state);
    installShownTexts(state, *texts);
    return {};
}

// Entries are tied together by their id strings: an item names its folder's id as parent, so
// "zobrpatr(15)" must be spelled alike in the submenu and in its items. The number in a main
// item's id is also the index handed to runSpeciesDataItem.
void appendSpeciesDataMenu(std::vector<MenuEntry>& t, const std::string& speciesMenu) {
    const std::string data = "menula";
    t.push_back(menuFolder(data, speciesMenu, "Species &Data", [](AppState& s, Platform&) {
        speciesDataMenuOpened(s);
        return GuiRequest{};
    }));
    // A submenu's opening runs the first step, which may change the column.
    const auto submenu = [&](int index, const char* caption) {
        MenuEntry e = menuFolder("zobrpatr(" + std::to_string(index) + ")", data, caption,
                                 [index](AppState& s, Platform& p) { return runSpeciesDataItem(s, p, index); });
        e.options = RunOptions{};
        return e;
    };
    const auto item = [&](int index, const char* caption) {
        return menuItem("zobrpatr(" + std::to_string(index) + ")", data, caption, "",
                        [index](AppState& s, Platform& p) { return runSpeciesDataItem(s, p, index); });
    };
    // Numbers the captions from 0 in the order given, and that number is what the run function
    // receives, so reordering captions changes what they do. The counter is captured by value
    // because it moves on after each entry.
    const auto subItems = [&](const std::string& folder, const char* name, std::initializer_list<const char*> captions,
                              GuiRequest (*run)(AppState&, Platform&, int)) {
        int i = 0;
        for (const char* caption : captions) {
            t.push_back(menuItem(std::string(name) + "(" + std::to_string(i) + ")", folder, caption, "",
                                 [i, run](AppState& s, Platform& p) { return run(s, p, i); }));
            ++i;
        }
    };

    t.push_back(checkable(submenu(0, "&Layer View"), [](const AppState& s) { return s.view.layerViewMode > 0; }));
    subItems("zobrpatr(0)", "innumb", {"&Number", "Number and &Text", "Te&xt"}, runLayerViewItem);
    t.push_back(submenu(1, "&Indicator Value"));
    subItems("zobrpatr(1)", "indivalu",
             {"&Light", "&Temperature", "&Continentality", "&Moisture", "&Reaction", "&Nutrients"},
             runIndicatorValueItem);
    t.push_back(item(2, "E&xternal Species Data"));
    t.push_back(item(13, "Median Cover"));
    t.push_back(item(14, "Maximum Cover"));
    t.push_back(submenu(15, "Frequency"));
    // The escape E9 is the letter é in Latin-1. A hex escape swallows any hex digits that follow
    // it; the s ends it here.
    subItems("zobrpatr(15)", "freqdist", {"&All Table", "&WHITE Relev\xE9s"}, runFrequencyItem);
    t.push_back(item(16, "Seque&nce"));
    t.push_back(item(17, "No. o&f Species Colour"));
    t.push_back(menuSeparator(data));
    t.push_back(item(28, "&1/Value"));
    t.push_back(item(29, "Value * V&alue"));
    t.push_back(item(30, "S&QR(Value)"));
    t.push_back(menuSeparator(data));
    t.push_back(submenu(41, "Short &Header Data"));
    // Skips 7, the index runShortHeaderStatistic refuses and for which the caption list has an
    // empty slot.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
        static constexpr std::array<const char*, 10> captions = {
            "&Minimum", "Ma&ximum", "&Average", "Me&dian", "1st &Quartil", "3rd Q&uartil", "3rd - 1st Quarti&l", "",
            "&St. Dev.", "St.Dev. 0.1-0.9"};
        t.push_back(menuItem("SDSH(" + std::to_string(i) + ")", "zobrpatr(41)", captions[ix(i)], "",
                             [i](AppState& s, Platform& p) { return runShortHeaderStatistic(s, p, i); }));
    }
    t.push_back(menuSeparator(data));
    t.push_back(item(53, "&Make Separators"));
    t.push_back(item(54, "&Species Data Averages"));
    t.push_back(menuSeparator(data));
    t.push_back(item(66, "&Export Species Data"));
    t.push_back(menuSeparator(data));
    // Entry k belongs to menu item 71 + k and tests for mode k + 1: item 73 is ticked in mode 3,
    // the value runSpeciesDataItem passes on for it.
    static constexpr StateQuery ticked[] = {
        [](const AppState& s) { return s.view.speciesGroupTableMode == 1; },
        [](const AppState& s) { return s.view.speciesGroupTableMode == 2; },
        [](const AppState& s) { return s.view.speciesGroupTableMode == 3; },
        [](const AppState& s) { return s.view.speciesGroupTableMode == 4; },
    };
    const char* groupTables[] = {"Species Group Table - &FREQUENCY (%)", "Species Group Table - FRE&QUENCY (cat. I-V)",
                                 "Species Group Table - C&OVER", "Species Group Table - S&PECIES No."};
    for (int k = 0; k < 4; ++k) t.push_back(checkable(item(71 + k, groupTables[k]), ticked[ix(k)]));
    t.push_back(menuSeparator(data));
    t.push_back(item(80, "&Clear All Species Data"));
}

}  // namespace kavro
