#pragma once
// The import manager for TURBOVEG and Cornell condensed table files: four
// steps of one window (choose the file; test it and convert its covers;
// choose the check list; choose the header files), and Next at the last of
// them imports. The window shows what this state says; every button calls
// one function here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/import/turboveg_cornell/cornell_condensed.h"
#include "core/import/turboveg_cornell/header_import.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

enum class CheckListLineLook { None, Accepted, AcceptedLater, Rejected };

struct ImportManager {
    int step = 0;  // 0..3 for steps 1..4; 4 while the import runs
    std::string fileLine = "Please, select the file...";
    std::optional<std::string> file;  // the chosen table file
    bool backEnabled = true;

    CcScale scale = CcScale::Percentage;
    CcAbbreviations abbreviations = CcAbbreviations::SevenPlusLayer;
    bool layerWarningBlink = false;
    std::optional<CcFileTest> test;   // the last table file test
    std::string fileSize = "0";       // "File size:" value

    // Groups of controls shown.
    bool parametersShown = false;
    bool coversShown = false;
    bool checkListShown = false;
    bool headersShown = false;
    bool headerResultsShown = false;

    bool useCheckList = true;  // cleared while no check list is available
    std::string checkListLine = "No check list is available...";
    CheckListLineLook checkListLook = CheckListLineLook::None;

    bool useHeaders = true;
    std::optional<HeaderFileTest> headerTest;
    std::string headerFileLine = "No header data files are available...";
    std::optional<HeaderConnection> connection;

    bool finished = false;  // the import ran: the window closes

    // Opens the Options dialog modally on its check-list tab (set by the GUI).
    std::function<void()> openCheckListOptions;

    std::string title() const;
    bool checkListAvailable() const {
        return checkListLook == CheckListLineLook::Accepted || checkListLook == CheckListLineLook::AcceptedLater;
    }
    bool headerNumberFieldFound() const { return headerTest && headerTest->readable && headerTest->numberFieldFound; }
};

// Opening: asks for the table file and takes the scale from the settings.
void openImportManager(ImportManager& manager, AppState& state, Platform& platform);
// "< &Back" and "&Next >".
void importManagerBack(ImportManager& manager, AppState& state, Platform& platform);
void importManagerNext(ImportManager& manager, AppState& state, Platform& platform);
// "Percentage" and "Ordinal (123456789)".
void selectImportScale(ImportManager& manager, AppState& state, Platform& platform, CcScale scale);
// Double click on a cover line: asks the new target of the value at valueIndex.
void changeCoverTarget(ImportManager& manager, Platform& platform, int valueIndex);
// "A&ppend new check list".
void appendCheckList(ImportManager& manager, AppState& state);
// "Use check list" clicked: ticking it without a check list asks for one at
// once; it stays ticked only when one was accepted.
void setUseCheckList(ImportManager& manager, AppState& state, bool on);
// "Use headers" clicked; "A&ppend new header files"; "&Test".
void setUseHeaders(ImportManager& manager, AppState& state, Platform& platform, bool on);
void appendHeaderFiles(ImportManager& manager, AppState& state, Platform& platform);
void testImportHeaders(ImportManager& manager, AppState& state, Platform& platform);

}  // namespace kavro
