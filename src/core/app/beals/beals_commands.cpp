/*
 * Runs the Beals computations and their exports. Arming stores a mode and a pending flag in
 * state.gesture; once a relevé is picked, the window functions read the mode and pickedReleve from
 * there. computeWindow serves both the first load and the recomputation and, when a listing came
 * out, fills the window content and the clipboard and, in mode 1, appends to the result file.
 * exportRedReleves repeats the mode 1 computation for each red relevé and rewrites that file. The
 * probability table does not use the pick: it asks for a path and a limit, then streams its text
 * to the chosen file.
 */
#include "core/app/beals/beals_commands.h"

#include <algorithm>
#include <cstdio>

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/beals/beals_listing.h"
#include "core/beals/beals_selected_fidelity.h"
#include "core/beals/beals_values.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Compared with the index of a relevé's colour entry, not with its rgb value.
constexpr int kRed = 1;
constexpr const char* kProgressCaption = "Beals Smoothing";
constexpr const char* kLimitPrompt = "Write minimum limit for value export <0.000-1,000)";

// Nothing is computed here. The mode stays in the gesture after the pick is over, because a
// recomputation reads it again.
void armBealsPick(AppState& state, int mode) {
    CanvasGesture& g = state.gesture;
    g.bealsPickPending = 1;
    g.bealsPickMode = mode;
    g.shortHelp = kBealsPickPrompt;
    g.shortHelpShown = true;
    state.view.pointer = CanvasPointer::ArrowQuestion;
}

void fillContent(const beals::Listing& listing, const std::string& caption, BealsWindowContent& content) {
    content.releveCaption = caption;
    content.rows = listing.rows;
    // The caller may pass the content of an earlier run, whose average must not outlive a listing
    // that has none.
    content.average.reset();
    if (listing.average) content.average = beals::valueText(*listing.average);
}

// The lines of one relevé in beals.txt.
std::string resultFileLines(const beals::Listing& listing, const std::string& caption) {
    std::string out;
    // Blank texts give no line. CR LF is written out because appendToResultFile opens the file in
    // binary mode, where line ends are not translated.
    for (const std::string& text : listing.texts)
        if (!trim(text).empty()) out += caption + " " + text + "\r\n";
    return out;
}

// The computation from the relevés of the selected colour for one relevé;
// nothing when cancelled.
std::optional<beals::Listing> selectedListing(const AppState& state, const beals::SelectedReleves& selected,
                                              std::int32_t releve, bool withoutActual, const ProgressReport& progress) {
    const std::vector<beals::RowValue> values = beals::valuesFromSelectedReleves(
        state.table, selected, releve, withoutActual, fidelitySettings(state), progress);
    // An empty result has two meanings: with shown species the run was cancelled, while a table
    // without shown species has no values to give and still gets a listing.
    if (values.empty() && state.table.shownSpeciesCount > 0) return std::nullopt;
    return beals::makeListing(state.table, values, beals::RowForm::WithoutCover,
                              beals::releveCaption(state.table, releve));
}

bool appendToResultFile(AppState& state, Platform& platform, const std::string& lines) {
    const std::string path = bealsResultPath(state);
    // Append mode keeps the lines of earlier computations and creates the file when there is none.
    // A short write counts as a failure, and the file is closed before the message box opens.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    const bool ok = f != nullptr && std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
    if (f != nullptr && std::fclose(f) != 0) return false;
    if (!ok)
        platform.ui.messageBox("The file " + utf8ToCp1250(path) + " could not be written.", MsgButtons::Ok,
                               MsgIcon::Critical, "Program Info");
    return ok;
}

// Returns false when the progress box is cancelled or no listing came out; content, clipboard and
// result file are then untouched.
bool computeWindow(AppState& state, Platform& platform, bool withoutActual, BealsWindowContent& content) {
    const std::int32_t releve = state.gesture.pickedReleve;
    const std::string caption = beals::releveCaption(state.table, releve);
    // Declared outside the block so that the listing survives it, while the ProgressScope ends
    // before the file, its message box and the clipboard have their turn.
    std::optional<beals::Listing> listing;
    {
        ProgressScope scope(platform.ui, kProgressCaption);
        if (state.gesture.bealsPickMode == 1) {
            const beals::SelectedReleves selected =
                beals::selectedRelevesOfColour(state.table, state.selectors.releveColourIndex);
            listing = selectedListing(state, selected, releve, withoutActual, scope.callback());
        } else {
            const std::vector<beals::RowValue> values =
                beals::valuesFromAllReleves(state.table, releve, withoutActual, scope.callback());
            // An empty result with shown species leaves the listing unset, which the test below
            // treats like a cancel.
            if (!values.empty() || state.table.shownSpeciesCount == 0)
                listing = beals::makeListing(state.table, values, beals::RowForm::WithCover, caption);
        }
        if (scope.cancelled() || !listing) return false;
    }
    // The outcome of the append does not decide the return value: the listing is complete in
    // memory and the window shows it either way.
    if (state.gesture.bealsPickMode == 1) appendToResultFile(state, platform, resultFileLines(*listing, caption));
    fillContent(*listing, caption, content);
    platform.ui.setClipboardText(listing->clipboard);
    return true;
}

}  // namespace

GuiRequest armBealsFromAllReleves(AppState& state, Platform&) {
    armBealsPick(state, 0);
    return {};
}

GuiRequest armBealsFromSelectedReleves(AppState& state, Platform&) {
    armBealsPick(state, 1);
    return {};
}

std::string bealsResultPath(const AppState& state) { return state.programFolder + "/" + kBealsResultFile; }

bool loadBealsWindow(AppState& state, Platform& platform, BealsWindowContent& content) {
    const bool shown = computeWindow(state, platform, false, content);
    // Cleared after a cancel too, since canvasMove keeps setting the question pointer while this
    // is above 0. The mode and pickedReleve stay for recomputeBealsWindow.
    state.gesture.bealsPickPending = 0;
    return shown;
}

bool recomputeBealsWindow(AppState& state, Platform& platform, bool withoutActual, BealsWindowContent& content) {
    return computeWindow(state, platform, withoutActual, content);
}

bool exportRedReleves(AppState& state, Platform& platform, bool withoutActual, BealsWindowContent& content) {
    const Table& t = state.table;
    // Each round replaces it, so after the loop it holds the listing of the rightmost red relevé,
    // or nothing when there is no red one.
    std::optional<beals::Listing> last;
    std::int32_t lastReleve = 0;
    const std::string path = bealsResultPath(state);
    const ExportWrite written =
        writeExportFile(platform, path, kProgressCaption, [&](TextSink& out, const ProgressReport& progress) {
            const beals::SelectedReleves selected =
                beals::selectedRelevesOfColour(t, state.selectors.releveColourIndex);
            // The reds are counted first because the progress total needs them: with 4 reds of 50
            // steps each, step 10 of the third reports 2 * 50 + 10 = 110 of 200.
            std::int64_t reds = 0, done = 0;
            for (std::int32_t c = 1; c <= t.releveCount; ++c) reds += t.releveColours[static_cast<std::size_t>(c)].index == kRed;
            for (std::int32_t c = 1; c <= t.releveCount; ++c) {
                if (t.releveColours[static_cast<std::size_t>(c)].index != kRed) continue;
                const std::int32_t releve = t.releveNumbers[static_cast<std::size_t>(c)].id;
                const ProgressReport step = [&](std::int64_t d, std::int64_t total) {
                    return reportProgress(progress, done * total + d, reds * total);
                };
                last = selectedListing(state, selected, releve, withoutActual, step);
                if (!last) return false;
                out.put(resultFileLines(*last, beals::releveCaption(t, releve)));
                if (!out.ok()) return false;
                lastReleve = releve;
                ++done;
            }
            return true;
        });
    // Window content, clipboard and pickedReleve are changed below this point, so an unfinished
    // export leaves them as they were.
    if (written != ExportWrite::Written) return false;
    if (last) {
        // The window now shows this relevé, so a later recomputation has to work on it and not on
        // the one picked before.
        state.gesture.pickedReleve = lastReleve;
        fillContent(*last, beals::releveCaption(t, lastReleve), content);
        platform.ui.setClipboardText(last->clipboard);
    }
    platform.ui.messageBox("The Beals values of the RED relev\xE9s were written to the file: " + utf8ToCp1250(path),
                           MsgButtons::Ok, MsgIcon::Information, "Program Info");
    return true;
}

std::optional<double> readLimitAnswer(const std::string& answer) {
    // "0,25" is read as 0.25. The range is not checked here.
    std::string text = trim(answer);
    for (char& c : text)
        if (c == ',') c = '.';
    return parseNumber(text);
}

GuiRequest writeBealsProbabilityTable(AppState& state, Platform& platform) {
    std::optional<std::string> path = askExportFile(platform, "SAVE TABLE with BEALS PROB. VALUES", "",
                                                    "Text format TXT|*.txt|All files (*.*)|*.*");
    if (!path || path->empty()) return {};
    // The dot is looked for behind the last slash, so one in a folder name does not count:
    // "/a.b/table" has its last slash at 4, no dot from 5 on, and becomes "/a.b/table.TXT".
    const std::size_t slash = path->find_last_of('/');
    if (path->find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) *path += ".TXT";

    // A limit out of range or no number is refused and asked again; a comma
    // counts as the decimal point.
    double limit = 0;
    std::string offered = "0.100";
    // Ends with an accepted limit, or leaves the command when the box is cancelled or the answer
    // is blank. A refused answer is offered again as it was typed, ready to be corrected.
    for (;;) {
        const std::optional<std::string> answer = platform.ui.inputBox(kLimitPrompt, "LIMIT", offered);
        if (!answer || trim(*answer).empty()) return {};
        std::string typed = trim(*answer);
        std::replace(typed.begin(), typed.end(), ',', '.');
        if (const auto value = acceptNumber(platform.ui, typed, NumberField("Limit", 0, 0.999))) {
            limit = *value;
            break;
        }
        offered = *answer;
    }

    beals::ProbabilityTableOptions options;
    options.colourIndex = state.selectors.releveColourIndex;
    options.limit = limit;
    // Filled inside the callback, because the ExportWrite outcome carries no text. A table that
    // failed with an error can end as Cancelled just like a user's cancel, and this text tells the
    // two apart.
    std::string failure;
    const ExportWrite written = writeExportFile(
        platform, *path, "Beals Probability Table", [&](TextSink& out, const ProgressReport& progress) {
            const beals::ProbabilityTableRun run = beals::writeProbabilityTable(
                state.table, options,
                [&](std::string_view text) {
                    // The sink's state goes back after each piece, so that the table writer can
                    // learn of a failed write.
                    out.put(text);
                    return out.ok();
                },
                progress);
            failure = run.error;
            return run.ok;
        });
    if (written == ExportWrite::Cancelled && !failure.empty())
        platform.ui.messageBox("The table was not written: " + failure + ".", MsgButtons::Ok, MsgIcon::Critical,
                               "Program Info");
    return {};
}

}  // namespace kavro
