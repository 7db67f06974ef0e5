/*
 * Turns the relevés of one colour into a checked cluster table by running an outside engine, and
 * keeps the dialog's choices in the settings. The parameters pass through one chain of checks,
 * which both the run and Continue call before doing anything else. The run then writes the
 * engine's input into a private folder, starts the engine there, reads its table back and compares
 * it with the colour's relevés. Continue wraps this run: it stores the choices, asks about an
 * existing file, closes a loaded viewer, and writes and hands over the table once the run reports
 * success. A flag in the application state, held during a run, keeps a second outside program from
 * starting.
 */
#include "core/app/classification/pcord_commands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/options/options_view.h"
#include "core/app/outside_run.h"
#include "core/app/settings.h"
#include "core/editing/separators.h"
#include "core/export/releve_cornell.h"
#include "core/export/text_sink.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/flag_guard.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramInfo = "Program Info";
constexpr const char* kEngineName = "kavro-cluster";
// Both file names serve twice, as arguments for the engine and as paths inside the run folder, so
// each pair of uses has to keep the same name.
constexpr const char* kInputFile = "temp.cc!";
constexpr const char* kOutputFile = "pcord.csv";
constexpr const char* kEngineTitle = "The cluster engine";

// A settings line counts as unset when its text sorts below five blanks.
bool unset(const std::string& text) { return text < std::string(5, ' '); }

// Reads a stored choice as an index from 0 to largest. Text that is unset, negative or too large
// gives the fallback, and a fraction is cut off: with largest 6, "2.9" gives 2 while "6.5" gives
// the fallback. The range is tested before the cast, so a huge number never reaches the conversion
// to int.
int storedIndex(const AppState& state, Setting line, int fallback, int largest) {
    const std::string& text = settingText(state, line);
    if (unset(text)) return fallback;
    const double value = readLeadingNumber(text);
    return value >= 0 && value <= largest ? static_cast<int>(value) : fallback;
}

std::string shortest(double value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

void tell(Platform& platform, const std::string& text, MsgIcon icon = MsgIcon::Exclamation,
          const std::string& title = kProgramInfo) {
    platform.ui.messageBox(text, MsgButtons::Ok, icon, title);
}

// Used by the check and by the writer of the input file alike, so that what was checked is what
// gets written. Refusals of the boxes are dropped here: an unreadable power becomes 0. The caller
// must therefore have checked the power for transformation 0 and the cut levels for transformation
// 1.
ReleveCornellOptions cornellOptions(const PcOrdParams& p) {
    ReleveCornellOptions o;
    o.colourIndex = p.colourIndex;
    o.power = numberInField(p.power, powerField()).value_or(0);
    switch (p.transformation) {
        case 1:
            o.transformation = CornellTransformation::PseudospeciesCutLevels;
            o.cutLevels = readCutLevels(p.cutLevels, kPcOrdCutLevelsBox).levels;
            break;
        case 2:
            o.transformation = CornellTransformation::Logarithm;
            break;
        case 3:
            o.transformation = CornellTransformation::FloatingCutLevel;
            break;
        default:
            o.transformation = CornellTransformation::Power;
            break;
    }
    return o;
}

// The first source number that two relevés of the colour share.
std::optional<std::int32_t> repeatedSourceNumber(const Table& t, std::int32_t colour) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (t.releveColours[ix(c)].index == colour) numbers.push_back(t.releveNumbers[ix(c)].sourceNumber);
    // Sorting brings equal numbers next to each other, so one pass over neighbours finds a repeat.
    // The number returned is the smallest repeated one: 7, 3, 9, 3, 7 sorts to 3, 3, 7, 7, 9 and
    // gives 3.
    std::sort(numbers.begin(), numbers.end());
    const auto repeat = std::adjacent_find(numbers.begin(), numbers.end());
    if (repeat == numbers.end()) return std::nullopt;
    return *repeat;
}

// Whether the engine's table names each relevé of the colour once and puts
// it into one of the level's groups at every level, K groups down to 2.
std::string tableProblem(const Table& t, std::int32_t colour, std::int32_t releves, std::int32_t groups,
                         const ClusterTable& table) {
    // Each text returned is the end of a sentence that the caller begins with "The cluster
    // engine's table". The line count matters for the search below too: as the colour's numbers
    // are distinct, finding all n of them in n lines leaves no room for a duplicate or foreign
    // line.
    if (table.lineCount() != releves)
        return "holds " + std::to_string(table.lineCount()) + " relev\xE9s instead of " + std::to_string(releves);
    // A table from K groups down to 2 has K - 1 levels, so 5 groups need 4.
    if (table.levelCount != groups - 1)
        return "holds " + std::to_string(table.levelCount) + " levels instead of " + std::to_string(groups - 1);
    const ReleveNumberIndex index(table.releveNumbers);
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (t.releveColours[ix(c)].index == colour && index.find(t.releveNumbers[ix(c)].sourceNumber) < 0)
            return "names no relev\xE9 " + std::to_string(t.releveNumbers[ix(c)].sourceNumber);
    for (std::int32_t line = 0; line < table.lineCount(); ++line)
        for (std::int32_t level = 1; level <= table.levelCount; ++level) {
            // Level 1 has all the groups and each further level one fewer. With 5 groups, level 1
            // allows the values 1 to 5 and level 4 allows 1 and 2.
            const std::int32_t most = groups - level + 1;
            if (const std::int32_t v = table.value(line, level); v < 1 || v > most)
                return "puts relev\xE9 " + std::to_string(table.releveNumbers[ix(line)]) + " into group " +
                       std::to_string(v) + " of a level of " + std::to_string(most) + " groups";
        }
    return {};
}

}  // namespace

std::string clusterEngineProgram(const AppState& state) {
    // With no program file known there is no folder to start from, and the bare name is returned.
    if (state.shell.programFile.empty()) return kEngineName;
    return (fs::path(state.shell.programFile).parent_path() / kEngineName).string();
}

// Beta is not among the settings read here, so it keeps the default of PcOrdParams. The texts for
// power and cut levels are taken over as stored; checkPcOrdParams judges them later.
PcOrdParams storedPcOrdParams(const AppState& state) {
    PcOrdParams p;
    p.colourIndex = std::clamp(state.selectors.releveColourIndex, 0, 7);
    const std::string& output = settingText(state, Setting::pcOrdMatrixFile);
    p.outputPath = unset(output) ? (fs::path(state.programFolder) / "pcord.csv").string() : output;
    p.distance = storedIndex(state, Setting::pcOrdTransformation, 3, 6);
    p.linkage = storedIndex(state, Setting::pcOrdClusteringMethod, 5, 7);
    p.transformation = storedIndex(state, Setting::pcOrdDataTransformation, 0, 3);
    if (const std::string& power = settingText(state, Setting::pcOrdPowerTransformation); !unset(power)) p.power = power;
    if (const std::string& levels = settingText(state, Setting::pcOrdCutLevels); !unset(levels)) p.cutLevels = levels;
    // For a colour with fewer than three relevés this is below 2, even "-1" for an empty one. The
    // check refuses such a colour before it looks at this number.
    p.clusters = std::to_string(relevesOfColour(state.table, p.colourIndex) - 1);
    return p;
}

NumberField powerField() {
    // Large powers meet the exchange file's width, which the check of the relevés tells.
    return NumberField("Power p", 0);
}

NumberField flexibleBetaField() { return NumberField("Flexible Beta", -1, 1).belowHigh(); }

NumberField pcOrdClusterCountField(const AppState& state, std::int32_t colourIndex) {
    // The lower limit of 2 for the upper bound keeps the range from turning round: two relevés
    // would otherwise give a range from 2 to 1. Ten relevés give 2 to 9.
    return NumberField("No. of clusters", 2, std::max(2, relevesOfColour(state.table, colourIndex) - 1)).wholeOnly();
}

// Returns the first refusal found, so the order decides which message the user sees. Later steps
// build on earlier ones: the index ranges come first, and the power and cut levels are tested
// before cornellOptions converts them without reporting errors.
PcOrdCheck checkPcOrdParams(const AppState& state, const PcOrdParams& p) {
    if (p.distance < 0 || p.distance > 6 || p.linkage < 0 || p.linkage > 7 || p.transformation < 0 ||
        p.transformation > 3)
        return {"Please choose a distance measure, a group linkage method and a data transformation.", kProgramInfo,
                MsgIcon::Information};
    if (p.linkage == kWardsMethod && p.distance < 3)
        return {"Ward's method is not compatible with Jaccard and Sorensen distance measures.", "KAVRO",
                MsgIcon::Information};
    if (p.outputPath.find_first_of("()") != std::string::npos)
        return {"File name contains incorrect characters!", "KAVRO", MsgIcon::Critical};
    // Boxes that the chosen method does not use are not tested, here and for the power and cut
    // levels below, so leftover text in them cannot block a run. This is the one refusal that also
    // asks for the beta box to be reset.
    if (const NumberField beta = flexibleBetaField(); p.linkage == kFlexibleBeta && !numberInField(p.beta, beta))
        return {numberRefusal(p.beta, beta), "KAVRO", MsgIcon::Exclamation, true};
    if (p.transformation == 0) {
        const NumberField power = powerField();
        if (!numberInField(p.power, power)) return {numberRefusal(p.power, power), "KAVRO", MsgIcon::Exclamation};
    }
    if (p.transformation == 1)
        if (const CutLevelsRead levels = readCutLevels(p.cutLevels, kPcOrdCutLevelsBox); !levels.ok())
            return {levels.refusal, "KAVRO", MsgIcon::Exclamation};
    const Table& t = state.table;
    // Three relevés are the fewest that leave a valid number of clusters, namely exactly 2.
    if (relevesOfColour(t, p.colourIndex) < 3)
        return {"Please select more relev\xE9s for the analysis", kProgramInfo, MsgIcon::Critical};
    if (const NumberField clusters = pcOrdClusterCountField(state, p.colourIndex); !numberInField(p.clusters, clusters))
        return {numberRefusal(p.clusters, clusters), "KAVRO", MsgIcon::Exclamation};
    if (const std::string problem = releveCornellProblemText(checkReleveCornell(t, cornellOptions(p))); !problem.empty())
        return {problem, kProgramInfo, MsgIcon::Exclamation};
    // The engine's table names relevés by source number alone, so two equal numbers could not be
    // matched to their lines. tableProblem also relies on this uniqueness.
    if (const auto repeated = repeatedSourceNumber(t, p.colourIndex))
        return {"Two relev\xE9s of this colour have the number " + std::to_string(*repeated) +
                    ": the clusters could not be told apart. Please give them numbers of their own.",
                kProgramInfo, MsgIcon::Exclamation};
    return {};
}

std::int32_t pcOrdGroupCount(const AppState& state, const PcOrdParams& p) {
    const NumberField field = pcOrdClusterCountField(state, p.colourIndex);
    // Text that the field refuses gives its lower bound, 2, so the checks must come first if the
    // user's number is to count.
    return static_cast<std::int32_t>(numberInField(p.clusters, field).value_or(field.low));
}

// The result starts as Failed, so an early return needs to set an outcome only for a cancellation.
// Each of these returns has already told the user why, and callers need no message of their own.
PcOrdRunResult clusterWithPcOrd(AppState& state, Platform& platform, const PcOrdParams& params) {
    PcOrdRunResult result;
    if (const PcOrdCheck check = checkPcOrdParams(state, params); !check.ok()) {
        tell(platform, check.message, check.icon, check.title);
        result.resetBeta = check.resetBeta;
        return result;
    }
    // This test has to stand before the guard: once the guard has taken the flag, the test would
    // refuse this very run.
    if (state.outsideProgramRunning) {
        tell(platform, "An outside program is running already; please wait until it ends.");
        return result;
    }
    FlagGuard running(state.outsideProgramRunning);
    const std::string program = clusterEngineProgram(state);
    if (!isExecutableFile(program)) {
        tell(platform, "The cluster engine " + program + " was not found: it belongs beside the program.");
        return result;
    }
    std::string error;
    const auto folder = OutsideRunFolder::make(state, error);
    if (!folder) {
        tell(platform, "No folder for the cluster analysis could be made: " + error);
        return result;
    }
    const Table& t = state.table;
    {
        // The block ends the writer and its progress box before the engine is started on the same
        // file.
        SafeFileWriter input(folder->file(kInputFile), false);
        TextSink sink([&input](std::string_view block) { return input.write(block); });
        ProgressScope scope(platform.ui, "Cluster analysis input file");
        const ReleveCornellResult written = writeReleveCornell(t, cornellOptions(params), sink, scope.callback());
        if (written.status == ReleveCornellStatus::Cancelled) {
            tell(platform, "The cluster analysis was cancelled.", MsgIcon::Information);
            result.outcome = PcOrdOutcome::Cancelled;
            return result;
        }
        // The order counts: flush hands the sink's remaining text to the writer, finish ends the
        // writing, and commit comes last. A failure at one step skips those after it, so an
        // incomplete file is not committed.
        if (!sink.flush() || !input.finish() || !input.commit()) {
            tell(platform, "The input file of the cluster analysis could not be written: " + input.error());
            return result;
        }
    }

    const std::int32_t releves = relevesOfColour(t, params.colourIndex);
    // Set before the engine starts, so the number is in the result even when the run fails or is
    // cancelled.
    result.groups = pcOrdGroupCount(state, params);
    OutsideRunRequest request;
    request.caption = "Calculation of Cluster Analysis";
    request.program = program;
    // The file names are given without a folder because the engine runs in the private one. Beta
    // is passed for all linkage methods; unless Flexible Beta is chosen it is the fixed -0.25,
    // whatever the box holds.
    request.arguments = {"pcord",
                         kInputFile,
                         kOutputFile,
                         "--distance",
                         std::to_string(params.distance),
                         "--linkage",
                         std::to_string(params.linkage),
                         "--beta",
                         shortest(params.linkage == kFlexibleBeta
                                      ? numberInField(params.beta, flexibleBetaField()).value_or(-0.25)
                                      : -0.25),
                         "--groups",
                         std::to_string(result.groups)};
    request.folder = folder->path();
    request.stallTimeout = outsideProgramTimeout(state);
    OutsideRunResult run;
    {
        // The guard has a block of its own, so the clock stands still during the run but not while
        // the messages below wait for an answer.
        FlagGuard clock(state.shell.clockPaused);
        run = runOutsideProgram(platform, request);
    }
    if (run.status == OutsideRunStatus::Cancelled) {
        tell(platform, "The cluster analysis was cancelled; nothing was handed over.", MsgIcon::Information);
        result.outcome = PcOrdOutcome::Cancelled;
        return result;
    }
    if (run.status != OutsideRunStatus::Finished) {
        tell(platform, outsideRunFailureText(kEngineTitle, request, run));
        return result;
    }
    std::optional<std::string> bytes = readWholeFile(folder->file(kOutputFile));
    // A finished run does not prove that a table was written, so a file that cannot be read is
    // reported separately.
    if (!bytes) {
        tell(platform, "The cluster engine ended without writing its cluster table.");
        return result;
    }
    const ReadResult<ClusterTable> read = readClusterTable(*bytes, t.maxReleves);
    if (!read.ok()) {
        tell(platform, "The cluster engine's table cannot be used: " + read.error->problem + read.error->where() + ".");
        return result;
    }
    // A table can be well formed and still not belong to this run, so it is compared with the
    // colour's relevés and the number of groups asked for.
    if (const std::string problem = tableProblem(t, params.colourIndex, releves, result.groups, *read.staged);
        !problem.empty()) {
        tell(platform, "The cluster engine's table " + problem + ".");
        return result;
    }
    result.outcome = PcOrdOutcome::Clustered;
    result.tableText = std::move(*bytes);
    result.clusters = std::make_shared<const ClusterTable>(std::move(*read.staged));
    return result;
}

PcOrdContinueResult continuePcOrd(AppState& state, Platform& platform, const PcOrdParams& params) {
    PcOrdContinueResult result;
    state.clusters.externalRunStep = 0;
    // The same check runs again inside clusterWithPcOrd. It is needed here as well, so that
    // refused choices are neither stored nor cause the viewer to be closed.
    if (const PcOrdCheck check = checkPcOrdParams(state, params); !check.ok()) {
        tell(platform, check.message, check.icon, check.title);
        result.resetBeta = check.resetBeta;
        return result;
    }
    // The choices are stored before the question about the file and before the run, so they remain
    // stored when the user declines or the run fails. Beta and the number of clusters are not
    // stored.
    setSettingText(state, Setting::pcOrdMatrixFile, params.outputPath);
    setSettingNumber(state, Setting::pcOrdTransformation, params.distance);
    setSettingNumber(state, Setting::pcOrdClusteringMethod, params.linkage);
    setSettingNumber(state, Setting::pcOrdDataTransformation, params.transformation);
    setSettingText(state, Setting::pcOrdPowerTransformation, params.power);
    setSettingText(state, Setting::pcOrdCutLevels, params.cutLevels);

    std::error_code ec;
    // With an error code, fs::exists does not throw; if the path cannot be examined it gives
    // false, no question is asked, and a problem shows up when the file is written. The path is
    // converted for display only.
    if (fs::exists(params.outputPath, ec) &&
        platform.ui.messageBox("The file " + utf8ToCp1250(params.outputPath) + " exists already. Replace it?",
                               MsgButtons::YesNo, MsgIcon::Question, kProgramInfo) != MsgResult::Yes)
        return result;
    // This happens before the run, so the viewer stays closed if the run is then cancelled or
    // fails.
    if (state.clusters.viewer.loaded) closeClusterViewer(state, platform);

    const PcOrdRunResult run = clusterWithPcOrd(state, platform, params);
    if (run.outcome != PcOrdOutcome::Clustered) return result;
    SafeFileWriter out(params.outputPath);
    // The output file is opened only after a successful run, and commit is reached only if all
    // steps before it succeeded.
    if (!out.ok() || !out.write(run.tableText) || !out.finish() || !out.commit()) {
        tell(platform, "The cluster table " + utf8ToCp1250(params.outputPath) + " cannot be written: " + out.error() +
                           ".");
        return result;
    }
    result.request = handOverClusterResult(state, platform, params.outputPath);
    result.handedOver = true;
    return result;
}

std::optional<std::string> choosePcOrdOutput(Platform& platform, const std::string& current) {
    FileDialogRequest request;
    request.title = "Save MATRIX2 resulting file to:";
    request.fileName = current;
    request.filter = "Text file CSV|*.csv|All files (*.*)|*.*";
    request.save = true;
    // Continue asks before it replaces a file.
    request.overwritePrompt = false;
    return platform.ui.fileDialog(request);
}

GuiRequest showPcOrdClusterDialog(AppState&, Platform&) { return GuiRequest{.dialog = "PcOrdClusterDialog"}; }

}  // namespace kavro
