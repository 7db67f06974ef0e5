/*
 * Moves the Options dialog's values between AppState and an OptionsView, and keeps the view's
 * dependent fields consistent while it is edited. readOptionsView builds the copy, the choose and
 * edit functions change only that copy, and applyOptionsView puts it back into state without
 * writing a file. Group sizes come from a list of group numbers, one per display column, which
 * currentGroupNumbers builds. groupSizeProposal and lockedGroupSize read the last number as the
 * group count, so the list has to rise from 1 to k.
 */
#include "core/app/options/options_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/stats/thresholds.h"
#include "core/synoptic/groups.h"

namespace kavro {

namespace {

// Rows follow the values of LimitKind, and each row holds the lower limit, then the higher. The
// colour and switch tables below keep the same row order because one loop index serves all three.
constexpr std::array<std::array<Setting, 2>, 3> kLimitLines{{
    {Setting::fidelityLimit, Setting::fidelity2Limit},
    {Setting::frequencyLimit, Setting::frequency2Limit},
    {Setting::coverLimit, Setting::coverLimitHigher},
}};
constexpr std::array<std::array<Setting, 2>, 3> kColourLines{{
    {Setting::fidelityThresholdColour1, Setting::fidelityThresholdColour2},
    {Setting::frequencyThresholdColour1, Setting::frequencyThresholdColour2},
    {Setting::coverThresholdColour1, Setting::coverThresholdColour2},
}};
constexpr std::array<Setting, 3> kSwitchLines{Setting::fidelityThresholdOn, Setting::frequencyThresholdOn,
                                              Setting::coverThresholdOn};
// Has to keep the order of kProgramPathNames, since a path is matched to its row by index alone.
constexpr std::array<Setting, 6> kPathLines{Setting::twinspanPath, Setting::dmapPath, Setting::pcOrdPath,
                                            Setting::mulvaPath,    Setting::rPath,    Setting::syntaxPath};

double numberOf(const AppState& state, Setting id) { return settingNumber(settingText(state, id)); }
// Rounds to the nearest whole number, with halves going away from zero, so a stored 1.5 is read as
// 2.
int wholeOf(const AppState& state, Setting id) { return static_cast<int>(std::lround(numberOf(state, id))); }

// A number in its shortest form: a stored "07" shows as 7.
std::string shortest(double v) {
    // The shortest form that reads back as the same double takes far fewer than 64 characters, so
    // the conversion result needs no error check.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Both ends are excluded: 0 and 100 fail, 0.01 and 99.9 pass.
bool inGroupSizeRange(double p) { return p > 0 && p < 100; }

}  // namespace

OptionsView readOptionsView(const AppState& state) {
    OptionsView v;
    v.fidelityMeasureIndex = state.fidelityMeasureIndex;
    v.fidelityWithCover = numberOf(state, Setting::fidelityWithCover) > 0 ? 1 : 0;
    v.coverTransformation = wholeOf(state, Setting::coverTransformation);
    v.nWithinHigherLevel = numberOf(state, Setting::nWithinHigherLevel) > 0 ? 1 : 0;
    v.zeroNonSignificant = settingText(state, Setting::phiTestedByFisher) == "Yes";
    v.fetSignificance = state.fetSignificance;
    v.standardisationMode = state.standardisationMode;
    v.allButLastGroup = numberOf(state, Setting::adjustedPhiLastGroup) != 0 ? 1 : 0;
    const std::string& size = settingText(state, Setting::standardGroupSize);
    // A valid size keeps its stored text; only one outside the range is replaced.
    v.standardGroupSize = inGroupSizeRange(settingNumber(size)) ? size : "50";
    v.useTargetGroupSize = numberOf(state, Setting::sizeForTargetGroup) != 0;
    for (int k = 0; k < 3; ++k) {
        for (int h = 0; h < 2; ++h) {
            v.limits[k][h] = settingText(state, kLimitLines[k][h]);
            v.colours[k][h] = static_cast<std::int32_t>(numberOf(state, kColourLines[k][h]));
        }
        // The stored switch is inverted: 0 means the colours are displayed. applyOptionsView turns
        // it round again.
        v.displayColours[k] = numberOf(state, kSwitchLines[k]) == 0;
    }
    const double coverLow = numberOf(state, Setting::coverLimit);
    v.limits[2][0] = shortest(coverLow);
    // Stored cover limits of 30 and 20 are shown as 30 and 30. The lower text is reformatted
    // first, so that both boxes then hold identical text.
    if (numberOf(state, Setting::coverLimitHigher) < coverLow) v.limits[2][1] = v.limits[2][0];
    v.combinedTableType = wholeOf(state, Setting::combinedFidelityDisplay);
    v.displayScale = wholeOf(state, Setting::displayScale);
    const double find = numberOf(state, Setting::findFunctionType);
    const double bold = numberOf(state, Setting::speciesInfoData1);
    // With a find mode below 2, a stored 1 gives bold, while 0 and 2 do not.
    v.bold = find < 2 && bold < 2 && std::lround(bold) != 0;
    v.findFunction = find >= 2 ? 0 : (find == 1 ? 1 : 0);
    for (std::size_t i = 0; i < kPathLines.size(); ++i) v.programPaths[i] = settingText(state, kPathLines[i]);
    v.checkListFile = settingText(state, Setting::checkListFile);
    v.checkListEncoding = numberOf(state, Setting::checkListEncoding) != 0;
    // "Dufrene and Legendre" is shown locked: presence/absence, mode C, all groups.
    if (v.fidelityMeasureIndex == kDufreneLegendre) {
        v.standardisationMode = 2;
        v.allButLastGroup = 0;
        v.fidelityWithCover = 0;
    }
    return v;
}

// The standardisation mode goes to both its settings line and its state variable, which must stay
// equal. The fidelity measure and the significance are put in state variables only. Values are
// stored without a range check, so the view has to be valid already.
void applyOptionsView(AppState& state, const OptionsView& v) {
    state.fidelityMeasureIndex = v.fidelityMeasureIndex;
    setSettingText(state, Setting::fidelityWithCover, std::to_string(v.fidelityWithCover));
    setSettingText(state, Setting::coverTransformation, std::to_string(v.coverTransformation));
    setSettingText(state, Setting::nWithinHigherLevel, std::to_string(v.nWithinHigherLevel));
    setSettingText(state, Setting::phiTestedByFisher, v.zeroNonSignificant ? "Yes" : "No");
    state.fetSignificance = v.fetSignificance;
    state.standardisationMode = v.standardisationMode;
    setSettingText(state, Setting::standardisation, std::to_string(v.standardisationMode));
    setSettingText(state, Setting::adjustedPhiLastGroup, std::to_string(v.allButLastGroup));
    setSettingNumber(state, Setting::standardGroupSize, settingNumber(v.standardGroupSize));
    setSettingText(state, Setting::sizeForTargetGroup, v.useTargetGroupSize ? "1" : "0");
    for (int k = 0; k < 3; ++k) {
        for (int h = 0; h < 2; ++h) {
            setSettingNumber(state, kLimitLines[k][h], settingNumber(v.limits[k][h]));
            setSettingText(state, kColourLines[k][h], std::to_string(v.colours[k][h]));
        }
        setSettingText(state, kSwitchLines[k], v.displayColours[k] ? "0" : "1");
    }
    setSettingText(state, Setting::combinedFidelityDisplay, std::to_string(v.combinedTableType));
    setSettingText(state, Setting::displayScale, std::to_string(v.displayScale));
    setSettingText(state, Setting::speciesInfoData1, v.bold ? "1" : "0");
    // The canvas font holds its own copy of the bold flag and has to change together with the
    // settings line.
    state.shell.canvasFont.bold = v.bold;
    setSettingText(state, Setting::findFunctionType, std::to_string(v.findFunction));
    for (std::size_t i = 0; i < kPathLines.size(); ++i) setSettingText(state, kPathLines[i], v.programPaths[i]);
    setSettingText(state, Setting::checkListFile, v.checkListFile);
    setSettingText(state, Setting::checkListEncoding, v.checkListEncoding ? "1" : "0");
}

bool chooseFidelityMeasure(OptionsView& view, int index, std::span<const std::int32_t> groups) {
    // Refusal comes before any assignment, so the view keeps its former measure.
    if (index < 1 || index > 16 || index == kMeasureDivider) return false;
    view.fidelityMeasureIndex = index;
    if (index == kDufreneLegendre) {
        view.standardisationMode = 2;
        view.allButLastGroup = 0;
        view.fidelityWithCover = 0;
        view.renumberGroups = true;
        // One group would give 100 %, which no fidelity computation takes.
        const std::string p = lockedGroupSize(groups);
        // One group gives "100.0", which fails the range check, and an empty list gives no text;
        // in both cases the former size stays. Three groups give "33.333".
        if (!p.empty() && inGroupSizeRange(settingNumber(p))) view.standardGroupSize = p;
    }
    return true;
}

NumberField synopticLimitField(LimitKind kind) {
    static const char* const names[] = {"Fidelity threshold", "Frequency threshold", "Cover threshold"};
    // Lines 20 and 41 are the constancy columns' and the export's fidelity thresholds too.
    if (kind == LimitKind::Fidelity) return fidelityThresholdField(names[0]);
    return NumberField(names[static_cast<int>(kind)], 0, 100);
}

bool editSynopticLimit(OptionsView& view, LimitKind kind, bool higher, const std::string& text) {
    const std::optional<double> typed = numberInField(text, synopticLimitField(kind));
    if (!typed) return false;
    const double v = *typed;
    auto& pair = view.limits[static_cast<int>(kind)];
    const int edited = higher ? 1 : 0;
    pair[edited] = shortest(v);
    // The pair is compared after the edit. With fidelity limits 20 and 40, a lower limit of 50
    // raises the higher one to 50, while a higher limit of 10 is put back to 20, so the typed
    // value is lost. With the same cover limits, typing 10 as the higher one keeps it and lowers
    // the other to 10.
    if (settingNumber(pair[1]) >= settingNumber(pair[0])) return true;
    if (kind == LimitKind::Cover)
        pair[1 - edited] = pair[edited];
    else
        pair[1] = pair[0];
    return true;
}

NumberField standardGroupSizeField(int mode) {
    // The bounds 0 and 100 are themselves excluded by the two calls that follow, in line with
    // inGroupSizeRange. The mode changes only the caption.
    return NumberField(mode == 1 ? "Only the size of target group Np / N is fixed to" : "The size of target group is", 0, 100)
        .aboveLow()
        .belowHigh();
}

bool editStandardGroupSize(OptionsView& view, const std::string& text) {
    const std::optional<double> p = numberInField(text, standardGroupSizeField(view.standardisationMode));
    if (!p) return false;
    view.standardGroupSize = shortest(*p);
    return true;
}

std::vector<std::int32_t> currentGroupNumbers(const AppState& state) {
    const Table& t = state.table;
    const std::int32_t count = std::clamp<std::int32_t>(
        t.releveCount, 0, static_cast<std::int32_t>(std::min(t.releveSeparatorLevels.size(), t.releveGroupNumbers.size())) - 1);
    if (count <= 0) return {};
    std::vector<std::int32_t> groups = numberReleveGroups(t.releveSeparatorLevels, count, groupCut(state));
    // The numbering starts with an element for index 0, which is no display column. Removing it
    // puts column 1 at index 0, as the group-size functions expect when they count columns by the
    // list's length.
    groups.erase(groups.begin());
    return groups;
}

void chooseStandardisation(OptionsView& view, int mode, std::span<const std::int32_t> groups) {
    // A mode outside the range goes to the nearest end, so 5 becomes 2. Modes 0 and 1 leave the
    // group size alone, but still ask for renumbering at OK.
    view.standardisationMode = std::clamp(mode, 0, 2);
    view.renumberGroups = true;
    if (view.standardisationMode != 2) return;
    const std::string p = groupSizeProposal(groups, view.allButLastGroup == 1);
    // With fewer than two groups the proposal is empty, and the size already in the view is kept.
    if (!p.empty()) view.standardGroupSize = p;
}

void chooseGroupScope(OptionsView& view, int scope, std::span<const std::int32_t> groups) {
    // Set before the proposal is computed, because the scope decides which formula is used.
    view.allButLastGroup = scope == 1 ? 1 : 0;
    const std::string p = groupSizeProposal(groups, view.allButLastGroup == 1);
    if (!p.empty()) view.standardGroupSize = p;
}

bool chooseNScope(OptionsView& view, int scope) {
    const int n = scope == 1 ? 1 : 0;
    if (view.nWithinHigherLevel == n) return false;
    view.nWithinHigherLevel = n;
    // Going back to the whole data set does not tick this option again.
    if (n == 1) view.useTargetGroupSize = false;
    return true;
}

std::string lockedGroupSize(std::span<const std::int32_t> groups) {
    // The last column's number serves as the group count; the check also prevents a division by
    // zero.
    if (groups.empty() || groups.back() <= 0) return {};
    return formatPercent(100.0 / groups.back(), 1);
}

std::string formatPercent(double value, int minDecimals) {
    char buf[64];
    // Three fixed decimals guarantee a point for the trimming below. Zeros are then dropped from
    // the end, but at least minDecimals digits stay: 25 becomes "25.0" with one decimal required
    // and "25" with none, where the bare point is removed too. 12.5 gives "12.5" either way.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    std::string s(buf, r.ptr);
    const std::size_t point = s.find('.');
    std::size_t keep = s.size();
    while (keep > point + 1 + static_cast<std::size_t>(minDecimals) && s[keep - 1] == '0') --keep;
    s.resize(keep);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string groupSizeProposal(std::span<const std::int32_t> groupNumbers, bool allButLast) {
    if (groupNumbers.empty()) return {};
    const std::int32_t k = groupNumbers.back();
    if (k <= 1) return {};
    if (!allButLast) return formatPercent(100.0 / k, 0);
    std::size_t before = 0;
    while (before < groupNumbers.size() && groupNumbers[before] != k) ++before;
    // Gives the mean size of the groups before the last one, as a percentage of all columns. With
    // 10 columns and three groups, the last holding 2 columns, before is 8 and the result is 8 /
    // 10 * 100 / 2 = 40. The count is right only if the last group's columns stand together at the
    // end. k is at least 2 here, so the divisor is not zero.
    const double p = static_cast<double>(before) / static_cast<double>(groupNumbers.size()) * 100.0 / (k - 1);
    const std::string shown = formatPercent(p, 0);
    // A tiny share can round to "0", which lies outside the permitted range, so anything below
    // 0.01 is raised to "0.01".
    return settingNumber(shown) < 0.01 ? "0.01" : shown;
}

}  // namespace kavro

namespace kavro {

bool isExecutableFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Follows symbolic links, so a link to a program counts as the program. Errors arrive in ec
    // instead of being thrown, and a path that cannot be examined is refused.
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // One execute bit is enough, whether for owner, group or others; it is not checked which of
    // them applies to the current user.
    return (st.permissions() & exec) != fs::perms::none;
}

}  // namespace kavro
