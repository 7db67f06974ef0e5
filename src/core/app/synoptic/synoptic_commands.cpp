/*
 * Switches the display between the relevé table and the synoptic table types, and runs the
 * commands that work on synoptic columns: merging two of them, saving and comparing an image, and
 * the column test. The member state.view.synopticTableType is what they share: 0 stands for the
 * relevé table, other values for the type shown, and menu ticks, enabled items and image commands
 * read it. Each toggle sets it before calling enableMenusForView, which derives item states from
 * it. The computing commands get their model from wholeModel, which numbers the groups afresh, so
 * they follow the separators as they stand at that moment.
 */
#include "core/app/synoptic/synoptic_commands.h"

#include <cmath>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/synoptic/column_analysis_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/settings.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/synoptic/column_test.h"
#include "core/synoptic/comparison.h"
#include "core/synoptic/image_file.h"
#include "core/synoptic/merge.h"
#include "core/sorting/releve_engines.h"
#include "core/sorting/species_engines.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kTitle = "KAVRO";

void setEnabled(AppState& state, const std::string& id, bool on) { state.shell.menuItems[id].enabled = on; }

// The counterpart of nWithinUnit in groupCountingOptions: below 1, N is not limited to the
// higher-level unit. toggleSynopticTable enables the uniqueness item only in this case.
bool nForWholeTable(const AppState& state) { return settingNumber(settingText(state, Setting::nWithinHigherLevel)) < 1; }

void backToReleveTable(AppState& state) {
    // The type goes back to 0 before the menus are set, because enableMenusForView reads it to
    // decide on the merge items.
    state.view.synopticTableType = 0;
    enableMenusForView(state, 1);
    ScrollBarModel& bar = state.view.releveScroll;
    // Half the relevé count less 1, with exact halves rounded to the even neighbour: 25 relevés
    // give 11.5 and so 12, 27 give 12.5 and also 12.
    bar.Max = static_cast<std::int32_t>(roundHalfEven(state.table.releveCount / 2.0 - 1));
    // Positions count from 1. The stored position is the one toggleCombinedTable saved when it
    // left the relevé table, and it is put back only after Max fits the table.
    if (state.view.releveTableScrollPosition < 1) state.view.releveTableScrollPosition = 1;
    bar.setValue(state.view.releveTableScrollPosition);
    bar.LargeChange = 10;
}

// The model of every shown row and every group, on groups numbered afresh.
SynopticModel wholeModel(AppState& state, std::int32_t type) {
    // Must come first: it writes the group numbering into the table from which the setup and the
    // model are then built.
    settleSynopticView(state);
    // The type is the caller's choice and need not be the one shown: merging and the column test
    // ask for percentage constancy whatever the display holds.
    const SynopticOptions o = synopticOptions(state, type);
    const SynopticSetup s = synopticSetup(state.table, o.cut);
    return computeSynoptic(state.table, s, o, 1, state.table.shownSpeciesCount, s.G);
}

}  // namespace

void enableMenusForView(AppState& state, int mode) {
    // Mode 0 means a synoptic table is shown, any other value the relevé table. Most items below
    // belong to just one of the two views.
    const bool releveView = mode != 0;
    for (const char* id : {"file(3)", "expodata(3)", "expodata(11)", "expodata(12)", "expodata(13)", "expodata(14)",
                           "expodata(21)", "expodata(22)", "expodata(23)", "expodata(26)", "zobrpatr(66)",
                           "zobrpatr(71)", "zobrpatr(72)", "zobrpatr(73)", "zobrpatr(74)", "specanal", "autorepe",
                           "sortrele(0)", "sortdruh", "sortrele", "sorthead", "sortheader", "sortclusters",
                           "sortmediancover", "sortrichness", "dependence", "percwithvali"})
        setEnabled(state, id, releveView);
    for (int menu : {MenuReleves, MenuTable, MenuHead, MenuSeparators, MenuIndicators, MenuAnalysis})
        state.shell.topMenusEnabled[static_cast<std::size_t>(menu)] = releveView;
    for (const char* id : {"export.synoptic", "sortsyno", "synosort",
                           "analsyno", "uumax"})
        setEnabled(state, id, !releveView);
    // Off in both views. toggleSynopticTable may switch it on again, so that has to happen after
    // this call.
    setEnabled(state, "uniqueness", false);
    const int type = state.view.synopticTableType;
    // Merging is offered for types 1 to 4 only. In the relevé view the type is 0, which falls
    // outside the range, so no separate test of the mode is needed.
    const bool merge = type >= 1 && type <= 4;
    for (const char* id : {"synoptic.mergeNearest", "synoptic.mergeNearest(0)", "synoptic.mergeNearest(1)"})
        setEnabled(state, id, merge);
    // The display items of the simple tables are off while the combined table
    // is shown, so none leads from it straight to a simple table.
    const bool simpleItems = releveView || type != kCombinedTable;
    // The fifth id, synopt(5), is the folder that holds the abundance items, so it goes on and off
    // together with them.
    for (int i = 1; i <= 5; ++i) setEnabled(state, "synopt(" + std::to_string(i) + ")", simpleItems);
    for (int k = 0; k <= 5; ++k) setEnabled(state, "synav(" + std::to_string(k) + ")", simpleItems);
    setEnabled(state, "abundance.kestrum", simpleItems);
}

void settleSynopticView(AppState& state) {
    // A table without relevés has no groups to number, and the table is left as it is.
    if (state.table.releveCount < 1) return;
    // The cut is read once and given to both steps, so the numbering and the setup rest on the
    // same separator choice. The numbering comes first.
    const GroupCut cut = groupCut(state);
    numberSynopticGroups(state.table, cut);
    prepareSynopticSetup(state.table, cut);
}

GuiRequest toggleSynopticTable(AppState& state, int index) {
    if (state.table.releveCount == 0 || index < 1 || index > 4) return {};
    // Choosing the ticked item again works as the way back to the relevé table.
    const bool wasTicked = state.view.synopticTableType == index;
    if (wasTicked) {
        backToReleveTable(state);
        return {};
    }
    // Set before both calls below: the menu states depend on the type, and the merge items would
    // otherwise follow the table shown before.
    state.view.synopticTableType = index;
    settleSynopticView(state);
    enableMenusForView(state, 0);
    state.view.releveScroll.setValue(1);
    if (nForWholeTable(state)) {
        setEnabled(state, "uumax", true);
        // Follows enableMenusForView, which has just switched this item off. It comes on only for
        // index 4, the fidelity table, and only while N is counted over the whole table.
        setEnabled(state, "uniqueness", index == 4);
    }
    return {};
}

GuiRequest toggleAbundanceTable(AppState& state, int index) {
    // Items 0..5 and the hidden item 7; there is no item 6.
    if (state.table.releveCount == 0 || index < 0 || index > 7 || index == 6) return {};
    // Abundance types follow the simple ones: item 0 is type 5, item 5 is type 10 and item 7 is
    // type 12. The ticks in appendSynopticMenu rely on the same offset.
    const int type = index + 5;
    if (state.view.synopticTableType == type) {
        backToReleveTable(state);
        return {};
    }
    state.view.synopticTableType = type;
    enableMenusForView(state, 0);
    settleSynopticView(state);
    return {};
}

GuiRequest toggleCombinedTable(AppState& state) {
    if (state.table.releveCount == 0) return {};
    if (state.view.synopticTableType == kCombinedTable) {
        backToReleveTable(state);
        setEnabled(state, "uumax", false);
        return {};
    }
    state.view.synopticTableType = kCombinedTable;
    enableMenusForView(state, 0);
    // enableMenusForView has just disabled this item along with the others of the relevé view. It
    // must be on again, since choosing it a second time is what leads back to the relevé table.
    setEnabled(state, "percwithvali", true);
    setEnabled(state, "uumax", false);
    settleSynopticView(state);
    // Keeps the relevé position for backToReleveTable; it must be read before the next line moves
    // the bar.
    state.view.releveTableScrollPosition = state.view.releveScroll.value();
    // The value asked for always differs from the present one: 1 becomes 2, while 7 becomes 1. A
    // plain setValue(1) would change nothing when the bar already stands at 1.
    state.view.releveScroll.setValue(state.view.releveScroll.value() == 1 ? 2 : 1);
    // The runner redraws after every command, so the combined table shows
    // whether or not the Options are already open.
    GuiRequest request;
    // The request is only returned here; opening the Options at this tab is left to the caller.
    request.optionsTab = 1;
    return request;
}

GuiRequest mergeNearestColumns(AppState& state, Platform& platform, int criterion) {
    UserInterface& ui = platform.ui;
    Table& t = state.table;
    const int type = state.view.synopticTableType;
    // Both criteria start from constancy counts, even when the fidelity table is shown; the
    // displayed type is kept apart in type. Building the model also refreshes the group numbering
    // that mergeKeys relies on further down.
    const SynopticModel counts = wholeModel(state, kPercentageConstancy);
    const std::int32_t G = counts.G();
    // With two columns a merge would leave a single one, so three are the least that can be
    // accepted.
    if (G < 3) {
        ui.messageBox("The synoptic table must contain 3 columns as minimum for this function!", MsgButtons::Ok,
                      MsgIcon::Critical, kTitle);
        return {};
    }
    ProgressMeter& meter = state.progress;
    meter.progressCount = 0;
    // One step for each unordered pair of columns: 5 columns make 5 * 4 / 2 = 10 steps.
    meter.progressTotal = G * (G - 1) / 2;
    ui.showProgress(true);
    // Returns true at every step, so the search is not asked to stop from here.
    auto step = [&] {
        stepProgressMeter(meter, ui);
        return true;
    };
    // Criterion 0 looks for the pair with the highest average, of fidelity when the fidelity table
    // is shown and of frequency otherwise. Any other criterion looks for the smallest Euclidean
    // distance.
    const MergeChoice choice = criterion == 0
                                   ? bestAveragePair(counts, type == kFidelityTable, fidelitySettings(state),
                                                     t.releveCount, step)
                                   : nearestEuclideanPair(counts, step);
    ui.showProgress(false);
    // Column numbers start at 1, so 0 means that no pair was chosen; the command then ends without
    // a question.
    if (choice.I == 0) return {};
    const std::string pair = " of columns " + std::to_string(choice.I) + ", " + std::to_string(choice.J) + " is ";
    std::string question;
    if (criterion == 1) {
        std::string list;
        for (const MergeChoice::Pair& p : choice.pairs)
            list += "The 'Euclidean Distance' value of columns " + std::to_string(p.I) + ", " + std::to_string(p.J) +
                    " is " + formatNumber(p.distance, "0.00000") + ".\r";
        // Copied before the question is asked, so the list of distances stays on the clipboard
        // after a No as well.
        ui.setClipboardText(list);
        question = "The minimum 'Euclidean Distance' value for aggregation\r" + pair +
                   formatNumber(choice.value, "0.00000") +
                   ". Do you want to merge them?\r\r(All ED values were copied into the Clipboard)";
    } else if (type == kFidelityTable) {
        question = "The maximum 'Average Positive Fidelity' value for aggregation\r" + pair +
                   generalNumber(choice.value) + ". Do you want to merge them?";
    } else {
        question = "The maximum 'Average Frequency' value for aggregation\r" + pair + generalNumber(choice.value) +
                   "%. Do you want to merge them?";
    }
    if (ui.messageBox(question, MsgButtons::YesNo, MsgIcon::Information, kTitle) != MsgResult::Yes) return {};
    // Comes after the Yes, so a refusal leaves no backup, and before the reordering, so the backup
    // holds the old order and separators.
    takeUndoBackup(state);
    const std::vector<double> keys = mergeKeys(t, choice.I, choice.J);
    const sorting::Order order = sorting::columnsBySynopticKeys(keys, t.releveCount);
    installReleveOrder(state, order, ColumnCarry::WithSeparatorsAndGroups);
    // Exactly one level-1 separator after every group but the last, where the key changes.
    const std::vector<double> sorted = sorting::inOrder(keys, order);
    // Sorted keys 1, 1, 2, 2, 3 give separators after positions 2 and 4. The separator goes to c -
    // 1, which the previous pass has already cleared, so it is not wiped again. Higher separator
    // levels are lost, because each position ends up with 0 or 1.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        t.releveSeparatorLevels[static_cast<std::size_t>(c)] = 0;
        if (c > 1 && sorted[static_cast<std::size_t>(c)] != sorted[static_cast<std::size_t>(c - 1)])
            t.releveSeparatorLevels[static_cast<std::size_t>(c - 1)] = 1;
    }
    state.tableModified = true;
    return {};
}

GuiRequest saveSynopticImage(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "Synoptic table image to compare";
    request.filter = "TEXT file|*.txt|All files (*.*)|*.*";
    request.fileName = "ST_image";
    request.save = true;
    const std::optional<std::string> chosen = platform.ui.fileDialog(request);
    if (!chosen) return {};
    // A name without an extension gets ".txt", so that the image shows among
    // the text files that Load Image lists; the dialog asked only about the
    // name as typed.
    std::string path = *chosen;
    // Only a name with no extension at all is changed: "ST_image" becomes "ST_image.txt", while
    // "ST_image.dat" stays as typed.
    if (std::filesystem::path(path).extension().empty()) {
        path += ".txt";
        std::error_code ec;
        // With the error code passed in, a failed check counts as "does not exist" instead of
        // throwing; no question is asked then, and the write below reports its own failure.
        if (std::filesystem::exists(path, ec) &&
            platform.ui.messageBox(path + " already exists.\rDo you want to replace it?", MsgButtons::YesNo,
                                   MsgIcon::Exclamation, kTitle) != MsgResult::Yes)
            return {};
    }
    // Groups and group sizes come from one numbering of the separators as they are now.
    const SynopticModel m = wholeModel(state, state.view.synopticTableType);
    // An empty string means the file was written; otherwise the text is the message to show.
    const std::string error = writeSynopticImage(path, synopticImageText(state.table, m));
    if (!error.empty()) platform.ui.messageBox(error, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return {};
}

std::optional<double> compareWithSynopticImage(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        ui.messageBox("The file " + path + " could not be read.", MsgButtons::Ok, MsgIcon::Critical, kTitle);
        return std::nullopt;
    }
    // Returns std::nullopt after the message, so a failed read can be reported and the function
    // left in one statement.
    auto refuse = [&](const ImageReadError& error) {
        ui.messageBox(error.what + " (" + path + ", line " + std::to_string(error.line) + ")", MsgButtons::Ok,
                      MsgIcon::Critical, kTitle);
        return std::nullopt;
    };
    // Only the table type is taken from this first read. An image of another type is refused
    // before the second read and before any model is computed.
    const auto head = readSynopticImage(*bytes, true);
    if (const auto* error = std::get_if<ImageReadError>(&head)) return refuse(*error);
    if (std::get<SynopticImage>(head).type != state.view.synopticTableType) {
        ui.messageBox("These tables have different formats", MsgButtons::Ok, MsgIcon::Critical, kTitle);
        return std::nullopt;
    }
    const auto read = readSynopticImage(*bytes);
    if (const auto* error = std::get_if<ImageReadError>(&read)) return refuse(*error);
    // Built for the type shown, which the check above has found equal to the image's type, so both
    // sides hold the same kind of values.
    const SynopticModel m = wholeModel(state, state.view.synopticTableType);
    std::optional<SynopticComparison> compared;
    {
        // The scope ends with this block, so the progress display is over before any of the
        // messages below appear.
        ProgressScope scope(ui, "Load Image and Compare");
        compared = compareSynoptic(state.table, m, std::get<SynopticImage>(read), scope.callback());
    }
    // Cancelled: the clipboard keeps what it had.
    if (!compared) return std::nullopt;
    SynopticComparison& c = *compared;
    ui.setClipboardText(c.clipboardText);
    // Swapping with an empty temporary releases the buffer, which clear() need not do.
    std::string().swap(c.clipboardText);  // the clipboard has it now
    if (!c.duplicateRows.empty()) {
        std::string names;
        for (const std::string& n : c.duplicateRows) names += "\r" + n;
        ui.messageBox("The image holds these species more than once; only their first rows were compared:" + names,
                      MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    }
    // An empty similarity is explained here, while a cancelled run has returned silently above.
    // The caller receives an empty value in both cases and needs no message of its own.
    if (!c.similarity)
        ui.messageBox("No similarity can be computed: each table needs at least two groups that differ.",
                      MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    return c.similarity;
}

GuiRequest compareSynopticImage(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "Synoptic table image import";
    request.filter = "TEXT file|*.txt|All files (*.*)|*.*";
    request.fileName = "*.TXT";
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    if (!path) return {};
    const std::optional<double> similarity = compareWithSynopticImage(state, platform, *path);
    // The similarity is a fraction shown as a percentage: 0.8734 appears as "87.3 %". Without a
    // value nothing is shown, because compareWithSynopticImage has already told the reason.
    if (similarity)
        platform.ui.messageBox("Similarity of two tables: " + formatNumber(*similarity * 100, "0.0") +
                                   " %\r\rED matrix and total similarity\rwas saved into the clipboard!",
                               MsgButtons::Ok, MsgIcon::None, kTitle);
    return {};
}

GuiRequest runSynopticColumnTest(AppState& state, Platform& platform) {
    // Built before the question, since the highest column number that may be typed comes from the
    // fresh numbering.
    const SynopticModel m = wholeModel(state, kPercentageConstancy);
    // The upper limit is kept at 1 or more, so the range does not turn upside down when there is
    // no group. Because the field takes whole numbers only, the cast below cuts nothing off.
    const std::optional<double> q =
        askNumber(platform.ui, "Write No of synoptic column:", kTitle, "",
                  NumberField("Synoptic column", 1, std::max(1, m.lastGroup)).wholeOnly());
    if (!q) return {};
    const std::optional<double> result =
        synopticColumnTest(state.table, m, static_cast<std::int32_t>(*q), fidelitySettings(state));
    if (result) platform.ui.messageBox(generalNumber(*result), MsgButtons::Ok, MsgIcon::None, kTitle);
    return {};
}

void appendSynopticMenu(std::vector<MenuEntry>& t) {
    const std::string menu = "menu(" + std::to_string(MenuSynoptic) + ")";
    // The tick query is optional; commands that have no on and off state leave it null.
    auto entry = [](std::string id, std::string parent, std::string caption, std::string shortcut, Command command,
                    StateQuery checked = nullptr) {
        return checkable(
            menuItem(std::move(id), std::move(parent), std::move(caption), std::move(shortcut), std::move(command)),
            checked);
    };
    auto submenu = [&](std::string id, std::string caption) {
        return menuFolder(std::move(id), menu, std::move(caption));
    };
    auto separator = [&] { return menuSeparator(menu); };
    // The slot number is the table type, and slot 0 stays empty because the relevé table has no
    // item here. The simple items use slots 1 to 4, the abundance items slots 5 to 10.
    static constexpr StateQuery ticked[] = {
        nullptr,
        [](const AppState& s) { return s.view.synopticTableType == 1; },
        [](const AppState& s) { return s.view.synopticTableType == 2; },
        [](const AppState& s) { return s.view.synopticTableType == 3; },
        [](const AppState& s) { return s.view.synopticTableType == 4; },
        [](const AppState& s) { return s.view.synopticTableType == 5; },
        [](const AppState& s) { return s.view.synopticTableType == 6; },
        [](const AppState& s) { return s.view.synopticTableType == 7; },
        [](const AppState& s) { return s.view.synopticTableType == 8; },
        [](const AppState& s) { return s.view.synopticTableType == 9; },
        [](const AppState& s) { return s.view.synopticTableType == 10; },
    };
    const char* captions[] = {"&Percentage Constancy", "&Categorical Constancy", "Absolute &Constancy", "&Fidelity"};
    // The number i is at once id, shortcut and table type; only the captions count from 0. It is
    // captured by value, as the command runs long after the loop has ended.
    for (int i = 1; i <= 4; ++i)
        t.push_back(entry("synopt(" + std::to_string(i) + ")", menu, captions[i - 1], "Ctrl+Shift+F" + std::to_string(i),
                          [i](AppState& s, Platform&) { return toggleSynopticTable(s, i); }, ticked[i]));
    t.push_back(submenu("synopt(5)", "A&bundance Value"));
    const char* abundance[] = {"&Maximum Cover",  "&Average Non-zero Cover",    "Me&dian Non-zero Cover",
                               "Modu&s Non-zero Cover", "&Zlatnik's Combined Value", "&Average Cover (Barkman's TCV)"};
    const char* keys[] = {"Ctrl+Shift+F5", "Ctrl+Shift+F6", "Ctrl+Shift+F7", "Ctrl+Shift+F8", "Ctrl+Shift+F9", "Ctrl+Shift+F11"};
    // The command passes k and toggleAbundanceTable adds 5, so the tick has to be looked up at k +
    // 5 to match the type that gets stored.
    for (int k = 0; k <= 5; ++k)
        t.push_back(entry("synav(" + std::to_string(k) + ")", "synopt(5)", abundance[k], keys[k],
                          [k](AppState& s, Platform&) { return toggleAbundanceTable(s, k); }, ticked[k + 5]));
    // Item 7, the frequency ratio, stays hidden (the initial menu state hides it).
    t.push_back(entry("abundance.kestrum", "synopt(5)", "&Kestrum's total cover weighted by short headers ", "",
                      [](AppState& s, Platform&) { return toggleAbundanceTable(s, 7); },
                      [](const AppState& s) { return s.view.synopticTableType == kFrequencyRatio; }));
    t.push_back(separator());
    t.push_back(entry("percwithvali", menu, "Combin&ed Synoptic Table", "Ctrl+Shift+F12",
                      [](AppState& s, Platform&) { return toggleCombinedTable(s); },
                      [](const AppState& s) { return s.view.synopticTableType == kCombinedTable; }));
    t.push_back(separator());
    // The column analyses add their own entries at this point, so the place of this call fixes
    // where they stand in the menu.
    appendColumnAnalysisMenu(t, menu);
    t.push_back(submenu("synoptic.compareTwo", "Compare T&wo Synoptic Tables"));
    t.push_back(entry("compsyno2(0)", "synoptic.compareTwo", "Sa&ve Image of Synoptic Table", "", saveSynopticImage));
    t.push_back(entry("compsyno2(1)", "synoptic.compareTwo", "Load &Image and Compare", "", compareSynopticImage));
    t.push_back(submenu("synoptic.mergeNearest", "&Merge Two Nearest Columns"));
    t.push_back(entry("synoptic.mergeNearest(0)", "synoptic.mergeNearest", "&Average Frequency/Fidelity", "",
                      [](AppState& s, Platform& p) { return mergeNearestColumns(s, p, 0); }));
    t.push_back(entry("synoptic.mergeNearest(1)", "synoptic.mergeNearest", "Euclidean &Distance", "",
                      [](AppState& s, Platform& p) { return mergeNearestColumns(s, p, 1); }));
    // The column test has no item of the original menu; it sits beside the merge.
    t.push_back(entry("constest", menu, "Synoptic Column &Test", "", runSynopticColumnTest));
    t.push_back(separator());
    // Changes nothing in the state; it only asks for the same Options tab that toggleCombinedTable
    // requests.
    t.push_back(entry("dispthre", menu, "&Threshold Values ", "", [](AppState&, Platform&) {
        GuiRequest r;
        r.optionsTab = 1;
        return r;
    }));
}

}  // namespace kavro
