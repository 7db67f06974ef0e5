#pragma once
// Analysis > Expert System and its dialog's commands: writing the expert
// file's parts from the table, loading a completed file, classifying the
// current relevé or every relevé of a colour, and fitting the table's
// species names to the file.

#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/platform/platform.h"
#include "core/queries/expert_classification.h"

namespace kavro {

struct AppState;

// Analysis > "&Expert System": Head > Group Number checked (nothing
// renumbered), Undo disabled, the expert system dialog asked for.
GuiRequest openExpertSystem(AppState& state, Platform& platform);

// What the dialog keeps while it is open.
struct ExpertDialogState {
    std::string currentFile = "---";  // "---" while none is loaded
    ExpertSystem system;
    std::vector<std::string> list;
    bool authoringOpen = false;       // the two creation buttons
    bool classificationOpen = false;  // the five buttons a load opens
    bool deleteJuvenilesOpen = false;
    bool mergeOpen = false;
    std::string releveLabel = "0";
    std::string formerHeaderLabel;
    bool automatic = false;           // "Analyse relevé automatically after selection."
    bool classifyingTable = false;    // set by Classify Table, cleared by Classify Relevé
    std::string limitText = "0";
};

// The password box: the creation buttons open when the text equals the
// authoring password of the settings; nothing closes them again.
void typeExpertPassword(const AppState& state, ExpertDialogState& dialog, const std::string& text);

// The limit box lost the focus: false when its number lies outside 0..100
// (the focus goes back).
bool limitTextAccepted(const std::string& text);

// "&Create Expert File (Part 1 and 2)": sections 1 to 3 from the table's
// editing-steps log and species groups.
void createExpertSections(AppState& state, Platform& platform, ExpertDialogState& dialog);
// "&Create Expert File (Part 4)": the frequency table of the units.
void createFrequencyTableFile(AppState& state, Platform& platform, ExpertDialogState& dialog);
// "&Load ES File": chooses the expert file and reads it (a cancel reads the
// current one again); incorrect formula lines are listed once each.
void loadExpertFile(AppState& state, Platform& platform, ExpertDialogState& dialog);
// "Co&py to Clipboard": the list's lines, each ended by LF.
void copyExpertList(Platform& platform, const ExpertDialogState& dialog);

// "Classify &Relevé": the relevé of the dialog's label.
void classifyExpertReleve(AppState& state, Platform& platform, ExpertDialogState& dialog);
// "C&lassify Table": every relevé of the relevé colour chosen in the main
// window, its code into the short header. Cancel changes nothing.
void classifyExpertTable(AppState& state, Platform& platform, ExpertDialogState& dialog);
// At each refresh of the windows: the dialog's relevé follows the main
// window's current relevé, classified when the box is ticked.
void followCurrentReleve(AppState& state, Platform& platform, ExpertDialogState& dialog);
// "Classify RED relevés" and so on.
std::string classifyTableCaption(const AppState& state);

// "&Modify Species Names", "&Delete Juveniles", "&Merge Same Spec. Names".
void modifySpeciesNames(AppState& state, Platform& platform, ExpertDialogState& dialog);
void deleteJuveniles(AppState& state, Platform& platform, ExpertDialogState& dialog);
void mergeSameSpeciesNames(AppState& state, Platform& platform, ExpertDialogState& dialog);

}  // namespace kavro
