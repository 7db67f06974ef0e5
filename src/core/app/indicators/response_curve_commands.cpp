/*
 * Runs R on the vegetation table and brings its results back, either as a graph and figures to
 * show or as values stored in the table. Both entry points, the species curves and the optimum
 * models, refuse to start while another outside run goes on, then check their input, the R program
 * and the script before any process is launched. They share one routine that writes the data into
 * a run folder, starts the script there and accepts the result only when every check on it has
 * passed. The table is changed only after that, behind an undo backup, so a cancelled or failed
 * run leaves it as it was.
 */
#include "core/app/indicators/response_curve_commands.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/options/options_view.h"
#include "core/app/outside_run.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/formats/response_table.h"
#include "core/header/selected_cells.h"
#include "core/indicators/response_curves.h"
#include "core/util/files.h"
#include "core/util/flag_guard.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "KAVRO";
constexpr const char* kDataFile = "data.txt";
constexpr const char* kResultFile = "result_table.csv";
constexpr const char* kGraphFile = "graph.png";
constexpr int kGroupLimit = 20;
// Compared with less-than, so 10 relevés are refused and 11 are enough, which matches the "more
// than 10" of the message.
constexpr int kFewestReleves = 11;

void tell(Platform& platform, const std::string& text, MsgIcon icon = MsgIcon::Critical) {
    platform.ui.messageBox(text, MsgButtons::Ok, icon, kTitle);
}

const char* functionCaption(int index) {
    static constexpr const char* kCaptions[] = {"Gauss", "GLM", "GAM", "HOF"};
    // The clamp keeps the array access in bounds: an index of 7 reads entry 3, "HOF".
    return kCaptions[std::clamp(index, 0, 3)];
}

// Builds the model set of a run that fits a single function, where GLM, GAM and HOF take over the
// variant chosen in the dialog and Gauss is a plain switch. Index 3 lands in the default branch.
ResponseModels oneFunction(int index, const ResponseCurveParams& p) {
    ResponseModels m;
    switch (index) {
        case 0: m.gauss = true; break;
        case 1: m.glm = p.glmChoice; break;
        case 2: m.gam = p.gamChoice; break;
        default: m.hof = p.hofChoice; break;
    }
    return m;
}

// Group and all-species runs fit exactly one function, which keeps their result rows at one block
// of six values. Only the one-species mode combines ticks, and there an unticked function gets 0
// instead of its variant: with Gauss and GAM ticked and gamChoice 14, the set is gauss true, glm
// 0, gam 14, hof 0.
ResponseModels modelsOf(const ResponseCurveParams& p) {
    if (p.mode == 1) return oneFunction(p.groupFunction, p);
    if (p.mode == 2) return oneFunction(p.savedFunction, p);
    ResponseModels m;
    m.gauss = p.gauss;
    m.glm = p.glm ? p.glmChoice : 0;
    m.gam = p.gam ? p.gamChoice : 0;
    m.hof = p.hof ? p.hofChoice : 0;
    return m;
}

// Walks the folders of PATH in order and returns the first one's executable of that name, or an
// empty string when none has it or PATH is unset.
std::string searchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // Without a further colon the remainder becomes empty, which ends the loop after this last
        // folder.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty entry, as between the colons of "/a::/b", is passed over, so the name is never
        // tried relative to the current folder.
        if (folder.empty()) continue;
        const std::string candidate = (fs::path(folder) / name).string();
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// "" when R can be started; else what to tell.
std::string programProblem(const AppState& state, const std::string& program) {
    const std::string& set = settingText(state, Setting::rPath);
    // An empty program can only come from a blank setting whose search found nothing, since
    // rProgram returns the setting itself otherwise. The two cases get different advice: install
    // R, or correct the path.
    if (trim(set).empty() && program.empty())
        return "R was not found: there is no Rscript on the search path.\r\nPlease install R (Debian: r-base-core "
               "and r-cran-mgcv) or give the path of Rscript under External Program Paths.";
    if (!isExecutableFile(program))
        return "R was not found: the R path " + program +
               " names no executable program.\r\nPlease give the path of Rscript under External Program Paths.";
    return {};
}

// The script must be a regular, readable file that nobody but its owner can change.
std::string scriptProblem(const std::string& path) {
    std::error_code ec;
    const fs::file_status file = fs::status(path, ec);
    if (ec || !fs::is_regular_file(file) || !isReadableRegularFile(path))
        return "The R script " + path + " of this installation is missing. Please reinstall KAVRO.";
    // The folder is checked as well as the file, because whoever may write in the folder can put
    // another file in the script's place. The error code is reused here and tested below, so a
    // folder whose status cannot be read also stops the run.
    const fs::file_status folder = fs::status(fs::path(path).parent_path(), ec);
    const auto others = fs::perms::others_write;
    if ((file.permissions() & others) != fs::perms::none || ec || (folder.permissions() & others) != fs::perms::none)
        return "The R script " + path + " or its folder can be changed by any user; it is not run.";
    return {};
}

// The count of the script's "LEFT OUT n" line; none when the line is missing or its count is no whole number.
std::optional<std::int64_t> leftOutCount(std::string_view output) {
    constexpr std::string_view kWord = "LEFT OUT ";
    for (const std::string& line : splitTextLines(output)) {
        // The first line with this prefix decides: if its count is malformed the result is none,
        // and later lines are not tried.
        if (!line.starts_with(kWord)) continue;
        const std::string count = trim(std::string_view(line).substr(kWord.size()));
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
        // The number must use up the whole trimmed text, so "LEFT OUT 3" gives 3 while "LEFT OUT
        // 3x", an empty count and one too large for 64 bits give none. A minus sign is parsed,
        // which is why the caller checks the range.
        if (ec != std::errc() || end != count.data() + count.size()) return std::nullopt;
        return n;
    }
    return std::nullopt;
}

// Tests the eight-byte PNG signature and asks for at least one byte after it; the image data
// itself is not decoded.
bool isPng(std::string_view bytes) { return bytes.size() > 8 && bytes.starts_with("\x89PNG\r\n\x1a\n"); }

struct RRun {
    // Filled last, once every check has passed, so an empty table is the callers' sign that there
    // is nothing to use.
    std::optional<ResponseTable> table;
    std::string graph;
    std::int64_t leftOut = 0;
    // Tells the user's own cancelling, which gets no message, from a failure that has already been
    // reported.
    bool cancelled = false;
};

// Writes the data, runs the script, reads and checks its table (and graph).
// `sent` counts the samples of the data, `sentWhat` names them.
RRun runScript(const AppState& state, Platform& platform, const std::string& program, const std::string& caption,
               const std::string& data, std::size_t sent, const std::string& sentWhat,
               const std::vector<std::string>& words,
               const std::vector<std::string>& names, std::size_t fieldCount, bool wantGraph) {
    // Each early return below hands back a run without a table, after telling the user why unless
    // the user cancelled. Callers therefore need no message of their own.
    RRun run;
    std::string error;
    const auto folder = OutsideRunFolder::make(state, error);
    if (!folder) {
        tell(platform, "No folder for the R run could be made: " + error);
        return run;
    }
    {
        // The inner block ends the writer's life before R is started, so the data file is
        // committed and let go by the time the script reads it.
        SafeFileWriter file(folder->file(kDataFile), false);
        if (!file.write(data) || !file.finish() || !file.commit()) {
            tell(platform, "The data for R could not be written: " + file.error());
            return run;
        }
    }
    OutsideRunRequest request;
    request.caption = caption;
    request.program = program;
    // The order matters to Rscript: its own options come first, then the script, and what follows
    // is passed to the script, here the run folder and then the call words. With --vanilla R reads
    // no user or site profile and restores no saved workspace, so personal settings cannot alter
    // the result.
    request.arguments = {"--vanilla", responseScriptPath(state), folder->path()};
    request.arguments.insert(request.arguments.end(), words.begin(), words.end());
    request.folder = folder->path();
    request.stallTimeout = outsideProgramTimeout(state);
    const OutsideRunResult result = runOutsideProgram(platform, request);
    if (result.status == OutsideRunStatus::Cancelled) {
        run.cancelled = true;
        return run;
    }
    if (result.status != OutsideRunStatus::Finished) {
        tell(platform, outsideRunFailureText("R", request, result));
        return run;
    }
    const auto bytes = readWholeFile(folder->file(kResultFile));
    if (!bytes) {
        tell(platform, std::string("R ended without writing its result table ") + kResultFile + ".");
        return run;
    }
    // The names and the field count of the data just sent are handed to the reader, so the answer
    // is measured against the question. The table stays in this local until the graph and the
    // count have been checked too.
    ReadResult<ResponseTable> read = readResponseTable(*bytes, names, fieldCount);
    if (!read.ok()) {
        tell(platform, std::string("R's result table ") + kResultFile + " " + read.error->problem +
                           read.error->where() + "; nothing was taken from it.");
        return run;
    }
    if (wantGraph) {
        auto png = readWholeFile(folder->file(kGraphFile));
        if (!png || !isPng(*png)) {
            tell(platform, std::string("R ended without drawing its graph ") + kGraphFile + ".");
            return run;
        }
        run.graph = std::move(*png);
    }
    // A count outside 0..sent means the script and this program disagree about the data.
    const std::optional<std::int64_t> leftOut = leftOutCount(result.output);
    if (!leftOut || *leftOut < 0 || *leftOut > static_cast<std::int64_t>(sent)) {
        const std::string said = leftOut ? "says it left out " + std::to_string(*leftOut) : "does not say how many it left out";
        tell(platform, "R " + said + " of the " + std::to_string(sent) + " " + sentWhat +
                           " sent; nothing was taken from its result.");
        return run;
    }
    run.leftOut = *leftOut;
    run.table = std::move(read.staged);
    return run;
}

// Proposes a name that carries the function, such as "KAVRO_final_outputGLM.txt", inside the
// working folder when one is set. An empty result means the user chose no file.
std::optional<std::string> askOutputFile(const AppState& state, Platform& platform, int function) {
    FileDialogRequest request;
    const std::string caption = functionCaption(function);
    request.title = "Export of Species Response Important Values for " + caption;
    const std::string name = "KAVRO_final_output" + caption + ".txt";
    request.fileName = state.workingFolder.empty() ? name : (fs::path(state.workingFolder) / name).string();
    request.filter = "Text file TXT|*.txt|All files (*.*)|*.*";
    request.save = true;
    return platform.ui.fileDialog(request);
}

void storeAllSpecies(AppState& state, Platform& platform, const ResponseCurveParams& p,
                     const std::vector<std::int32_t>& rows, const ResponseTable& table, const std::string& path) {
    Table& t = state.table;
    // Must come before the first change to the species data, otherwise undo could not bring the
    // former texts back.
    takeUndoBackup(state);
    // Field 0 of a result row is the species name, so the choices 0 to 4 map to fields 1 to 5:
    // savedValue 3 (Opt/prob) reads field 4.
    const std::size_t column = static_cast<std::size_t>(std::clamp(p.savedValue, 0, 4)) + 1;
    // Result row k belongs to table row rows[k] by position alone, so the two lists must keep the
    // same length and order.
    for (std::size_t k = 0; k < rows.size(); ++k)
        t.speciesDataTexts[ix(rows[k])] = resultValueText(table.rows[k][column]);
    state.tableModified = true;

    std::string text = responseOutputHeading() + "\r\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::int32_t row = rows[k];
        ResponseOutputRow line;
        line.name = t.speciesRecords[ix(row)].name;
        line.layer = t.speciesLayers[ix(row)];
        // The occurrence list is divided by four to get the frequency: 12 entries count as 3
        // occurrences. It is looked up by the species' id, while name and layer go by table row.
        line.frequency = static_cast<std::int64_t>(t.speciesOccurrences[ix(t.speciesRecords[ix(row)].id)].size() / 4);
        // Writes all six result fields to the file, although only one of them went into the
        // species data. This needs rows of at least seven fields, which the single function of
        // this mode provides.
        for (std::size_t f = 0; f < 6; ++f) line.values[f] = table.rows[k][f + 1];
        text += responseOutputLine(line) + "\r\n";
    }
    // The file comes after the table update, so a failed write costs only the file, and the
    // message says that the values are in place.
    SafeFileWriter file(path);
    if (!file.write(text) || !file.finish() || !file.commit())
        tell(platform, "The values are in the species data, but the file " + path +
                           " could not be written: " + file.error());
}

}  // namespace

std::string rProgram(const AppState& state) {
    const std::string& set = settingText(state, Setting::rPath);
    // Trimming only decides whether the setting counts as blank; a set path is returned as it was
    // entered and is not replaced by the search, even when it names no program.
    if (!trim(set).empty()) return set;
    return searchPath("Rscript");
}

std::string responseScriptPath(const AppState& state) {
    // With no known program file the bare script name is returned, which is then relative to the
    // current folder.
    if (state.shell.programFile.empty()) return kResponseScriptName;
    return (fs::path(state.shell.programFile).parent_path() / kResponseScriptName).string();
}

GuiRequest showResponseCurves(AppState& state, Platform&) {
    // An empty request opens nothing, so the dialog appears only when there is a species row to
    // analyse.
    if (state.table.shownSpeciesCount <= 0) return {};
    return GuiRequest{.dialog = "ResponseCurvesDialog"};
}

ResponseRunResult runResponseCurves(AppState& state, Platform& platform, const ResponseCurveParams& p) {
    ResponseRunResult result;
    // Has to be tested before the guard below takes the flag, or the run would refuse itself. The
    // outcome starts as Refused, so the plain returns up to the launch need not set it.
    if (state.outsideProgramRunning) {
        tell(platform, "R is running already.", MsgIcon::Exclamation);
        return result;
    }
    // Held until the function returns, through the message boxes, the file dialog and the run
    // itself, so neither this command nor the optimum models can start a second run meanwhile.
    FlagGuard guard(state.outsideProgramRunning);
    const Table& t = state.table;
    const std::vector<std::int32_t> releves = releveIdsOfColour(t, p.releveColour);
    if (static_cast<int>(releves.size()) < kFewestReleves) {
        tell(platform, "Please, select more than 10 relev\xE9s by " + toUpperCp1250(releveColourName(p.releveColour)) +
                           " colour!");
        return result;
    }
    std::vector<std::int32_t> rows;
    if (p.mode == 0) {
        // Rows count from 1 to shownSpeciesCount; a current row outside that range ends the call
        // without a message.
        if (p.currentSpeciesRow < 1 || p.currentSpeciesRow > t.shownSpeciesCount) return result;
        rows.push_back(p.currentSpeciesRow);
    } else if (p.mode == 1) {
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
            if (t.speciesColours[ix(r)].index == p.speciesColour && !isGroupRow(t, r)) rows.push_back(r);
        if (rows.empty()) {
            tell(platform, "Please, select some " + toUpperCp1250(speciesColourName(p.speciesColour)) + " species!");
            return result;
        }
        // Exactly 20 species still pass and 21 are refused.
        if (static_cast<int>(rows.size()) > kGroupLimit) {
            tell(platform, "Please, reduce the number of selected species! (limit = 20)");
            return result;
        }
    } else {
        // The "###" rows of species groups hold no species.
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
            if (!isGroupRow(t, r)) rows.push_back(r);
        if (rows.empty()) {
            tell(platform, "The table holds no species to analyse.", MsgIcon::Exclamation);
            return result;
        }
    }
    ResponseCall call;
    call.typeOfMode = p.mode == 1 ? 2 : 1;
    // The all-species run only stores numbers, so no graph is requested, and the same flag later
    // tells runScript whether to demand one.
    call.printGraph = p.mode != 2;
    call.models = modelsOf(p);
    call.transform = std::clamp(p.transform, 0, 2);
    if (call.models.count() == 0) {
        tell(platform, "Please, tick at least one function.", MsgIcon::Exclamation);
        return result;
    }

    const std::string program = rProgram(state);
    if (const std::string problem = programProblem(state, program); !problem.empty()) {
        tell(platform, problem);
        // Lets the caller open the options at the program paths; a problem with the script does
        // not set it, since no setting would cure that.
        result.askForProgram = true;
        return result;
    }
    if (const std::string problem = scriptProblem(responseScriptPath(state)); !problem.empty()) {
        tell(platform, problem);
        return result;
    }
    std::string outputPath;
    // The output file is asked for before R starts, so cancelling here costs no calculation and
    // leaves the table untouched.
    if (p.mode == 2) {
        const auto chosen = askOutputFile(state, platform, p.savedFunction);
        if (!chosen) {
            result.outcome = ResponseOutcome::Cancelled;
            return result;
        }
        outputPath = *chosen;
    }

    std::vector<std::string> names;
    names.reserve(rows.size());
    // Names are collected in the order of rows, and that order carries through to the result,
    // where row k is taken as the species of rows[k].
    for (const std::int32_t r : rows) names.push_back(responseSpeciesName(t, r));
    const std::string data = responseDataText(t, releves, p.gradientName, rows);
    // One name field plus six per fitted function: 7 fields for one function, 25 for all four.
    const std::size_t fieldCount = 1 + 6 * static_cast<std::size_t>(call.models.count());
    RRun run = runScript(state, platform, program, kResponseProgressCaption, data, releves.size(),
                         "relev\xE9s", responseCallWords(call), names, fieldCount, call.printGraph);
    if (run.cancelled) {
        result.outcome = ResponseOutcome::Cancelled;
        return result;
    }
    if (!run.table) {
        result.outcome = ResponseOutcome::Failed;
        return result;
    }
    if (p.mode == 2) {
        storeAllSpecies(state, platform, p, rows, *run.table, outputPath);
        result.outcome = ResponseOutcome::Stored;
        return result;
    }
    ResponseGraph& g = result.graph;
    g.mode = p.mode;
    g.png = std::move(run.graph);
    g.relevesLeftOut = run.leftOut;
    // Of 40 relevés sent with 3 left out, 37 are reported as used. The difference cannot go
    // negative, because runScript rejects a count above the number sent.
    g.relevesUsed = static_cast<std::int64_t>(releves.size()) - run.leftOut;
    if (p.mode == 0) {
        g.speciesName = names[0];
        // Field 0, the name, is dropped from both lists so that heading i keeps describing value
        // i. The single data row exists because exactly one species was sent.
        g.heading.assign(run.table->heading.begin() + 1, run.table->heading.end());
        g.values.assign(run.table->rows[0].begin() + 1, run.table->rows[0].end());
    } else {
        for (std::vector<std::string>& row : run.table->rows) {
            // Starts at 1 to leave the species name in field 0 as it is; only the numbers are
            // reformatted.
            for (std::size_t f = 1; f < row.size(); ++f) row[f] = resultValueText(row[f]);
            g.rows.push_back(std::move(row));
        }
    }
    result.outcome = ResponseOutcome::Shown;
    return result;
}

GuiRequest runOptimumModels(AppState& state, Platform& platform) {
    if (state.outsideProgramRunning) {
        tell(platform, "R is running already.", MsgIcon::Exclamation);
        return {};
    }
    FlagGuard guard(state.outsideProgramRunning);
    const Table& t = state.table;
    if (t.releveCount < 1) {
        tell(platform, "Please, open a table first.", MsgIcon::Exclamation);
        return {};
    }
    // Stops before R is looked for when no species has a reaction value, as the data would then
    // have nothing to build on.
    if (!anyReactionValue(t)) {
        tell(platform,
             "No species of the table has a soil reaction value (1 to 9).\r\nPlease, assign indicator values first "
             "(Indicator Values > Initiation).",
             MsgIcon::Exclamation);
        return {};
    }
    const std::string program = rProgram(state);
    if (const std::string problem = programProblem(state, program); !problem.empty()) {
        tell(platform, problem);
        // Besides the message, the user is taken to the options, much as askForProgram does for
        // the response curves.
        GuiRequest options;
        options.optionsTab = 6;
        return options;
    }
    if (const std::string problem = scriptProblem(responseScriptPath(state)); !problem.empty()) {
        tell(platform, problem);
        return {};
    }
    ResponseCall call;
    call.models.gauss = true;
    call.binomialTrials = true;
    // Only the Gauss model is fitted, hence 7 fields: the name and six values. The bound for the
    // left-out count is the number of trial positions, not of relevés, and no graph is demanded.
    RRun run = runScript(state, platform, program, kOptimumProgressCaption, optimumDataText(t),
                         9 * static_cast<std::size_t>(kReactionTrials), "soil reaction positions",
                         responseCallWords(call), optimumLineNames(t), 7, false);
    // Covers cancelling and failure alike; either way nothing has been changed yet and no undo
    // step is spent.
    if (!run.table) return {};
    takeUndoBackup(state);
    Table& table = state.table;
    // Relevé ids start at 1 and result rows at 0, so relevé 1 takes row 0. Field 1 is the optimum,
    // and its text is cut to six characters for the short header.
    for (std::int32_t id = 1; id <= table.releveCount; ++id)
        table.shortHeaderValues[ix(id)] = shortHeaderValueText(run.table->rows[ix(id - 1)][1]).substr(0, 6);
    // Set before the rebuild so that the header rows are made from the stored short headers just
    // written.
    state.view.headNumbering = HeadNumbering::Stored;
    rebuildHeaderRows(state);
    state.tableModified = true;
    return {};
}

}  // namespace kavro
