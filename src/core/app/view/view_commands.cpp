/*
 * Keeps the table view's state in step with the table, the header work files and the menu
 * commands. A redraw uses settleViewForRedraw, which brings separators, extended head and scroll
 * ranges up to date and returns the paint options, and installPicture, which stores the finished
 * picture. The extended head lives in view.extendedHead: toggleExtendedHead fills or empties it,
 * and followHeaderWorkFiles reloads it when a file stamp differs. Font and cover scale commands
 * also store their choice in the settings. The functions at the end add commands to the head and
 * species menus.
 */
#include "core/app/view/view_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/head/head_commands.h"
#include "core/app/settings.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/formats/side_files.h"
#include "core/app/table/undo_commands.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/app/table/header_rows.h"
#include "core/view/painter.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/app/similarity/matching_commands.h"
#include "core/synoptic/groups.h"

namespace kavro {

namespace {

int nearest(double v) { return static_cast<int>(roundHalfEven(v)); }

// A nonzero addCoverPercent keeps the pointer the view already has, so a repaint does not reset
// it. The species statistics are tested first and give the arrow in either case.
CanvasPointer pointerAfterPaint(const AppState& state) {
    if (state.view.speciesStatisticsShown) return CanvasPointer::Arrow;
    return state.addCoverPercent != 0 ? state.view.pointer : CanvasPointer::Arrow;
}

void setMenuCaption(AppState& state, const std::string& id, std::string caption) {
    state.shell.menuItems[id].caption = std::move(caption);
}

// The field names that mark field 2 as the relevé number.
bool namesReleveNumber(const std::string& name) {
    // Names are compared exactly once trimmed, case included; \xE9 is the single-byte é of
    // Latin-1, so a UTF-8 spelling does not match.
    const std::string n = trim(name);
    return n == "Releve number" || n == "Releve Number" || n == "Relev\xE9 number" || n == "abcde";
}

// Field layout and records of the header work files, for the extended head.
ExtendedHeadData extendedHeadOf(const HeaderFieldTable& fields, std::optional<std::string> data) {
    ExtendedHeadData head;
    // Fields count from 1 and entry 0 is unused, so the count is held to one less than the
    // vector's size; an empty vector gives 0, not -1.
    head.fieldCount = std::max(0, std::min<std::int32_t>(fields.fieldCount, static_cast<std::int32_t>(fields.fields.size()) - 1));
    head.recordLength = std::max(0, fields.recordLength);
    head.fieldStarts.assign(ix(head.fieldCount + 1), 0);
    head.fieldNames.assign(ix(head.fieldCount + 1), "");
    for (std::int32_t j = 1; j <= head.fieldCount; ++j) {
        head.fieldStarts[ix(j)] = fields.fields[ix(j)].start;
        head.fieldNames[ix(j)] = fields.fields[ix(j)].name;
    }
    if (data) {
        // Records keep whatever line end the file has: the record size is the
        // distance from one record to the next.
        std::int32_t lineEnd = 2;
        // Only \r\n counts as two characters. A lone \n or \r, or a break that is the last
        // character, gives 1; data without a break keeps 2. With a record length of 80 the record
        // size is 82 for \r\n and 81 for \n.
        const std::size_t first = data->find_first_of("\r\n");
        if (first != std::string::npos && (first + 1 >= data->size() || (*data)[first] == '\n' || (*data)[first + 1] != '\n'))
            lineEnd = 1;
        head.recordSize = head.recordLength + lineEnd;
        head.records = std::move(*data);
    }
    return head;
}

// The extended head of the layout in the state and the header data work file.
ExtendedHeadData loadExtendedHead(const AppState& state) {
    const std::string dataPath = headerDataWorkFile(state);
    // Both stamps are taken before the data is read. If a file is written in between, the older
    // stamp stays in the head and followHeaderWorkFiles sees a difference and reads again.
    const FileStamp structureSource = fileStamp(headerStructureWorkFile(state));
    const FileStamp dataSource = fileStamp(dataPath);
    ExtendedHeadData head = extendedHeadOf(state.headerFieldTable, readWholeFile(dataPath));
    head.structureSource = structureSource;
    head.dataSource = dataSource;
    return head;
}

// The range stops 20 characters short of the record length and does not fall below 1: 120 gives
// 100, while 15 gives 1.
void setFieldTextScrollRange(ScrollBarModel& bar, std::int32_t recordLength) {
    const std::int32_t range = recordLength - 20;
    bar.Max = range > 0 ? range : 1;
}

// Sizes are kept to two decimals, in the canvas font and the setting alike. The result is true in
// every case, so the callers can return it as "the size changed".
bool fontStep(AppState& state, double size) {
    CanvasFont& font = state.shell.canvasFont;
    font.size = roundHalfEven(size, 2);
    setSettingNumber(state, Setting::tableFontSize, font.size);
    return true;
}

}  // namespace

// These five pass the state's symbol table to the overload of the same name that takes the
// symbols; the argument type picks that overload, so they do not call themselves.
void fillOldBraunBlanquetScale(AppState& state) { fillOldBraunBlanquetScale(state.displaySymbols); }
void fillOldAndNewBraunBlanquetScale(AppState& state) { fillOldAndNewBraunBlanquetScale(state.displaySymbols); }
void fillAdvancedBraunBlanquetScale(AppState& state) { fillAdvancedBraunBlanquetScale(state.displaySymbols); }
void fillPresenceAbsenceScale(AppState& state) { fillPresenceAbsenceScale(state.displaySymbols); }
void fillOrdinalScale(AppState& state) { fillOrdinalScale(state.displaySymbols); }

void userDefinedScaleAtStart(AppState& state, std::string_view symbols) {
    userDefinedScaleAtStart(state.displaySymbols, symbols);
}

void followHeaderWorkFiles(AppState& state) {
    if (!state.menus.extendedHeadChecked) return;
    ViewState& view = state.view;
    // The relevé list scrolls with the relevé bar, whose range a new table changes.
    view.secondVerticalScroll.Max = view.releveScroll.Max;
    view.secondVerticalScroll.setValue(view.releveScroll.value());

    const std::string structurePath = headerStructureWorkFile(state);
    const std::string dataPath = headerDataWorkFile(state);
    const FileStamp structureSource = fileStamp(structurePath);
    const FileStamp dataSource = fileStamp(dataPath);
    ExtendedHeadData& head = view.extendedHead;
    // Equal stamps on both files end the work here, so an ordinary redraw does not read the files
    // again.
    if (head.structureSource == structureSource && head.dataSource == dataSource) return;
    // The commands that wrote the files have told of a bad structure file:
    // here it only shows no fields.
    HeaderFieldTable layout;
    if (const auto structure = readWholeFile(structurePath)) {
        auto read = readHeaderStructure(*structure);
        if (read.ok()) layout = std::move(*read.staged);
    }
    std::optional<std::string> data = readWholeFile(dataPath);
    // The record length comes from the data itself, and the layout stays local:
    // state.headerFieldTable is not changed here. Without a data file the length is 0.
    layout.recordLength = data ? headerRecordLength(*data) : 0;
    // The head is replaced as a whole, so the font name is carried across; toggleExtendedHead
    // needs it to restore the canvas font when the head is switched off.
    std::string savedFontName = std::move(head.savedFontName);
    head = extendedHeadOf(layout, std::move(data));
    head.savedFontName = std::move(savedFontName);
    head.structureSource = structureSource;
    head.dataSource = dataSource;
    setFieldTextScrollRange(view.secondHorizontalScroll, head.recordLength);
    view.secondHorizontalScroll.setValue(view.secondHorizontalScroll.value());
}

SynopticPaintOptions settleViewForRedraw(AppState& state) {
    // The end separator is cleared first because the synoptic steps below number the groups by the
    // separators.
    normaliseLastSeparator(state.table);
    followHeaderWorkFiles(state);
    settleMatchingView(state);
    if (state.view.synopticTableType > 0) {
        settleSynopticView(state);
        // A synoptic table scrolls over its groups as they are now.
        setReleveScrollRange(state);
    }
    return synopticPaintOptions(state);
}

// Takes over the painted picture, settles the pointer for the present mode and raises redrawCount
// by one.
void installPicture(AppState& state, DisplayList picture) {
    state.view.display = std::move(picture);
    state.view.pointer = pointerAfterPaint(state);
    ++state.view.redrawCount;
}

void normaliseLastSeparator(Table& table) {
    const std::int32_t last = table.releveCount;
    // No relevé follows the last one, so a separator there would divide nothing. The size test
    // covers a level list shorter than the relevé count.
    if (last >= 0 && ix(last) < table.releveSeparatorLevels.size()) table.releveSeparatorLevels[ix(last)] = 0;
}

void numberReleveGroups(Table& table, bool hierarchy, int levelIndex) {
    // The list index counts from 0 and the levels from 1: index 2 cuts at level 3.
    numberReleveGroups(table, GroupCut{hierarchy, levelIndex + 1});
}

void setReleveScrollRange(AppState& state) {
    Table& t = state.table;
    ScrollBarModel& bar = state.view.releveScroll;
    if (state.view.synopticTableType == 0) {
        // The bar moves two relevés a step, so its range is about half the count, with halves
        // rounded to even: 41 relevés give 19.5 and so 20, 43 give 20.5 and also 20. The range
        // does not fall below Min.
        bar.Max = std::max(bar.Min, nearest(t.releveCount / 2.0 - 1.0));
        return;
    }
    // The range follows the groups as they are now, not as last numbered.
    numberReleveGroups(t, state.selectors.separatorHierarchy, state.selectors.separatorLevelIndex);
    // The last relevé's group number serves as the number of groups; without relevés it is 0.
    const std::int32_t groups = t.releveCount >= 1 ? t.releveGroupNumbers[ix(t.releveCount)] : 0;
    // Five groups give 3 * 5 - 2 = 13 for types below 10, and 4.5 * 5 - 2 = 20.5, cut to 20, for
    // the others. Small tables still get 6: two groups of the first kind would give only 4.
    const int n = state.view.synopticTableType < 10 ? 3 * groups - 2 : static_cast<int>(std::floor(4.5 * groups - 2));
    bar.Max = std::max(n, 6);
}

void fitSpeciesScrollRange(AppState& state) {
    ScrollBarModel& bar = state.view.speciesScroll;
    const std::int32_t v = bar.value();
    // The bar goes to 1 before Max changes, so the old value does not stand above a smaller range.
    // Afterwards it returns to the old value or the new end: from row 80 with 50 species shown it
    // lands on 50.
    bar.setValue(1);
    bar.Max = std::max(1, state.table.shownSpeciesCount);
    bar.setValue(bar.Max > v ? v : bar.Max);
}

void writeLayerTextOfRow(AppState& state, std::int32_t row, std::int32_t layer) {
    static constexpr std::array<const char*, 10> names{"None",         "Tree  (high)", "Tree  (middle)", "Tree  (low)",
                                                       "Shrub (high)", "Shrub (low)",  "Herb",           "Juvenile",
                                                       "Seedling",     "Moss/lichen"};
    Table& t = state.table;
    if (row < 1 || ix(row) >= t.speciesDataTexts.size()) return;
    // Layer 6 becomes "6" in mode 1, "6 - Herb" in mode 2 and "Herb" in mode 3. Other modes, and
    // layers outside 0..9 in modes 2 and 3, leave the row's text as it was.
    const int mode = state.view.layerViewMode;
    if (mode == 1) {
        t.speciesDataTexts[ix(row)] = std::to_string(layer);
    } else if ((mode == 2 || mode == 3) && layer >= 0 && layer <= 9) {
        const std::string name = names[ix(layer)];
        t.speciesDataTexts[ix(row)] = mode == 2 ? std::to_string(layer) + " - " + name : name;
    }
}

void makeFirstSpeciesRowCurrent(AppState& state) {
    state.view.currentSpeciesRow = 1;
    // Records count from 1, so a size of 1 or less means no species and an empty name. At most 25
    // characters of the name go into the caption.
    const std::string name = state.table.speciesRecords.size() > 1 ? state.table.speciesRecords[1].name : "";
    setMenuCaption(state, "zavidruh", "&of Species " + trim(name.substr(0, 25)) + " for Relev\xE9s");
}

void toggleSpeciesStatistics(AppState& state) {
    ViewState& view = state.view;
    view.speciesStatisticsShown = !view.speciesStatisticsShown;
    // The species menu stays enabled because it holds the item that switches the statistics off
    // again. Leaving the statistics enables the whole range of menus.
    for (int m = MenuFile; m <= MenuSimulation; ++m)
        state.shell.topMenusEnabled[ix(m)] = !view.speciesStatisticsShown || m == MenuSpecies;
    view.toolbarEnabled = !view.speciesStatisticsShown;
}

void toggleSpeciesGroupTable(AppState& state, int mode) {
    // The backup is taken before either change, so switching off is covered as well as switching
    // on.
    takeUndoBackup(state);
    ViewState& view = state.view;
    const Table& t = state.table;
    if (view.speciesGroupTableMode == 0) {
        // The mode counts only when switching on and is held to 1..4; when a group table is
        // already shown, the call switches it off whatever mode is given.
        view.speciesGroupTableMode = std::clamp(mode, 1, 4);
        // Each separator among the shown rows opens one more block after the first: two separators
        // make three blocks and a range of 4 * 3 - 2 = 10.
        std::int32_t blocks = 1;
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
            if (t.speciesSeparatorLevels[ix(r)] >= 1) ++blocks;
        view.speciesScroll.Max = 4 * blocks - 2;
    } else {
        view.speciesGroupTableMode = 0;
        view.speciesScroll.Max = t.shownSpeciesCount;
    }
}

void checkExtendedHeadNumbers(const AppState& state, UserInterface& ui) {
    const ExtendedHeadData& head = state.view.extendedHead;
    // The check runs only when field 2 carries a relevé number and the record size is known;
    // otherwise there is nothing to compare.
    if (head.fieldCount < 2 || !namesReleveNumber(head.fieldNames[2]) || head.recordSize <= 0) return;
    const Table& t = state.table;
    const std::int32_t start = head.fieldStarts[2];
    // Field starts count from 1. A field 2 at 5 followed by a field 3 at 12 is 7 long; as the last
    // field, at 75 in a record of 80, it runs to the end and is 6 long.
    const std::int32_t length =
        head.fieldCount > 2 && head.fieldStarts[3] > 0 ? head.fieldStarts[3] - start : head.recordLength - start + 1;
    if (start < 1 || length < 1) return;
    for (std::int32_t i = 1; i <= t.releveCount; ++i) {
        const std::int32_t id = t.releveNumbers[ix(i)].id;
        if (id < 1) continue;
        // Records lie in order of relevé ID, not of table column. ID 3 with record size 82 and
        // field start 5 reads at 2 * 82 + 4 = 168; an offset past the data is skipped.
        const std::size_t offset = ix(id - 1) * ix(head.recordSize) + ix(start - 1);
        if (offset >= head.records.size()) continue;
        const double number = readLeadingNumber(std::string_view(head.records).substr(offset, ix(length)));
        // A number read as 0 is taken as not filled in and raises no message. The message names
        // the column i, not the ID, and No ends the check for the remaining relevés.
        if (number == 0 || number == static_cast<double>(t.releveNumbers[ix(i)].sourceNumber)) continue;
        const MsgResult answer = ui.messageBox("The relev\xE9 " + std::to_string(i) + " has incorrect head!!!\n" +
                                                   "Want you know about the next problem?",
                                               MsgButtons::YesNo, MsgIcon::Critical, "KAVRO");
        if (answer == MsgResult::No) return;
    }
}

namespace {

// The menus and items that stay out of reach while the extended head is on.
void enableForExtendedHead(AppState& state, bool on) {
    for (const int m : {MenuSpecies, MenuSorting, MenuSynoptic, MenuIndicators, MenuAnalysis, MenuSimulation})
        state.shell.topMenusEnabled[ix(m)] = !on;
    state.shell.menuItems["file(3)"].enabled = !on;
}

}  // namespace

void toggleExtendedHead(AppState& state, Platform& platform) {
    if (state.table.releveCount < 1) return;
    // The flag still holds the old state here, so its negation is the state being switched to.
    enableForExtendedHead(state, !state.menus.extendedHeadChecked);
    ViewState& view = state.view;
    CanvasFont& font = state.shell.canvasFont;
    if (state.menus.extendedHeadChecked) {
        state.menus.extendedHeadChecked = false;
        // The saved name has to be read before the next line empties the head that holds it.
        font.name = view.extendedHead.savedFontName;
        view.extendedHead = ExtendedHeadData{};
        view.speciesScroll.Visible = true;
        view.releveScroll.Visible = true;
        view.secondVerticalScroll.Visible = false;
        view.secondHorizontalScroll.Visible = false;
        return;
    }
    // The layout is loaded first because the scroll range and loadExtendedHead both read
    // state.headerFieldTable.
    loadHeaderLayout(state, platform.ui);
    setFieldTextScrollRange(view.secondHorizontalScroll, state.headerFieldTable.recordLength);
    view.secondHorizontalScroll.setValue(1);
    view.speciesScroll.Visible = false;
    view.releveScroll.Visible = false;
    // The second vertical bar stands in for the hidden relevé bar, so it takes over its range,
    // position and steps. The range comes before the value so that the position fits.
    view.secondVerticalScroll.Max = view.releveScroll.Max;
    view.secondVerticalScroll.setValue(view.releveScroll.value());
    view.secondVerticalScroll.LargeChange = view.releveScroll.LargeChange;
    view.secondVerticalScroll.SmallChange = view.releveScroll.SmallChange;
    view.secondVerticalScroll.Visible = true;
    view.secondHorizontalScroll.Visible = true;
    view.extendedHead = loadExtendedHead(state);
    // This has to follow loadExtendedHead, whose result replaces the whole head and would drop the
    // name.
    view.extendedHead.savedFontName = font.name;
    font.name = kTableFontName;
    state.menus.extendedHeadChecked = true;
    // The head is already on at this point, so a No in the check only stops the messages.
    checkExtendedHeadNumbers(state, platform.ui);
}

void applyCanvasMetrics(AppState& state, const CanvasMetrics& metrics) {
    ViewState& view = state.view;
    view.canvas = metrics;
    // Row height and character width are held to at least 1, which keeps the division below from
    // dividing by zero.
    const int rh = std::max(1, metrics.rowHeight);
    const int cw = std::max(1, metrics.charWidth);
    // A page is ten rows less than the canvas holds: 600 high with rows of 20 gives 30 - 10 = 20.
    view.speciesScroll.LargeChange = nearest(static_cast<double>(metrics.height) / rh - 10);
    view.nameMarkerX = cw * (state.shell.speciesNameWidth + 3);
    view.dataMarkerX = cw * (state.shell.speciesNameWidth + state.shell.speciesDataWidth + 4);
}

bool enlargeTableFont(AppState& state) {
    const double size = state.shell.canvasFont.size;
    // The limit tests the size before the step, so the result may pass 20: 19 grows to 22.35.
    // Dividing by 0.85 undoes shrinkTableFont's factor: 10 grows to 11.76 and shrinks back to 10.
    if (size >= 20) return false;
    return fontStep(state, size / 0.85);
}

bool shrinkTableFont(AppState& state) {
    const double size = state.shell.canvasFont.size * 0.85;
    // Here the new size is tested: 2.3 would become 1.955 and is refused, leaving font and setting
    // as they were.
    if (size < 2) return false;
    return fontStep(state, size);
}

bool chooseCoverScale(AppState& state, int entry) {
    // The user's own scale only has its entry stored here; its symbols are filled by
    // applyUserDefinedScale or userDefinedScaleAtStart.
    if (entry == kUserScaleEntry) {
        setSettingText(state, Setting::displayScale, std::to_string(entry));
        return true;
    }
    // An entry that fills no scale returns before the font or the setting is touched.
    if (!fillScaleOfEntry(state.displaySymbols, entry)) return false;
    state.shell.canvasFont.name = kTableFontName;
    setSettingText(state, Setting::displayScale, std::to_string(entry));
    return true;
}

UserScaleBoxes userScaleBoxes(const AppState& state) {
    UserScaleBoxes boxes;
    const std::string& definition = settingText(state, Setting::userDefinedScale);
    // A definition of any other length is not spread over the boxes, which are returned unfilled.
    if (definition.size() != kUserScaleLength) return boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = std::string(1, definition[i]);
    return boxes;
}

bool applyUserDefinedScale(AppState& state, const UserScaleBoxes& boxes, UserInterface& ui) {
    UserScaleBoxes trimmed;
    std::string definition;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        trimmed[i] = trim(boxes[i]);
        // The boxes are all tested before anything is stored, so a refusal leaves both the setting
        // and the symbols unchanged. Blanks around a character do not count: " a " passes as "a".
        if (trimmed[i].size() > 1) {
            ui.messageBox("Please use only one character for each cover value.", MsgButtons::Ok, MsgIcon::Information, "KAVRO");
            return false;
        }
        // An empty box draws a blank; storing the blank keeps the definition whole.
        definition += trimmed[i].empty() ? ' ' : trimmed[i][0];
    }
    setSettingText(state, Setting::userDefinedScale, definition);
    userDefinedScaleFromBoxes(state.displaySymbols, trimmed);
    return true;
}

namespace {

// A checked item of these menus.
MenuEntry checkedItem(std::string id, std::string parent, std::string caption, std::string shortcut, Command command,
                      StateQuery checked) {
    return checkable(
        menuItem(std::move(id), std::move(parent), std::move(caption), std::move(shortcut), std::move(command)),
        checked);
}

// A command that only changes the state and then shows it.
template <class F>
Command stateCommand(F f) {
    // The returned lambda holds its own copy of f, so the menu entry can run it long after this
    // call. The empty request asks nothing further of the window.
    return [f](AppState& s, Platform&) {
        f(s);
        return GuiRequest{};
    };
}

}  // namespace

void appendHeadMenu(std::vector<MenuEntry>& t) {
    const std::string head = "menu(" + std::to_string(MenuHead) + ")";
    t.push_back(checkedItem(
        "zobrhlav", head, "&Extended Head", "Ctrl+H",
        [](AppState& s, Platform& p) {
            toggleExtendedHead(s, p);
            return GuiRequest{};
        },
        [](const AppState& s) { return s.menus.extendedHeadChecked; }));
    t.push_back(menuSeparator(head));
    // Wraps a numbering function so that it runs through numberHeadWithBackup. The four items tick
    // by comparing the one headNumbering value, so no two of them are ticked together.
    auto numbering = [](void (*f)(AppState&)) {
        return stateCommand([f](AppState& s) { numberHeadWithBackup(s, f); });
    };
    t.push_back(checkedItem("relanum", head, "&Running Number", "Shift+F1", numbering(numberHeadByReleveId),
                            [](const AppState& s) { return s.view.headNumbering == HeadNumbering::Running; }));
    t.push_back(checkedItem("turbnum", head, "&Relev\xE9 (Turboveg) Number", "Shift+F2",
                            numbering(numberHeadBySourceNumber),
                            [](const AppState& s) { return s.view.headNumbering == HeadNumbering::SourceNumber; }));
    t.push_back(checkedItem("grounumb", head, "&Group Number", "Shift+F3", numbering(numberHeadByGroup),
                            [](const AppState& s) { return s.view.headNumbering == HeadNumbering::Group; }));
    t.push_back(checkedItem("sequnumb", head, "&Sequence Number", "Shift+F4", numbering(numberHeadBySequence),
                            [](const AppState& s) { return s.view.headNumbering == HeadNumbering::Sequence; }));
    appendStoreValuesMenu(t);
}

void appendSpeciesViewItems(std::vector<MenuEntry>& t) {
    const std::string species = "menu(" + std::to_string(MenuSpecies) + ")";
    // The tick reads the same flag that the command flips, so the item shows whether choosing it
    // will open or close the statistics.
    t.push_back(checkedItem("specanal", species, "Species Statistics", "", stateCommand(toggleSpeciesStatistics),
                            [](const AppState& s) { return s.view.speciesStatisticsShown; }));
}

}  // namespace kavro
