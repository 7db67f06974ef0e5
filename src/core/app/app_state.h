#pragma once
// The root object: the table, the settings, the undo backup, the view state
// and the state that the main window's controls hold (selectors, checked
// menu items). Every command receives it by reference.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/canvas_state.h"
#include "core/app/progress.h"
#include "core/app/shell_state.h"
#include "core/classification/cluster_state.h"
#include "core/editing/layer_colours.h"
#include "core/editing/species_edit_state.h"
#include "core/formats/header_structure.h"
#include "core/model/table.h"
#include "core/model/undo.h"
#include "core/similarity/matching_state.h"
#include "core/stats/fidelity_state.h"
#include "core/stats/releve_fidelity.h"
#include "core/view/view_state.h"

namespace kavro {

inline constexpr int kSettingsLines = 200;

// Choices held by the main window's toolbar selectors.
struct SelectorState {
    int speciesColourIndex = 0;
    int releveColourIndex = 0;
    int mergeColourIndex = 0;
    int separatorLevelIndex = 5;  // list index (level = index + 1)
    bool separatorHierarchy = false;
};

// Checked and enabled states of menu items that commands read or set.
struct MenuState {
    bool undoEnabled = false;          // Edit > Undo
    bool addCoverChecked = false;      // Table Simulation > Add/Remove Species Cover
    bool highlightMarksChecked = false;  // Species > Highlight (S), (D) and (r) Species
    bool findReleveChecked = false;    // Relevés > Find Relevé
    bool extendedHeadChecked = false;
    bool menusEnabled = true;
};

// The relevé list panel over the right edge of the table: the lines the
// last relevé list gave, and whether the panel is up (a click on the
// canvas takes it down).
struct ReleveListPanel {
    std::vector<std::string> lines;
    bool visible = false;
};

// What the head showed when the undo backup was taken: its numbering and
// label, and for a head of stored values its six rows, which may hold what
// no short header keeps (the TWINSPAN categories). Undo gives it back with
// the table.
struct HeadBackup {
    HeadNumbering numbering = HeadNumbering::Running;
    std::string label = "Running number:";
    std::array<std::string, 7> rows;
};

// The Undo a command found, set aside while it takes its own backup.
struct UndoAside {
    UndoBackup backup;
    HeadBackup head;
};

struct AppState {
    Table table;
    UndoBackup undo;
    HeadBackup undoHead;
    ViewState view;
    SelectorState selectors;
    MenuState menus;
    ProgressMeter progress;
    ShellState shell;
    // Analysis > Matching: the index shown and its model.
    MatchingViewState matching;
    // Cluster results handed to the cluster-partition viewer, and the viewer.
    ClusterAnalysisState clusters;

    // Settings lines 1..200 (index 0 unused), as text.
    std::vector<std::string> settings = std::vector<std::string>(kSettingsLines + 1);

    // Folders: per-user program folder for writable files, this run's work
    // folder, the working folder of file dialogs.
    std::string programFolder;
    std::string runFolder;
    std::string workingFolder;
    // An outside program runs: a second run waits for its end.
    bool outsideProgramRunning = false;

    std::string currentTableFile;        // "" when none
    // What Save proposes while there is no table file: the imported file's
    // stem as a table file in its folder; "" proposes no name.
    std::string proposedTableFile;
    std::string tableFileVersion;
    // Header data side file of the current table (its .exp), set by open and save.
    std::string headerBackupFile;
    // Layout of the header work files, loaded by loadHeaderLayout.
    HeaderFieldTable headerFieldTable;
    bool tableModified = false;
    std::string caption = "KAVRO";

    // Cover-edit mode: 0 off, else the cover percentage added (1..95).
    std::int32_t addCoverPercent = 0;
    int speciesGroupImportMode = 0;
    int ignoreNextRowDrop = 0;
    int dialogCancelled = 0;

    // Fidelity choices read from the settings.
    int fidelityMeasureIndex = 2;
    double fetSignificance = 3.0;
    int standardisationMode = 2;
    // Raw counts for Fisher's filter and work values of the last fidelity call.
    FisherInputs fisherInputs;
    FidelityWork fidelityWork;
    // Full measure names, positions 0..20 (1..16 filled by fillFidelityMeasureNames).
    std::vector<std::string> fidelityMeasureNames = std::vector<std::string>(21);
    // Caption of the main window's fidelity-measure button (set by updateFidelityButtonCaption).
    std::string fidelityButtonCaption;
    // Row values of the relevé-to-relevé fidelity view, left by the command
    // that arms its pick.
    ReleveFidelityRowValues releveFidelityRowValues;
    // Relevé ID the fidelity pick named, for ReleveFidelityWindow; 0 none.
    std::int32_t releveFidelityPickedReleve = 0;
    // Relevé ID the relevé window shows, set by the double click or the
    // command that opens it; 0 none.
    std::int32_t releveWindowReleve = 0;
    // Pointer state of the canvas gestures and the pending picks.
    CanvasGesture gesture;
    // Relevé indicator averages: 0 unweighted, 1 weighted by the species data; kept until the end.
    int indicatorWeighting = 0;
    // State of the species editing dialogs between their buttons.
    SpeciesEditState speciesEdit;
    // Order of the relevé window's list (0 layer, 1 cover, 2 name, 3 table), kept between openings.
    int releveListOrder = 0;
    // Colours and ticks of the Layer Colour dialog, kept for the run.
    LayerColourChoices layerColourChoices;
    ReleveListPanel releveList;

    // Decimal-separator state of this process.
    bool decimalSeparatorChanged = false;
    char previousDecimalSeparator = '.';

    // Cover scale: symbol drawn for each cover code.
    std::array<std::string, 256> displaySymbols{};

    std::int32_t currentSeparatorLevel() const { return selectors.separatorLevelIndex + 1; }
};

}  // namespace kavro
