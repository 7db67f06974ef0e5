#pragma once
// The settings file kavro.ini: 200 positional lines in the program folder,
// the first 121 with a key in front of the value. Line k is settings[k].

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

inline constexpr int kLabelledSettingsLines = 121;
inline constexpr std::size_t kMaxSettingValueLength = 1000;
inline constexpr const char* kSettingsFileName = "kavro.ini";

// Every settings line by name. The value is the line's number in the file,
// which the settings module alone uses; everything else reads and writes a
// line through the accessors below.
enum class Setting : int {
    recentFile1 = 1, recentFile2, recentFile3, recentFile4,
    currentDirectory,
    speciesColourIndex, releveColourIndex, mergeColourIndex,
    unused9,
    exportRtfCodes,
    fidelityType,
    cocktailAnalysisType,
    fidelityTestN, fidelityTestNp, fidelityTestSmallN, fidelityTestSmallNp,
    lastImportedFile, checkListFile, checkListEncoding,
    fidelityLimit, frequencyLimit, coverLimit, frequencyCoverLimit,
    includeDiagnosticSpecies, showReferences, kavroType,
    displayScale,
    numberLength, shortcutLength, nameLength,
    percentageDisplayTable,
    userTime,
    tableFontName, tableFontSize, tableFontBold,
    separatorHierarchyOn, separatorHierarchyLevel,
    lastUpdate,
    frequency2Limit, esyFile, fidelity2Limit, cover2Limit,
    findFunctionType,
    speciesInfoData1, speciesInfoData2, speciesInfoData3, speciesInfoData4,
    speciesInfoData5, speciesInfoData6, speciesInfoData7, speciesInfoData8,
    releveDimension, speciesDimension,
    standardGroupSize, phiTestedByFisher, standardisation,
    frequencyThresholdColour1, frequencyThresholdColour2, fidelityThresholdColour1, fidelityThresholdColour2,
    combinedFidelityDisplay, fidelityThresholdOn, frequencyThresholdOn,
    exportOriginalColours, highlightSynopticValues, boldSynopticValues,
    pcOrdPath, mulvaPath, twinspanPath,
    checkListFormat, checkListFields, importCcPercentages,
    dmapPath,
    decimalSeparatorTested,
    userDefinedScale,
    adjustedPhiLastGroup,
    fetSignificanceLevel,
    fidelityWithCover,
    coverThresholdColour1, coverThresholdColour2, coverThresholdOn, coverLimitHigher,
    nWithinHigherLevel,
    sizeForTargetGroup,
    coverForNewSpecies,
    rPath, nativeNamesOnRight, syntaxPath,
    coverTransformation,
    pcOrdMatrixFile, pcOrdTransformation, pcOrdClusteringMethod, pcOrdDataTransformation,
    pcOrdPowerTransformation, pcOrdCutLevels,
    addSpeciesDialogLeft, addSpeciesDialogTop, gradientAnalysisDialogLeft, gradientAnalysisDialogTop, releveSelectionDialogLeft, releveSelectionDialogTop, pcOrdClusterDialogLeft, pcOrdClusterDialogTop,
    constancyAveragesDialogLeft, constancyAveragesDialogTop, clusterPartitionViewerLeft, clusterPartitionViewerTop, clusterOptimisationDialogLeft, clusterOptimisationDialogTop, modifiedTwinspanDialogLeft, modifiedTwinspanDialogTop,
    twinspanPseudospecies, twinspanCutLevels, minimumGroupSize, maximumDivisionLevel, twinspanClusters,
    soerensenDissimilarity,
    delmoraResultsViewerLeft, delmoraResultsViewerTop, headerFieldSortDialogLeft, headerFieldSortDialogTop,
    // Web addresses of the Help menu (lines without a key, carried through by
    // older files as empty lines; empty means the built-in address).
    mainWebPage, helpContentsPage, mouseHelpPage, fidelityInfoPage, turbovegPage, dmapPage, pcOrdPage,
    mulvaPage, downloadPage,
    // First character of the species name in the species-data import (line
    // 44 held it once, beside the table's bold flag).
    speciesDataNamePosition,
    // The password that opens the expert system's authoring buttons.
    expertAuthoringPassword,
    // The file of the indicator correction's export, last used.
    correctionExportPath,
    // The longest header record (bytes before its line end) that a file
    // from outside may give the header data.
    maxHeaderRecordBytes,
    // Largest table (in MB of cells) that a command changing the occurrences
    // copies for Undo; above it the command asks first.
    undoSnapshotLimitMB,
    // Seconds an outside program may run without a sign of progress.
    outsideProgramTimeout,
};
inline constexpr int kNamedSettingsLines = static_cast<int>(Setting::outsideProgramTimeout);

// How a line's value is read: free text, a number, or a whole number.
enum class SettingType { Text, Number, Whole };

// One row of the settings table. A number outside [low, high] (a whole
// number after rounding; (low, high) for an open range) is not used: the
// readers below give the default.
struct SettingSpec {
    Setting id;
    std::string_view name;
    SettingType type;
    std::string_view defaultValue;
    double low = 0;
    double high = 0;
    bool openRange = false;  // low and high themselves lie outside
};

// The table of every named line, in line order.
const SettingSpec& settingSpec(Setting id);
std::span<const SettingSpec> settingsTable();

// The line as it stands in the file ("" when the state holds fewer lines).
const std::string& settingText(const AppState& state, Setting id);
void setSettingText(AppState& state, Setting id, std::string value);
// Stores a number in general form; a value that is not finite stores the
// default instead (a line holding "Inf" would read back as nothing).
void setSettingNumber(AppState& state, Setting id, double value);

// The leading number of the line when it lies in the line's range, else nothing.
std::optional<double> settingInRange(const AppState& state, Setting id);
// The same, or the number of the default.
double settingValue(const AppState& state, Setting id);
// A whole-number line rounded (halves to even) and range-checked before the
// cast, or the default.
std::int32_t settingWhole(const AppState& state, Setting id);

// A number rounded halves to even when the result lies in [low, high]
// (both within int); never casts a value that does not fit.
std::optional<std::int32_t> wholeInRange(double value, double low, double high);

// Recent file k (1..4), "" for another k.
const std::string& recentFile(const AppState& state, int k);

// Any line by its number, for listing the file as it stands (the Options'
// overview of the lines a tab edits); "" outside 1..200.
const std::string& settingsLineByNumber(const AppState& state, int lineNumber);

// A dialog's remembered position: two lines, left and top, in twips.
struct WindowPositionSetting {
    Setting left;
    Setting top;
};

// The key written in front of line k (1..121, ending in "::"); "" for other lines.
std::string_view settingsKey(int line);

// programFolder + "/kavro.ini".
std::string settingsFilePath(const AppState& state);

// Text tests of the settings: the leading number of a value (0 when it does
// not begin with one), whether the whole value is a number (empty counts as
// 0), and whether it is blank (sorts before three blanks).
double settingNumber(std::string_view value);
bool settingIsNumber(std::string_view value);
bool settingIsBlank(std::string_view value);

// Reads the settings file into state.settings, then applies the defaults and
// sets the derived state: limits (the arrays are resized only while the
// table is empty), fidelity values, canvas font, selectors, working folder,
// recent-file items, cover scale, menus. A missing, short or long file reads
// with defaults for what is missing. Reports nothing.
void readSettingsFile(AppState& state, Platform& platform);

// Refreshes the live lines from the state and writes the 200 lines (CR LF)
// through a temporary file and a rename. A failure is told once per run;
// returns whether the file was written.
bool writeSettingsFile(AppState& state, Platform& platform);

// Moves path to the top of the recent files (lines 1..4): an entry equal to
// it moves up, otherwise the oldest drops off.
void moveToRecentFiles(AppState& state, const std::string& path);
// The same, then writes and rereads the settings (recent-file items, limits).
void rememberRecentFile(AppState& state, Platform& platform, const std::string& path);

// Caption of File-menu item 41..44 for a recent file, relative to the working
// folder: "&k  " + the shortened path; "" when the item is to be hidden.
std::string recentFileCaption(int k, const std::string& path, const std::string& currentFolder);

// Seconds that the program has run over all runs: line 32 plus this session.
double runningTotal(const AppState& state, Platform& platform);

// Value of the separator-level selector (list index 0..5, level = index + 1):
// stores line 37; the runner redraws.
void selectSeparatorLevel(AppState& state, int listIndex);

}  // namespace kavro
