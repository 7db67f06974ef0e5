#pragma once
// The settings lines the Options dialog edits, as typed values. The dialog
// reads a view when it opens (repairs happen in the view only), its controls
// edit the view, and "&OK" stores the view; opening alone changes no setting.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/platform/number_entry.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct AppState;

// The three kinds of synoptic threshold; each has a lower and a higher limit.
enum class LimitKind { Fidelity = 0, Frequency = 1, Cover = 2 };

struct OptionsView {
    // Fidelity measures.
    int fidelityMeasureIndex = 2;  // 1..16; 3 is the list's divider
    int fidelityWithCover = 0;     // line 78
    int coverTransformation = 0;   // line 89
    int nWithinHigherLevel = 0;    // line 83
    bool zeroNonSignificant = false;  // line 55 "Yes"/"No"
    double fetSignificance = 3.0;
    // Group-size standardisation.
    int standardisationMode = 2;   // 0 A, 1 B, 2 C
    int allButLastGroup = 0;       // line 76
    std::string standardGroupSize = "50";  // line 54, 0 < p < 100
    bool useTargetGroupSize = false;       // line 84
    // A mode option was chosen: the relevé groups are numbered afresh at OK.
    bool renumberGroups = false;
    // Synoptic tables: limit texts [kind][0 lower, 1 higher], colours, switches.
    std::array<std::array<std::string, 2>, 3> limits;
    std::array<std::array<std::int32_t, 2>, 3> colours{};
    std::array<bool, 3> displayColours{};  // ticked = line holds 0
    int combinedTableType = 0;             // line 61
    // Display parameters.
    int displayScale = 0;  // line 27
    bool bold = false;     // line 44
    // General.
    int findFunction = 0;  // line 43
    // External program paths: TWINSPAN, D-MAP, PC-ORD, MULVA, R, SYN-TAX 2000.
    std::array<std::string, 6> programPaths;
    // Check list file and its encoding (lines 18, 19).
    std::string checkListFile;
    bool checkListEncoding = false;
};

// The view of the state's settings; writes nothing. A higher cover limit
// below the lower one shows the lower; a group size outside (0, 100) shows
// "50"; a find mode of 2 or more shows 0; bold is shown only while lines 43
// and 44 are both below 2; "Dufrene and Legendre" shows its lock.
OptionsView readOptionsView(const AppState& state);

// Stores the view in the settings lines and the variables they mirror.
void applyOptionsView(AppState& state, const OptionsView& view);

// Chooses a measure from the list (1..16). The divider (3) and anything
// outside the list are refused. "Dufrene and Legendre" (14) locks the view
// to presence/absence data and mode C with all groups, its percentage 100 / k
// for k groups.
bool chooseFidelityMeasure(OptionsView& view, int index, std::span<const std::int32_t> groups = {});

inline constexpr int kMeasureDivider = 3;

// A limit box left with text: a number its field takes is taken and the
// pair put in order: for fidelity and frequency the higher takes the lower's
// text; for cover the other box takes the edited one. Returns false when refused; the view then
// keeps its former limit.
bool editSynopticLimit(OptionsView& view, LimitKind kind, bool higher, const std::string& text);
// What a limit box takes: a fidelity threshold any finite number (the shared
// fidelity-threshold field), a frequency or cover a number from 0 to 100.
NumberField synopticLimitField(LimitKind kind);

// The standard group size box as the mode shown captions it (1: option B's
// "... Np / N is fixed to", 2: C's "... and the size of target group is"):
// a number more than 0 and less than 100.
NumberField standardGroupSizeField(int mode);
// A standard group size typed: taken only when the whole text is a number
// more than 0 and less than 100; false leaves the view as it was.
bool editStandardGroupSize(OptionsView& view, const std::string& text);

// The group-size test: the percentage that mode C proposes from the group
// numbers of the display columns (1..k), as the box shows it ("0.###"), or
// "" when there are not at least two groups.
std::string groupSizeProposal(std::span<const std::int32_t> groupNumbers, bool allButLast);

// Group numbers of the display columns 1..releveCount (element 0 is column
// 1) as the separators that count cut them now.
std::vector<std::int32_t> currentGroupNumbers(const AppState& state);

// A standardisation mode chosen (0 A, 1 B, 2 C). In mode C the group-size
// test proposes the percentage from the groups.
void chooseStandardisation(OptionsView& view, int mode, std::span<const std::int32_t> groups);
// "All groups" (0) or "All but the last group" (1): the group-size test again.
void chooseGroupScope(OptionsView& view, int scope, std::span<const std::int32_t> groups);
// N over the whole data set (0) or within the next higher level (1); the
// latter drops the target-group size. Returns false when nothing changed.
bool chooseNScope(OptionsView& view, int scope);
// The percentage box under the "Dufrene and Legendre" lock: 100 / k ("0.0##"),
// "" without groups.
std::string lockedGroupSize(std::span<const std::int32_t> groups);

// "0.###" and "0.0##" of a percentage.
std::string formatPercent(double value, int minDecimals);

}  // namespace kavro

namespace kavro {

// A program path is accepted when it names a regular file that may be run.
bool isExecutableFile(const std::string& path);

// Captions of the program-path rows, in the order of OptionsView::programPaths.
inline constexpr const char* kProgramPathNames[6] = {"TWINSPAN", "D-MAP", "PC-ORD", "MULVA", "R", "SYN-TAX 2000"};

}  // namespace kavro
