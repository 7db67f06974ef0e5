/*
 * Keeps the program's settings as numbered lines of text, where a setting is known by its line
 * number. Reading fills state.settings, with line k at index k, repairs lines that are missing or
 * out of range, and then passes the values on to selectors, font, table limits, colours and menu.
 * Writing goes the other way: it first copies the live state back into its lines and then writes
 * them all. The kSettings table gives each named line its type, range and default, and the setting
 * functions check against it. Because a read replaces all lines, changes have to be written before
 * the file is read again.
 */
#include "core/app/settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/app/app_state.h"
#include "core/util/files.h"
#include "core/app/shell/menu_commands.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"
#include "core/app/view/view_commands.h"
#include "core/view/cover_scales.h"
#include "core/view/painter.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

// Keys of lines 1..121 in Windows-1250 (index 0 unused).
constexpr std::array<const char*, kLabelledSettingsLines + 1> kKeys = {
    "",
    "Path1::",
    "Path2::",
    "Path3::",
    "Path4::",
    "Curreng directory::",
    "Species colour::",
    "Relev\xE9 colour::",
    "Species2 colour::",
    "Empty::",
    "Export RTF codes::",
    "Fidelity type::",
    "Cocktail analysis type::",
    "Fidelity test N::",
    "Fidelity test Np::",
    "Fidelity test n::",
    "Fidelity test np::",
    "Last imported file::",
    "Check list file::",
    "Check list encoding::",
    "Fidelity limit::",
    "Frequency limit::",
    "Cover limit::",
    "Frequency cover limit::",
    "Include diagnostic species::",
    "Show references::",
    "KAVRO TYPE::",
    "Display font::",
    "No length::",
    "Shortcut lenght::",
    "Name length::",
    "BRAV::",
    "User time::",
    "Font name::",
    "Font size::",
    "Bold style::",
    "Separator hierarchy::",
    "Separator hierarchy value::",
    "Last update::",
    "Frequency2 limit::",
    "Esy file::",
    "Fidelity2 limit::",
    "Cover2 limit::",
    "Find function type::",
    "Species data1::",
    "Species data2::",
    "Species data3::",
    "Species data4::",
    "Species data5::",
    "Species data6::",
    "Species data7::",
    "Species data8::",
    "Relev\xE9 dimension::",
    "Species dimension::",
    "Standard releve group size::",
    "Phi tested by Fisher::",
    "Phi recalculated?::",
    "Frequency threshold color1::",
    "Frequency threshold color2::",
    "Fidelity threshold color1::",
    "Fidelity threshold color2::",
    "Fidelity display type in combined synoptic table::",
    "Fidelity threshold (Yes/No)::",
    "Frequency threshold (Yes/No)::",
    "Export species in original colours (Yes/No)::",
    "Highlight values in synoptic table (Yes/No)::",
    "Bold style of important values in synoptic table (Yes/No)::",
    "PC-ORD path::",
    "MULVA path::",
    "TWINSPAN path::",
    "Check list file format::",
    "Check list fields::",
    "Import CC! file in percentage/ordinal values::",
    "DMAP path::",
    "Decimal separator test::",
    "User defined scale::",
    "Adjusted Phi for (n-1) groups::",
    "Signifikance FET u synoptick\xFD" "ch tabulek::",
    "Fidelity with cover::",
    "Cover threshold color1::",
    "cover threshold color2::",
    "Cover threshold (Yes/No)::",
    "Cover limit higher::",
    "N defined as all data set/next higher heir. level::",
    "Use the size parameter for target group?::",
    "Cover for a new species::",
    "R path::",
    "Export of native names on the right site of the table::",
    "SYN-TAX path::",
    "Cover transformation::",
    "Last PCORD Matrix2 File::",
    "Last PCORD Transformation::",
    "Last PCORD Clustering Method::",
    "Last PCORD data transformation::",
    "Last PCORD power transformation::",
    "Last PCORD cut levels::",
    "Position of form75_left::",
    "Position of form75_top::",
    "Position of form76_left::",
    "Position of form76_top::",
    "Position of form8_left::",
    "Position of form8_top::",
    "Position of form64_left::",
    "Position of form64_top::",
    "Position of form35_left::",
    "Position of form35_top::",
    "Position of form36_left::",
    "Position of form36_top::",
    "Position of form80_left::",
    "Position of form80_top::",
    "Position of form81_left::",
    "Position of form81_top::",
    "No. of pseudospecies (TWINSPAN)::",
    "Pseudospecies cut levels (TWINSPAN)::",
    "Minimum group size::",
    "Maximum level of divisions::",
    "Number of clusters (TWINSPAN)::",
    "Soerensen dissimilarity (mean, max)::",
    "Position of form82_left::",
    "Position of form82_top::",
    "Position of form20b_left::",
    "Position of form20b_top::",
};

// The range is left at 0 to 0 because it is not looked at for a text line.
constexpr SettingSpec text(Setting id, std::string_view name, std::string_view value = "") {
    return {id, name, SettingType::Text, value, 0, 0, false};
}
// Both bounds belong to the range.
constexpr SettingSpec number(Setting id, std::string_view name, std::string_view value, double low, double high) {
    return {id, name, SettingType::Number, value, low, high, false};
}
// Neither bound belongs to the range: with 0 and 1000, a font size of 0 is refused and 0.5 is
// taken.
constexpr SettingSpec openNumber(Setting id, std::string_view name, std::string_view value, double low, double high) {
    return {id, name, SettingType::Number, value, low, high, true};
}
// The value is rounded before it meets the bounds, so with 0 to 7 a stored 7.4 counts as 7, while
// 7.5 rounds to 8 and is refused.
constexpr SettingSpec whole(Setting id, std::string_view name, std::string_view value, double low, double high) {
    return {id, name, SettingType::Whole, value, low, high, false};
}

// Every named line: index k - 1 holds line k.
constexpr std::array<SettingSpec, kNamedSettingsLines> kSettings = {{
    text(Setting::recentFile1, "recentFile1"),
    text(Setting::recentFile2, "recentFile2"),
    text(Setting::recentFile3, "recentFile3"),
    text(Setting::recentFile4, "recentFile4"),
    text(Setting::currentDirectory, "currentDirectory"),
    whole(Setting::speciesColourIndex, "speciesColourIndex", "0", 0, 7),
    whole(Setting::releveColourIndex, "releveColourIndex", "0", 0, 7),
    whole(Setting::mergeColourIndex, "mergeColourIndex", "0", 0, 7),
    text(Setting::unused9, "unused9"),
    text(Setting::exportRtfCodes, "exportRtfCodes"),
    whole(Setting::fidelityType, "fidelityType", "2", 1, 16),
    text(Setting::cocktailAnalysisType, "cocktailAnalysisType"),
    number(Setting::fidelityTestN, "fidelityTestN", "", 0, 1e15),
    number(Setting::fidelityTestNp, "fidelityTestNp", "", 0, 1e15),
    number(Setting::fidelityTestSmallN, "fidelityTestSmallN", "", 0, 1e15),
    number(Setting::fidelityTestSmallNp, "fidelityTestSmallNp", "", 0, 1e15),
    text(Setting::lastImportedFile, "lastImportedFile"),
    text(Setting::checkListFile, "checkListFile"),
    text(Setting::checkListEncoding, "checkListEncoding"),
    number(Setting::fidelityLimit, "fidelityLimit", "100", -1e15, 1e15),
    number(Setting::frequencyLimit, "frequencyLimit", "100", -1e15, 1e15),
    number(Setting::coverLimit, "coverLimit", "100", -1e15, 1e15),
    number(Setting::frequencyCoverLimit, "frequencyCoverLimit", "", -1e15, 1e15),
    text(Setting::includeDiagnosticSpecies, "includeDiagnosticSpecies"),
    text(Setting::showReferences, "showReferences"),
    text(Setting::kavroType, "kavroType"),
    whole(Setting::displayScale, "displayScale", "0", 0, 6),
    whole(Setting::numberLength, "numberLength", "5", 1, 1000),
    whole(Setting::shortcutLength, "shortcutLength", "7", 1, 1000),
    whole(Setting::nameLength, "nameLength", "38", 1, 1000),
    text(Setting::percentageDisplayTable, "percentageDisplayTable"),
    number(Setting::userTime, "userTime", "0", 0, 1000000000000.0),
    text(Setting::tableFontName, "tableFontName"),
    openNumber(Setting::tableFontSize, "tableFontSize", "", 0, 1000),
    text(Setting::tableFontBold, "tableFontBold"),
    whole(Setting::separatorHierarchyOn, "separatorHierarchyOn", "0", 0, 1),
    whole(Setting::separatorHierarchyLevel, "separatorHierarchyLevel", "5", 0, 5),
    text(Setting::lastUpdate, "lastUpdate"),
    number(Setting::frequency2Limit, "frequency2Limit", "100", -1e15, 1e15),
    text(Setting::esyFile, "esyFile"),
    number(Setting::fidelity2Limit, "fidelity2Limit", "100", -1e15, 1e15),
    number(Setting::cover2Limit, "cover2Limit", "", -1e15, 1e15),
    whole(Setting::findFunctionType, "findFunctionType", "0", 0, 1),
    text(Setting::speciesInfoData1, "speciesInfoData1"),
    text(Setting::speciesInfoData2, "speciesInfoData2"),
    text(Setting::speciesInfoData3, "speciesInfoData3"),
    text(Setting::speciesInfoData4, "speciesInfoData4"),
    text(Setting::speciesInfoData5, "speciesInfoData5"),
    text(Setting::speciesInfoData6, "speciesInfoData6"),
    text(Setting::speciesInfoData7, "speciesInfoData7"),
    text(Setting::speciesInfoData8, "speciesInfoData8"),
    whole(Setting::releveDimension, "releveDimension", "30000", 30000, 1000000),
    whole(Setting::speciesDimension, "speciesDimension", "5000", 5000, 15000),
    openNumber(Setting::standardGroupSize, "standardGroupSize", "50", 0, 100),
    text(Setting::phiTestedByFisher, "phiTestedByFisher", "No"),
    whole(Setting::standardisation, "standardisation", "2", 0, 2),
    whole(Setting::frequencyThresholdColour1, "frequencyThresholdColour1", "12910532", 0, 16777215),
    whole(Setting::frequencyThresholdColour2, "frequencyThresholdColour2", "8454016", 0, 16777215),
    whole(Setting::fidelityThresholdColour1, "fidelityThresholdColour1", "12910532", 0, 16777215),
    whole(Setting::fidelityThresholdColour2, "fidelityThresholdColour2", "8454016", 0, 16777215),
    text(Setting::combinedFidelityDisplay, "combinedFidelityDisplay"),
    text(Setting::fidelityThresholdOn, "fidelityThresholdOn"),
    text(Setting::frequencyThresholdOn, "frequencyThresholdOn"),
    text(Setting::exportOriginalColours, "exportOriginalColours"),
    text(Setting::highlightSynopticValues, "highlightSynopticValues"),
    text(Setting::boldSynopticValues, "boldSynopticValues"),
    text(Setting::pcOrdPath, "pcOrdPath"),
    text(Setting::mulvaPath, "mulvaPath"),
    text(Setting::twinspanPath, "twinspanPath"),
    text(Setting::checkListFormat, "checkListFormat"),
    text(Setting::checkListFields, "checkListFields"),
    text(Setting::importCcPercentages, "importCcPercentages"),
    text(Setting::dmapPath, "dmapPath"),
    whole(Setting::decimalSeparatorTested, "decimalSeparatorTested", "0", 0, 2),
    text(Setting::userDefinedScale, "userDefinedScale"),
    whole(Setting::adjustedPhiLastGroup, "adjustedPhiLastGroup", "0", 0, 1),
    number(Setting::fetSignificanceLevel, "fetSignificanceLevel", "3", 1, 1e15),
    number(Setting::fidelityWithCover, "fidelityWithCover", "0", -1e15, 1e15),
    whole(Setting::coverThresholdColour1, "coverThresholdColour1", "16777215", 0, 16777215),
    whole(Setting::coverThresholdColour2, "coverThresholdColour2", "16777215", 0, 16777215),
    text(Setting::coverThresholdOn, "coverThresholdOn"),
    number(Setting::coverLimitHigher, "coverLimitHigher", "100", -1e15, 1e15),
    whole(Setting::nWithinHigherLevel, "nWithinHigherLevel", "0", 0, 1),
    whole(Setting::sizeForTargetGroup, "sizeForTargetGroup", "0", 0, 1),
    number(Setting::coverForNewSpecies, "coverForNewSpecies", "", 0, 100),
    text(Setting::rPath, "rPath"),
    text(Setting::nativeNamesOnRight, "nativeNamesOnRight"),
    text(Setting::syntaxPath, "syntaxPath"),
    whole(Setting::coverTransformation, "coverTransformation", "0", 0, 2),
    text(Setting::pcOrdMatrixFile, "pcOrdMatrixFile"),
    text(Setting::pcOrdTransformation, "pcOrdTransformation"),
    text(Setting::pcOrdClusteringMethod, "pcOrdClusteringMethod"),
    text(Setting::pcOrdDataTransformation, "pcOrdDataTransformation"),
    text(Setting::pcOrdPowerTransformation, "pcOrdPowerTransformation"),
    text(Setting::pcOrdCutLevels, "pcOrdCutLevels"),
    whole(Setting::addSpeciesDialogLeft, "form75Left", "", -10000000, 10000000),
    whole(Setting::addSpeciesDialogTop, "form75Top", "", -10000000, 10000000),
    whole(Setting::gradientAnalysisDialogLeft, "form76Left", "", -10000000, 10000000),
    whole(Setting::gradientAnalysisDialogTop, "form76Top", "", -10000000, 10000000),
    whole(Setting::releveSelectionDialogLeft, "form8Left", "", -10000000, 10000000),
    whole(Setting::releveSelectionDialogTop, "form8Top", "", -10000000, 10000000),
    whole(Setting::pcOrdClusterDialogLeft, "form64Left", "", -10000000, 10000000),
    whole(Setting::pcOrdClusterDialogTop, "form64Top", "", -10000000, 10000000),
    whole(Setting::constancyAveragesDialogLeft, "form35Left", "", -10000000, 10000000),
    whole(Setting::constancyAveragesDialogTop, "form35Top", "", -10000000, 10000000),
    whole(Setting::clusterPartitionViewerLeft, "form36Left", "", -10000000, 10000000),
    whole(Setting::clusterPartitionViewerTop, "form36Top", "", -10000000, 10000000),
    whole(Setting::clusterOptimisationDialogLeft, "form80Left", "", -10000000, 10000000),
    whole(Setting::clusterOptimisationDialogTop, "form80Top", "", -10000000, 10000000),
    whole(Setting::modifiedTwinspanDialogLeft, "form81Left", "", -10000000, 10000000),
    whole(Setting::modifiedTwinspanDialogTop, "form81Top", "", -10000000, 10000000),
    text(Setting::twinspanPseudospecies, "twinspanPseudospecies"),
    text(Setting::twinspanCutLevels, "twinspanCutLevels"),
    text(Setting::minimumGroupSize, "minimumGroupSize"),
    text(Setting::maximumDivisionLevel, "maximumDivisionLevel"),
    text(Setting::twinspanClusters, "twinspanClusters"),
    text(Setting::soerensenDissimilarity, "soerensenDissimilarity"),
    whole(Setting::delmoraResultsViewerLeft, "form82Left", "", -10000000, 10000000),
    whole(Setting::delmoraResultsViewerTop, "form82Top", "", -10000000, 10000000),
    whole(Setting::headerFieldSortDialogLeft, "form20bLeft", "", -10000000, 10000000),
    whole(Setting::headerFieldSortDialogTop, "form20bTop", "", -10000000, 10000000),
    text(Setting::mainWebPage, "mainWebPage"),
    text(Setting::helpContentsPage, "helpContentsPage"),
    text(Setting::mouseHelpPage, "mouseHelpPage"),
    text(Setting::fidelityInfoPage, "fidelityInfoPage"),
    text(Setting::turbovegPage, "turbovegPage"),
    text(Setting::dmapPage, "dmapPage"),
    text(Setting::pcOrdPage, "pcOrdPage"),
    text(Setting::mulvaPage, "mulvaPage"),
    text(Setting::downloadPage, "downloadPage"),
    text(Setting::speciesDataNamePosition, "speciesDataNamePosition"),
    text(Setting::expertAuthoringPassword, "expertAuthoringPassword", "qtw71"),
    text(Setting::correctionExportPath, "correctionExportPath", "c:\\temp\\tmp.txt"),
    whole(Setting::maxHeaderRecordBytes, "maxHeaderRecordBytes", "65536", 1, 2147483645),
    whole(Setting::undoSnapshotLimitMB, "undoSnapshotLimitMB", "256", 0, 1000000),
    whole(Setting::outsideProgramTimeout, "outsideProgramTimeout", "120", 1, 86400),
}};

// settingSpec finds a row by its ID less one. A row out of place would quietly give a setting the
// range and default of another, so the order is checked while compiling.
constexpr bool tableInLineOrder() {
    for (std::size_t k = 0; k < kSettings.size(); ++k)
        if (static_cast<std::size_t>(kSettings[k].id) != k + 1) return false;
    return true;
}
static_assert(tableInLineOrder(), "the settings table lists the lines in order");
// A named line beyond the last line of the file would never be read or written.
static_assert(kNamedSettingsLines <= kSettingsLines);

// Three bytes packed into one number: 196 + 65280 + 12845056 = 12910532. The same values stand as
// text in the defaults of the settings table, so a change must be made in both places.
constexpr std::int32_t kFrequencyColourLow = 196 + 256 * 255 + 65536 * 196;   // 12910532
constexpr std::int32_t kFrequencyColourHigh = 128 + 256 * 255 + 65536 * 128;  // 8454016
constexpr std::int32_t kWhiteColour = 16777215;

// Functions that return a reference need a lasting string to refer to when a line does not exist.
const std::string kNoLine;

std::string numberText(double value) { return generalNumber(value); }

// The value of a Setting is its line number, and so also its index in state.settings.
std::size_t indexOf(Setting id) { return static_cast<std::size_t>(id); }

// The line itself, for the module's own reading and repairs; the state
// always holds all lines once the file has been read.
std::string& at(AppState& state, Setting id) {
    auto& s = state.settings;
    // Makes the reference valid even before a file has been read. Growing the vector moves its
    // strings, so references taken earlier survive only if it already had its full size.
    if (s.size() < static_cast<std::size_t>(kSettingsLines) + 1) s.resize(static_cast<std::size_t>(kSettingsLines) + 1);
    return s[indexOf(id)];
}

// Reads the number in a line without checking its range; it shares its name with the table builder
// above but takes a state.
double number(const AppState& state, Setting id) { return settingNumber(settingText(state, id)); }

bool inRange(const SettingSpec& spec, double v) {
    if (spec.openRange) return v > spec.low && v < spec.high;
    return v >= spec.low && v <= spec.high;
}

// Ends as 0 when the default itself does not fit the range.
std::int32_t defaultWhole(const SettingSpec& spec) {
    return wholeInRange(settingNumber(spec.defaultValue), spec.low, spec.high).value_or(0);
}

// Sorts after three blanks, byte by byte.
bool sortsAfterThreeBlanks(std::string_view value) { return std::string_view("   ") < value; }

// Lines after the labelled ones are written without a key: read whole, so a
// value holding "::" reads back as written.
std::string valueOfLine(const std::string& line, int lineNumber) {
    if (lineNumber > kLabelledSettingsLines) return line;
    // Only the first "::" separates key and value: "Path1::a::b" gives "a::b". A line without one
    // is taken whole as the value.
    const auto pos = line.find("::");
    if (pos == std::string::npos) return line;
    return line.substr(pos + 2, kMaxSettingValueLength);
}

std::string percentageTable() {
    std::string table;
    // Each entry is six characters wide, so the entry for p starts at 6 * p and the 101 entries
    // make 606 characters. That is well above the length below which readSettingsFile builds the
    // table anew.
    for (int p = 0; p <= 100; ++p) table += rightAlign(std::to_string(p), 6);
    return table;
}

// Accepts the words in either case and numbers, where anything but 0 means true. Other text gives
// no answer, which the caller must tell apart from false.
std::optional<bool> truthValue(const std::string& text) {
    const std::string t = toUpperAscii(trim(text));
    if (t == "TRUE") return true;
    if (t == "FALSE") return false;
    if (auto n = parseNumber(t)) return *n != 0.0;
    return std::nullopt;
}

void applyCanvasFont(AppState& state) {
    auto& font = state.shell.canvasFont;
    const std::string& name = settingText(state, Setting::tableFontName);
    const std::string& size = settingText(state, Setting::tableFontSize);
    const std::string& bold = settingText(state, Setting::tableFontBold);
    // A blank line leaves that part of the font as it is.
    if (sortsAfterThreeBlanks(name)) font.name = name;
    if (sortsAfterThreeBlanks(size)) {
        const auto points = parseNumber(size);
        // A size that is no number, or not between the bounds, leaves the size alone and puts
        // Courier New in place of the name just taken. A bold value that cannot be read does the
        // same.
        if (points && inRange(settingSpec(Setting::tableFontSize), *points))
            font.size = *points;
        else
            font.name = "Courier New";
    }
    if (sortsAfterThreeBlanks(bold)) {
        if (const auto on = truthValue(bold))
            font.bold = *on;
        else
            font.name = "Courier New";
    }
}

void applySeparatorSelectors(AppState& state) {
    const std::string& hierarchy = settingText(state, Setting::separatorHierarchyOn);
    if (settingIsNumber(hierarchy)) {
        const double v = settingNumber(hierarchy);
        // -0.5 and 1.5 round to 0 and 2: only what rounds to 1 switches it on.
        state.selectors.separatorHierarchy = (v > -1.0 && v < 2.0) ? roundHalfEven(v) != 0.0 : true;
    } else if (const auto v = settingInRange(state, Setting::separatorHierarchyOn)) {
        // Reached only by text that does not parse as a number; the range check still looks at the
        // number it may begin with.
        state.selectors.separatorHierarchy = roundHalfEven(*v) == 1.0;
    }
    // A line that is no number selects the first level.
    int index = 0;
    if (settingIsNumber(settingText(state, Setting::separatorHierarchyLevel))) {
        // Values up to 6.5 (exclusive) round into the list, 6 is left unselected.
        const double v = number(state, Setting::separatorHierarchyLevel);
        // The bounds are tested before the cast, so a huge stored value cannot overflow the int.
        if (v > -1.0 && v < 7.0) index = static_cast<int>(roundHalfEven(v));
    }
    // The level selector lists levels 1..6 only.
    if (index >= 0 && index <= 5) selectSeparatorLevel(state, index);
}

void applyColourSelectors(AppState& state) {
    // An index outside the range leaves the selector as it was and its handler uncalled. Otherwise
    // the handler runs after the selector is set, as it takes the state and not the new index.
    auto pick = [&](Setting id, int& selector, void (*changed)(AppState&)) {
        const auto index = settingInRange(state, id);
        if (!index) return;
        selector = static_cast<int>(roundHalfEven(*index));
        changed(state);
    };
    pick(Setting::speciesColourIndex, state.selectors.speciesColourIndex, speciesColourChanged);
    pick(Setting::releveColourIndex, state.selectors.releveColourIndex, releveColourChanged);
    pick(Setting::mergeColourIndex, state.selectors.mergeColourIndex, mergeColourChanged);
}

void applyWorkingFolder(AppState& state) {
    const std::string& folder = settingText(state, Setting::currentDirectory);
    // A path of three characters or fewer, such as "C:\", is not taken up.
    if (folder.size() <= 3) return;
    std::error_code ec;
    // The form with an error code does not throw, so a folder that is gone or cannot be reached
    // simply leaves the working folder as it was.
    if (fs::is_directory(folder, ec)) state.workingFolder = folder;
}

void applyLimits(AppState& state) {
    // Text that is no number and a number outside the range both end as the default: a relevé
    // limit of 1e10 gives 30000.
    auto limit = [&](Setting id) {
        if (!settingIsNumber(settingText(state, id))) return defaultWhole(settingSpec(id));
        return settingWhole(state, id);
    };
    const std::int32_t releves = limit(Setting::releveDimension);
    const std::int32_t species = limit(Setting::speciesDimension);
    Table& table = state.table;
    // Unchanged limits return here, so that the arrays are not built again at each reading of the
    // file.
    if (releves == table.maxReleves && species == table.maxSpecies) return;
    // Arrays sized to other limits would no longer fit a loaded table; new
    // limits take effect only while no table is loaded.
    if (!table.empty()) return;
    table.maxReleves = releves;
    table.maxSpecies = species;
    // Must follow both assignments, since the arrays are sized by the limits.
    table.recreateArrays();
}

// Compares the value exactly. The values 4 to 6 lie within the setting's range but fill no scale
// here, and neither does a fraction such as 1.5.
void applyDisplayScale(AppState& state) {
    const double v = number(state, Setting::displayScale);
    if (v == 0.0) fillOldBraunBlanquetScale(state);
    else if (v == 1.0) fillOldAndNewBraunBlanquetScale(state);
    else if (v == 2.0) fillAdvancedBraunBlanquetScale(state);
    else if (v == 3.0) fillOrdinalScale(state);
}

// A line that holds no number at all: absent from an older file, or never
// set. Only such a line takes its default; a stored 0 (black, or a limit of
// 0) is a value like any other.
bool missing(const AppState& state, Setting id) {
    const std::string& v = settingText(state, id);
    // settingIsNumber counts a blank line as a number, so blank has to be tested on its own.
    return trim(v).empty() || !settingIsNumber(v);
}

void applyThresholdsAndColours(AppState& state) {
    auto n = [&](Setting id) { return number(state, id); };
    auto absent = [&](Setting id) { return missing(state, id); };
    auto copy = [&](Setting to, Setting from) { at(state, to) = settingText(state, from); };
    // Replaces a colour that is missing or outside 0 to 16777215 and leaves a stored 0 alone.
    auto colour = [&](Setting id, std::int32_t value) {
        if (absent(id) || !settingInRange(state, id)) at(state, id) = numberText(value);
    };
    // Keeps the first limit from lying above the second by raising the second: 60 and 40 become 60
    // and 60. The fidelity pair is treated alike.
    if (n(Setting::frequencyLimit) > n(Setting::frequency2Limit)) copy(Setting::frequency2Limit, Setting::frequencyLimit);
    if (n(Setting::fidelityLimit) > n(Setting::fidelity2Limit)) copy(Setting::fidelity2Limit, Setting::fidelityLimit);
    // Tested after the raising, so a second limit that has just been copied counts as present. If
    // it is still missing, both limits go to 100 together and stay in order.
    if (absent(Setting::frequency2Limit)) at(state, Setting::frequencyLimit) = at(state, Setting::frequency2Limit) = "100";
    if (absent(Setting::fidelity2Limit)) at(state, Setting::fidelityLimit) = at(state, Setting::fidelity2Limit) = "100";
    applyLimits(state);
    if (settingIsBlank(settingText(state, Setting::standardGroupSize))) at(state, Setting::standardGroupSize) = "50";
    // Compares by byte order: an empty line or a single blank sorts before two blanks and becomes
    // "No".
    if (settingText(state, Setting::phiTestedByFisher) < std::string("  ")) at(state, Setting::phiTestedByFisher) = "No";
    // A standardisation code outside the three modes (1e10 among them) is
    // never cast: it reads as the default C.
    const auto mode = settingInRange(state, Setting::standardisation);
    if (sortsAfterThreeBlanks(settingText(state, Setting::standardisation)) && mode) {
        state.standardisationMode = static_cast<int>(roundHalfEven(*mode));
    } else {
        // The line and the mode are set together, so the next writing stores the mode in use.
        at(state, Setting::standardisation) = "2";
        state.standardisationMode = 2;
    }
    colour(Setting::frequencyThresholdColour1, kFrequencyColourLow);
    colour(Setting::frequencyThresholdColour2, kFrequencyColourHigh);
    colour(Setting::fidelityThresholdColour1, kFrequencyColourLow);
    colour(Setting::fidelityThresholdColour2, kFrequencyColourHigh);
    // Without a cover limit the whole cover group starts afresh, both limits and both colours,
    // because colours kept from before would belong to no limit.
    if (absent(Setting::coverLimit)) {
        at(state, Setting::coverLimit) = "100";
        at(state, Setting::coverLimitHigher) = "100";
        at(state, Setting::coverThresholdColour1) = at(state, Setting::coverThresholdColour2) = numberText(kWhiteColour);
    }
    // When just the higher limit is missing, only it and the second colour are reset; the lower
    // limit and its colour stay.
    if (absent(Setting::coverLimitHigher)) {
        at(state, Setting::coverThresholdColour2) = numberText(kWhiteColour);
        at(state, Setting::coverLimitHigher) = "100";
    }
    // The menu entry can be used only while the N setting is 0, so it is set anew at each reading.
    state.shell.menuItems["simil"].enabled = n(Setting::nWithinHigherLevel) == 0.0;
    // Comes after the resets above and so touches only a colour that is still missing or out of
    // range.
    colour(Setting::coverThresholdColour1, kWhiteColour);
    colour(Setting::coverThresholdColour2, kWhiteColour);
}

// Older files kept the species-data import's name position in line 44, the
// table's bold flag (0 or 1): a larger value there belongs to the import.
void moveSpeciesDataPosition(AppState& state) {
    // A position that is already there is never overwritten, so the move is made once and not
    // repeated at later readings.
    if (!missing(state, Setting::speciesDataNamePosition)) return;
    if (number(state, Setting::speciesInfoData1) < 2.0) return;
    at(state, Setting::speciesDataNamePosition) = settingText(state, Setting::speciesInfoData1);
    at(state, Setting::speciesInfoData1) = "0";
}

void tellWriteFailure(AppState& state, Platform& platform, const std::string& path, const std::string& reason) {
    // The first failure is told and later ones stay silent. Settings are written again with each
    // remembered file, and the message would otherwise come back each time.
    if (state.shell.settingsWriteFailureTold) return;
    state.shell.settingsWriteFailureTold = true;
    platform.ui.messageBox("The settings file " + utf8ToCp1250(path) + " cannot be written (" + reason +
                               "). Changed settings will not be kept after the program ends.",
                           MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
}

}  // namespace

// The ID is not checked: it must be that of a named line, since lines without a name have no row
// in the table.
const SettingSpec& settingSpec(Setting id) { return kSettings[indexOf(id) - 1]; }

std::span<const SettingSpec> settingsTable() { return kSettings; }

// Returns the stored string itself, so the reference changes with the line. A caller that needs
// the old text after a set or a reread has to copy it. Before the lines exist it returns an empty
// string.
const std::string& settingText(const AppState& state, Setting id) {
    const std::size_t k = indexOf(id);
    return k < state.settings.size() ? state.settings[k] : kNoLine;
}

// Takes the text as it is; type and range are looked at when the value is read.
void setSettingText(AppState& state, Setting id, std::string value) { at(state, id) = std::move(value); }

void setSettingNumber(AppState& state, Setting id, double value) {
    // Infinity and NaN are replaced by the default, so they do not get into the file.
    at(state, id) = std::isfinite(value) ? numberText(value) : std::string(settingSpec(id).defaultValue);
}

// Tells a usable value from an unusable one, where settingValue and settingWhole fall back on the
// default. For a text line any finite number passes, as it has no range.
std::optional<double> settingInRange(const AppState& state, Setting id) {
    const SettingSpec& spec = settingSpec(id);
    const double v = number(state, id);
    if (!std::isfinite(v)) return std::nullopt;
    if (spec.type == SettingType::Whole) {
        const auto w = wholeInRange(v, spec.low, spec.high);
        if (!w) return std::nullopt;
        // The value comes back unrounded although it was checked rounded: a stored 6.6 gives 6.6.
        // Callers that need an index must round it themselves with roundHalfEven, or they may get
        // another one than was checked.
        return v;
    }
    if (spec.type == SettingType::Number && !inRange(spec, v)) return std::nullopt;
    return v;
}

double settingValue(const AppState& state, Setting id) {
    if (const auto v = settingInRange(state, id)) return *v;
    return settingNumber(settingSpec(id).defaultValue);
}

// Rounds as well as checks, so the result can be used as an index or a count; settingValue would
// return the fraction.
std::int32_t settingWhole(const AppState& state, Setting id) {
    const SettingSpec& spec = settingSpec(id);
    if (const auto w = wholeInRange(number(state, id), spec.low, spec.high)) return *w;
    return defaultWhole(spec);
}

std::optional<std::int32_t> wholeInRange(double value, double low, double high) {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = roundHalfEven(value);
    // Comes before the cast, because casting a double that does not fit an int32 is undefined. A
    // value such as 1e10 gives no result.
    if (!inInt32Range(rounded) || rounded < low || rounded > high) return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

const std::string& recentFile(const AppState& state, int k) {
    if (k < 1 || k > 4) return kNoLine;
    // Counts on from the first ID, so the four recent files must keep consecutive lines.
    return settingText(state, static_cast<Setting>(static_cast<int>(Setting::recentFile1) + k - 1));
}

// Also reaches lines that have no Setting of their own, up to the last line of the file.
const std::string& settingsLineByNumber(const AppState& state, int lineNumber) {
    if (lineNumber < 1 || lineNumber > kSettingsLines) return kNoLine;
    const auto k = static_cast<std::size_t>(lineNumber);
    return k < state.settings.size() ? state.settings[k] : kNoLine;
}

std::string_view settingsKey(int line) {
    // Later lines have no key. The writer then puts down the bare value, which valueOfLine reads
    // back whole.
    if (line < 1 || line > kLabelledSettingsLines) return {};
    return kKeys[static_cast<std::size_t>(line)];
}

std::string settingsFilePath(const AppState& state) {
    return (fs::path(state.programFolder) / kSettingsFileName).string();
}

// Reads the number at the start of a text and does not tell whether the rest belongs to it;
// settingIsNumber answers that.
double settingNumber(std::string_view value) { return readLeadingNumber(value); }

bool settingIsNumber(std::string_view value) {
    // A blank line counts as a number here, so callers that care about a missing value must test
    // for blank first.
    if (trim(value).empty()) return true;
    return parseNumber(value).has_value();
}

// Compares by byte order: an empty text and one or two blanks are blank. Exactly three blanks are
// not, and they do not sort after three blanks either.
bool settingIsBlank(std::string_view value) { return value < std::string_view("   "); }

// Also called while the program runs, through rememberRecentFile, so selectors, font and limits
// are set again from the file each time.
void readSettingsFile(AppState& state, Platform& platform) {
    (void)platform;
    auto& s = state.settings;
    // Old values are cleared first. If the file is absent the lines stay empty, and the repairs
    // below supply values as they do for any missing line.
    s.assign(kSettingsLines + 1, std::string());

    if (const auto bytes = readWholeFile(settingsFilePath(state))) {
        // Lines beyond 200 (a file of another version) are carried no further.
        const auto lines = splitTextLines(*bytes);
        for (std::size_t k = 0; k < lines.size() && k < static_cast<std::size_t>(kSettingsLines); ++k)
            s[k + 1] = valueOfLine(lines[k], static_cast<int>(k) + 1);
    }
    // The decimal-separator answer of this run outlives the reread.
    if (!state.shell.decimalSeparatorAnswer.empty())
        at(state, Setting::decimalSeparatorTested) = state.shell.decimalSeparatorAnswer;

    const std::string& fet = settingText(state, Setting::fetSignificanceLevel);
    // The blank test is needed on its own, since the line must hold a real number from 1 up before
    // it is copied into the state.
    if (trim(fet).empty() || !parseNumber(fet) || !settingInRange(state, Setting::fetSignificanceLevel))
        at(state, Setting::fetSignificanceLevel) = "3";
    state.fetSignificance = settingValue(state, Setting::fetSignificanceLevel);

    // A length of zero or less would leave its column no room, so the default width takes its
    // place.
    if (number(state, Setting::numberLength) <= 0.0) at(state, Setting::numberLength) = "5";
    if (number(state, Setting::shortcutLength) <= 0.0) at(state, Setting::shortcutLength) = "7";
    if (number(state, Setting::nameLength) <= 0.0) at(state, Setting::nameLength) = "38";
    // A shorter text cannot be a full table, which has 606 characters, and is built again.
    if (settingText(state, Setting::percentageDisplayTable).size() < 300)
        at(state, Setting::percentageDisplayTable) = percentageTable();

    state.shell.menuItems["findmult"].visible = true;
    state.shell.menuItems["sortrel2"].visible = true;

    moveSpeciesDataPosition(state);
    applyCanvasFont(state);
    applySeparatorSelectors(state);

    // 0 and a measure outside the list (1e10 among them) read as phi.
    if (number(state, Setting::fidelityType) == 0.0 || !settingInRange(state, Setting::fidelityType))
        at(state, Setting::fidelityType) = "2";
    // Taken after the repair, so the state holds a measure from 1 to 16 and agrees with the line.
    state.fidelityMeasureIndex = settingWhole(state, Setting::fidelityType);

    // Comes before the recent files below, whose captions are shortened against the working
    // folder.
    applyWorkingFolder(state);
    applyColourSelectors(state);
    for (int k = 1; k <= 4; ++k) {
        const std::string caption = recentFileCaption(k, recentFile(state, k), state.workingFolder);
        state.shell.recentFileItems[static_cast<std::size_t>(k - 1)] = {caption, true, !caption.empty()};
    }
    applyDisplayScale(state);
    // Runs last and may still repair lines. It also applies the table limits, which change only
    // while no table is loaded.
    applyThresholdsAndColours(state);
}

bool writeSettingsFile(AppState& state, Platform& platform) {
    auto& s = state.settings;
    if (s.size() < static_cast<std::size_t>(kSettingsLines + 1)) s.resize(kSettingsLines + 1);
    auto n = [&](Setting id) { return number(state, id); };
    // Here the first limit is lowered to the second: 60 and 40 become 40 and 40. Reading raises
    // the second instead, so in a write followed by a read the lower value wins.
    if (n(Setting::frequency2Limit) < n(Setting::frequencyLimit)) at(state, Setting::frequencyLimit) = settingText(state, Setting::frequency2Limit);
    if (n(Setting::fidelity2Limit) < n(Setting::fidelityLimit)) at(state, Setting::fidelityLimit) = settingText(state, Setting::fidelity2Limit);

    // From here on the live state replaces its lines. Text put directly into one of these lines,
    // without changing the state as well, is lost at this write.
    setSettingNumber(state, Setting::fetSignificanceLevel, state.fetSignificance);
    at(state, Setting::currentDirectory) = state.workingFolder;
    at(state, Setting::speciesColourIndex) = std::to_string(state.selectors.speciesColourIndex);
    at(state, Setting::releveColourIndex) = std::to_string(state.selectors.releveColourIndex);
    at(state, Setting::mergeColourIndex) = std::to_string(state.selectors.mergeColourIndex);
    at(state, Setting::fidelityType) = std::to_string(state.fidelityMeasureIndex);
    const std::string& scale = settingText(state, Setting::displayScale);
    // An empty line stays empty; text that is no number, or a negative one, becomes 0.
    if (!scale.empty() && (!settingIsNumber(scale) || settingNumber(scale) < 0.0)) at(state, Setting::displayScale) = "0";
    // The total takes in the seconds since the session mark, so the mark has to be moved straight
    // afterwards. With 1000 stored, the mark at 3600 and the clock at 3660, the line becomes 1060;
    // with the old mark the next write would add the same 60 seconds again.
    setSettingNumber(state, Setting::userTime, runningTotal(state, platform));
    state.shell.sessionStartTime = platform.clock.secondsSinceMidnight();
    // The clock's midnight test compares with the same mark.
    state.shell.timerWrapMark = state.shell.sessionStartTime;
    at(state, Setting::tableFontName) = state.shell.canvasFont.name;
    setSettingNumber(state, Setting::tableFontSize, state.shell.canvasFont.size);
    at(state, Setting::tableFontBold) = state.shell.canvasFont.bold ? "True" : "False";
    at(state, Setting::separatorHierarchyOn) = state.selectors.separatorHierarchy ? "1" : "0";
    at(state, Setting::separatorHierarchyLevel) = std::to_string(state.selectors.separatorLevelIndex);
    at(state, Setting::releveDimension) = std::to_string(state.table.maxReleves);
    // Like the relevé limit, this stores the limit in force, not one that was read but refused
    // because a table was loaded.
    at(state, Setting::speciesDimension) = std::to_string(state.table.maxSpecies);

    std::string text;
    // Empty lines are written too, because a line's position is what tells which setting it holds.
    for (int k = 1; k <= kSettingsLines; ++k) {
        text += settingsKey(k);
        // A line end inside a value (a file name may hold one) would move
        // every later line to another number.
        for (char c : s[static_cast<std::size_t>(k)]) text += (c == '\r' || c == '\n') ? ' ' : c;
        text += "\r\n";
    }

    const std::string path = settingsFilePath(state);
    std::error_code ec;
    // An error here is not looked at: if the folder is still missing, the writer below fails and
    // reports it.
    if (!state.programFolder.empty()) fs::create_directories(state.programFolder, ec);
    SafeFileWriter out(path, false);
    if (!out.ok()) {
        tellWriteFailure(state, platform, path, "the folder cannot be written to");
        return false;
    }
    // The text must be written and finished before commit may replace the file. Each stage has its
    // own reason for the message, and each failure returns false.
    if (!out.write(text) || !out.finish()) {
        tellWriteFailure(state, platform, path, "writing failed");
        return false;
    }
    if (!out.commit()) {
        tellWriteFailure(state, platform, path, "it cannot be replaced");
        return false;
    }
    return true;
}

void moveToRecentFiles(AppState& state, const std::string& path) {
    if (path.size() <= 3) return;
    const auto recent = [&](int k) -> std::string& {
        return at(state, static_cast<Setting>(static_cast<int>(Setting::recentFile1) + k - 1));
    };
    // A path that is not in the list is treated as if it stood fourth, so the oldest entry drops
    // out. With A, B, C, D, opening C gives C, A, B, D, and opening E gives E, A, B, C.
    int found = 4;
    for (int i = 1; i <= 4; ++i) {
        if (recent(i) == path) {
            found = i;
            break;
        }
    }
    // Runs from the back, so each entry is copied down before it is overwritten.
    for (int j = found; j >= 2; --j) recent(j) = recent(j - 1);
    recent(1) = path;
}

void rememberRecentFile(AppState& state, Platform& platform, const std::string& path) {
    moveToRecentFiles(state, path);
    // Must come before the reading, which replaces all lines from the file and would otherwise
    // drop the new entry. The reading then renews the menu captions.
    writeSettingsFile(state, platform);
    readSettingsFile(state, platform);
}

std::string recentFileCaption(int k, const std::string& filePath, const std::string& folder) {
    // Paths are file-system (UTF-8) bytes; captions are Windows-1250 text.
    const std::string path = utf8ToCp1250(filePath);
    const std::string currentFolder = utf8ToCp1250(folder);
    std::string t;
    bool direct = false;
    if (!currentFolder.empty()) {
        // The prefix ends in "/", so that "/data/ab.tbl" is not taken for a file within "/data/a".
        const std::string prefix = currentFolder.back() == '/' ? currentFolder : currentFolder + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) {
            const std::string rest = trim(std::string_view(path).substr(prefix.size())).substr(0, kMaxSettingValueLength);
            // Only a file directly in the folder is shown by its bare name; one in a subfolder
            // gets the path form below.
            if (rest.find('/') == std::string::npos) {
                t = rest;
                direct = true;
            }
        }
    }
    if (!direct) {
        const std::string q = trim(path);
        if (q.size() <= 50) {
            t = q;
        } else {
            // Looks for the first "/" within the last 51 characters and shows what follows it, at
            // most 50 characters. In a path of 80 characters the search starts at 29; a "/" at 35
            // leaves 44 characters, and the caption has 50 with the first three and the dots.
            // Without a "/" there, the path is not shortened.
            const std::size_t from = q.size() - 51;
            const auto slash = q.find('/', from);
            t = q.substr(0, 3) + "..." + (slash == std::string::npos ? q.substr(3) : q.substr(slash + 1));
        }
    }
    // An empty caption tells the caller that there is no entry to show.
    if (t.size() <= 3) return {};
    // The "&" makes the number the entry's access key in the menu.
    return "&" + std::to_string(k) + "  " + t;
}

double runningTotal(const AppState& state, Platform& platform) {
    // The clock starts again at midnight: with the mark at 86000 and the clock at 100 the
    // difference is -85900, and one day added gives 500 seconds.
    double elapsed = platform.clock.secondsSinceMidnight() - state.shell.sessionStartTime;
    // Past midnight before the clock tick re-based the session mark.
    if (elapsed < 0.0) elapsed += 86400.0;
    // A stored total that is not a number of seconds (1e999, a negative one)
    // counts as none, so the file never holds "Inf".
    const double stored = settingInRange(state, Setting::userTime).value_or(0.0);
    return stored + std::max(0.0, elapsed);
}

void selectSeparatorLevel(AppState& state, int listIndex) {
    // An index outside the six levels changes nothing.
    if (listIndex < 0 || listIndex > 5) return;
    state.selectors.separatorLevelIndex = listIndex;
    // The line is set along with the selector, so both hold the same level before the next write.
    at(state, Setting::separatorHierarchyLevel) = std::to_string(listIndex);
}

}  // namespace kavro
