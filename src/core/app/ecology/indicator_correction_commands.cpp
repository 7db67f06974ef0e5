/*
 * Corrects indicator values for the current species row, or for all shown species rows into a text
 * file. Both paths turn the typed parameters into one choice, mark a target set of relevés (those
 * of a species or of a synoptic column), count associations against it and pass counts and
 * fidelities to correctIndicatorValues. The single recalculation counts afresh; the export shares
 * counts and looked-up fidelities between rows. Both can move the current species row, and the
 * export also stores its path once the file is committed.
 */
#include "core/app/ecology/indicator_correction_commands.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/header/selected_cells.h"
#include "core/similarity/association_engine.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/groups.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kCorrectionCaption = "Correction of Indicator Values";

GroupCut groupCut(const AppState& state) {
    return GroupCut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
}

// The choices, or nothing after the typed number was refused.
std::optional<ecology::CorrectionChoice> choiceOf(const AppState& state, UserInterface& ui,
                                                  const CorrectionParams& params) {
    const NumberField field = params.byCount ? NumberField("No of analysed species", 1).wholeOnly()
                                             : NumberField("Phidelity cut level");
    const std::optional<double> number = acceptNumber(ui, params.numberText, field);
    if (!number) return std::nullopt;
    ecology::CorrectionChoice c;
    c.speciesAnalysis = params.speciesAnalysis;
    c.synopticColumn = params.synopticColumn;
    c.synopticColumns = params.speciesAnalysis ? 1 : correctionSynopticColumns(state);
    c.byCount = params.byCount;
    c.number = *number;
    c.weighted = params.weighted;
    return c;
}

// The target set of a choice among all relevés: the current species'
// relevés, or those of one synoptic column.
AssociationSets targetSets(const Table& t, std::int32_t row, const ecology::CorrectionChoice& choice,
                           const std::vector<std::int32_t>& groups) {
    AssociationSets sets = countedReleves(t, kAssociationAllReleves);
    if (choice.speciesAnalysis) {
        markTargetSpecies(t, sets, t.speciesRecords[static_cast<std::size_t>(row)].id);
    } else {
        // groups is 1-based like the columns. With group numbers 1, 1, 2 for columns 1 to 3,
        // synoptic column 2 marks column 3 alone; a number that no column has leaves the target
        // empty.
        for (std::int32_t col = 1; col <= t.releveCount && static_cast<std::size_t>(col) < groups.size(); ++col)
            if (groups[static_cast<std::size_t>(col)] == choice.synopticColumn) markTargetColumn(t, sets, col);
    }
    return sets;
}

ecology::TargetCounts targetCounts(AssociationCounts counts) {
    ecology::TargetCounts c;
    c.N = counts.N;
    c.Np = counts.Np;
    c.n = std::move(counts.n);
    c.np = std::move(counts.np);
    return c;
}

// The settings are captured by value, so the returned function keeps using them even if the state
// changes later. A fidelity that has no value counts as 0.
ecology::FidelityOf fidelityOf(const AppState& state) {
    const FidelitySettings settings = fidelitySettings(state);
    return [settings](double N, double Np, double n, double np) {
        FidelityWork work;
        return fidelityValue(N, Np, n, np, kStandardisationA, settings, work).value_or(0);
    };
}

std::vector<std::int32_t> releveGroups(const AppState& state) {
    return numberReleveGroups(state.table.releveSeparatorLevels, state.table.releveCount, groupCut(state));
}

// The computation for one row; nothing when progress reported a cancel.
std::optional<ecology::CorrectionResult> correctRow(const AppState& state, std::int32_t row,
                                                    const ecology::CorrectionChoice& choice,
                                                    const std::vector<std::int32_t>& groups,
                                                    const ecology::FidelityOf& fidelity,
                                                    const ProgressReport& progress = {}) {
    // The check comes before the counting, so a choice it rejects returns its message without that
    // work. Only the counting reports progress; an empty result therefore comes from there, while
    // a rejected choice returns a result with a stop reason.
    ecology::CorrectionResult check = ecology::checkCorrectionChoice(state.table, row, choice);
    if (check.stop != ecology::CorrectionStop::None) return check;
    auto counts = countAssociations(state.table, targetSets(state.table, row, choice, groups), progress);
    if (!counts) return std::nullopt;
    return ecology::correctIndicatorValues(state.table, row, choice, targetCounts(std::move(*counts)), fidelity);
}

// With 12 shown species, row 40 becomes 12 and row 0 becomes 1. The inner max keeps the upper
// bound at 1 when none is shown, as std::clamp requires the low bound not to exceed the high one.
std::int32_t clampedCurrentRow(const AppState& state) {
    return std::clamp(state.view.currentSpeciesRow, 1, std::max(state.table.shownSpeciesCount, 1));
}

}  // namespace

// Takes the group number of the last column as the count, which relies on groups being numbered
// upwards from left to right. Without relevés it gives 0 and reads no element.
std::int32_t correctionSynopticColumns(const AppState& state) {
    const std::vector<std::int32_t> groups = releveGroups(state);
    return state.table.releveCount > 0 ? groups[static_cast<std::size_t>(state.table.releveCount)] : 0;
}

// The row is clamped and stored first, so it can change even when the number is then refused. A
// refused number and a cancelled count both return Cancelled; a stop reported by the computation
// is shown and still returned.
ecology::CorrectionResult recalculateCorrection(AppState& state, Platform& platform, const CorrectionParams& params) {
    state.view.currentSpeciesRow = clampedCurrentRow(state);
    const std::optional<ecology::CorrectionChoice> choice = choiceOf(state, platform.ui, params);
    if (!choice) {
        ecology::CorrectionResult refused;
        refused.stop = ecology::CorrectionStop::Cancelled;
        return refused;
    }
    std::optional<ecology::CorrectionResult> result;
    {
        ProgressScope scope(platform.ui, kCorrectionCaption);
        result = correctRow(state, state.view.currentSpeciesRow, *choice, releveGroups(state), fidelityOf(state),
                            scope.callback());
    }
    if (!result) {
        ecology::CorrectionResult cancelled;
        cancelled.stop = ecology::CorrectionStop::Cancelled;
        return cancelled;
    }
    if (result->stop != ecology::CorrectionStop::None)
        platform.ui.messageBox(result->message, MsgButtons::Ok, MsgIcon::Information, result->title);
    return *result;
}

// chosen holds 0-based positions in result.lines, copied in the order given. With five lines, a
// choice of 0 and 7 copies the first line alone; the species name and heading are written even for
// an empty choice.
void copyCorrectionLines(Platform& platform, const ecology::CorrectionResult& result, const std::vector<int>& chosen) {
    std::string text = result.speciesName + "\n" + ecology::kCorrectionClipboardHeader + "\n";
    for (const int i : chosen)
        if (i >= 0 && static_cast<std::size_t>(i) < result.lines.size())
            text += ecology::correctionClipboardLine(result.lines[static_cast<std::size_t>(i)].text) + "\n";
    platform.ui.setClipboardText(text);
}

std::string correctionExportPath(const AppState& state) {
    const std::string& path = settingText(state, Setting::correctionExportPath);
    return path.empty() ? std::string(settingSpec(Setting::correctionExportPath).defaultValue) : path;
}

namespace {

// The export file asked for; a last file whose folder is gone (the Windows
// default) is proposed by its name alone.
std::optional<std::string> askExportFile(const AppState& state, UserInterface& ui) {
    const std::string last = correctionExportPath(state);
    std::string proposed = last;
    const std::size_t cut = last.find_last_of("/\\");
    std::error_code error;
    // The error_code form does not throw: a folder that cannot be queried counts as gone. For
    // data/out.txt the folder tested is data and the fallback out.txt; a bare name is proposed as
    // it is.
    if (cut != std::string::npos && !std::filesystem::is_directory(last.substr(0, cut), error))
        proposed = last.substr(cut + 1);
    FileDialogRequest request;
    request.title = "Export of the correction of indicator values";
    request.fileName = proposed;
    request.filter = "Text file TXT|*.txt|All files (*.*)|*.*";
    request.save = true;
    request.overwritePrompt = true;
    return ui.fileDialog(request);
}

// The fidelities of a row's counts. Within one row N and Np stay and most
// rows share a few small (n, np): their fidelities are looked up, stamped
// per row.
class FidelityCache {
public:
    explicit FidelityCache(ecology::FidelityOf measure) : measure_(std::move(measure)) {}

    // Returns one fidelity per row of the counts, 0 where none is measured. The reference is to a
    // buffer that the next call overwrites.
    const std::vector<double>& of(const ecology::TargetCounts& c) {
        fidelities_.assign(c.n.size(), 0.0);
        if (c.Np < 1 || c.N - c.Np < 1) return fidelities_;
        // Kept small (to the largest n) so that the looked-up values stay in the cache.
        std::int32_t largest = 0;
        for (const std::int32_t n : c.n) largest = std::max(largest, n);
        const auto width = static_cast<std::size_t>(largest) + 1;
        // The table has width entries for each np from 0 to 7. With a largest n of 20 the width is
        // 21, the size 168, and np 2 with n 5 lies at 2 * 21 + 5 = 47. Another width moves the
        // entries, so the table and its stamps start anew.
        if (known_.size() != kSmallNp * width) {
            known_.assign(kSmallNp * width, 0.0);
            knownStamp_.assign(known_.size(), 0);
        }
        // A new stamp makes the entries of former calls stale without clearing them, needed
        // because N and Np may have changed. Stamp 0 marks an entry never filled, so when the
        // counter wraps to 0 the stamps are cleared and counting restarts at 1; otherwise old
        // entries could pass as fresh.
        if (++stamp_ == 0) {
            std::fill(knownStamp_.begin(), knownStamp_.end(), 0);
            stamp_ = 1;
        }
        for (std::size_t row = 1; row < c.n.size() && row < c.np.size(); ++row) {
            const std::int32_t n = c.n[row], np = c.np[row];
            if (n <= 0) continue;
            if (np >= kSmallNp || np < 0) {
                fidelities_[row] = measure_(c.N, c.Np, n, np);
                continue;
            }
            const std::size_t k = static_cast<std::size_t>(np) * width + static_cast<std::size_t>(n);
            if (knownStamp_[k] != stamp_) {
                known_[k] = measure_(c.N, c.Np, n, np);
                knownStamp_[k] = stamp_;
            }
            fidelities_[row] = known_[k];
        }
        return fidelities_;
    }

private:
    static constexpr std::int32_t kSmallNp = 8;
    ecology::FidelityOf measure_;
    std::vector<double> known_;
    std::vector<std::uint32_t> knownStamp_;
    std::uint32_t stamp_ = 0;
    std::vector<double> fidelities_;
};

// Group rows ("###") are no species: they get no line.
std::int32_t lastSpeciesRow(const Table& t) {
    // Searches from the bottom; 0 means that no species row is shown, and exportCorrection then
    // leaves the current row alone.
    for (std::int32_t row = t.shownSpeciesCount; row >= 1; --row)
        if (!isGroupRow(t, row)) return row;
    return 0;
}

struct ExportedLines {
    ecology::CorrectionResult last;
    std::int32_t stopped = 0;
    std::int32_t written = 0;
};

// The line of every species row into the file; nothing when cancelled (the
// file then discarded).
std::optional<ExportedLines> writeCorrectionLines(const AppState& state, Platform& platform,
                                                  const ecology::CorrectionChoice& choice, std::int32_t lastSpecies,
                                                  SafeFileWriter& file) {
    const Table& t = state.table;
    FidelityCache fidelities(fidelityOf(state));
    ExportedLines out;
    ProgressScope scope(platform.ui, kCorrectionCaption);
    // Synoptic analysis: one target set for every row. Species analysis:
    // each row's counts from the co-occurrences of its species.
    std::optional<ecology::TargetCounts> column;
    std::optional<SpeciesPairCounter> pairs;
    ecology::TargetCounts view;
    if (choice.speciesAnalysis) {
        pairs.emplace(t, countedReleves(t, kAssociationAllReleves));
        if (!pairs->ready()) return std::nullopt;
    } else {
        // Row 1 is a filler: targetSets reads the row only for a species analysis. No progress
        // callback is passed, and value() takes the count as present.
        column = targetCounts(countAssociations(t, targetSets(t, 1, choice, releveGroups(state))).value());
    }
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        if (!scope.report(row, t.shownSpeciesCount)) {
            file.discard();
            return std::nullopt;
        }
        if (isGroupRow(t, row)) continue;
        // The list only for the last species, which the window then shows.
        const bool lines = row == lastSpecies;
        if (column) {
            out.last = ecology::correctIndicatorValues(t, row, choice, *column, fidelities.of(*column), lines);
        } else {
            const AssociationCounts& counts = pairs->countWith(t.speciesRecords[static_cast<std::size_t>(row)].id);
            // n is copied once, as it is taken not to depend on the target species; N, Np and np
            // are renewed for each row.
            if (view.n.empty()) view.n = counts.n;
            view.N = counts.N;
            view.Np = counts.Np;
            view.np.assign(counts.np.begin(), counts.np.end());
            out.last = ecology::correctIndicatorValues(t, row, choice, view, fidelities.of(view), lines);
        }
        ++out.written;
        if (out.last.stop != ecology::CorrectionStop::None) ++out.stopped;
        const std::string& name = t.speciesRecords[static_cast<std::size_t>(row)].name;
        // A failed write ends the loop but still returns the results so far; the caller relies on
        // finish and commit to notice it.
        if (!file.write(ecology::correctionExportLine(out.last, name))) break;
    }
    return out;
}

}  // namespace

std::optional<ecology::CorrectionResult> exportCorrection(AppState& state, Platform& platform,
                                                          const CorrectionParams& params) {
    const std::optional<ecology::CorrectionChoice> typed = choiceOf(state, platform.ui, params);
    if (!typed) return std::nullopt;
    const auto path = askExportFile(state, platform.ui);
    if (!path) return std::nullopt;

    const ecology::CorrectionChoice& choice = *typed;
    // Tests the choice once with row 1 before the file is opened. Stops of single species turn up
    // later, row by row, and are only counted.
    const ecology::CorrectionResult check = ecology::checkCorrectionChoice(state.table, 1, choice);
    if (check.stop != ecology::CorrectionStop::None) {
        platform.ui.messageBox(check.message, MsgButtons::Ok, MsgIcon::Information, check.title);
        return std::nullopt;
    }
    SafeFileWriter file(*path);
    const auto failed = [&](const std::string& why) -> std::optional<ecology::CorrectionResult> {
        platform.ui.messageBox("The file " + *path + " cannot be written: " + utf8ToCp1250(why), MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return std::nullopt;
    };
    if (!file.ok()) return failed(file.error());
    const std::int32_t lastSpecies = lastSpeciesRow(state.table);
    const std::optional<ExportedLines> exported = writeCorrectionLines(state, platform, choice, lastSpecies, file);
    if (!exported) return std::nullopt;
    // commit runs only if finish succeeded. The path setting and the current row change after
    // both, so a failed export leaves them as they were.
    if (!file.finish() || !file.commit()) return failed(file.error());
    setSettingText(state, Setting::correctionExportPath, *path);
    // The returned result carries the line list of this row, so the current row is moved to match
    // it.
    if (lastSpecies > 0) state.view.currentSpeciesRow = lastSpecies;
    if (exported->stopped > 0)
        platform.ui.messageBox(std::to_string(exported->stopped) + " of " + std::to_string(exported->written) +
                                   " species could not be recalculated; their lines hold \"-\".",
                               MsgButtons::Ok, MsgIcon::Information, "KAVRO");
    return exported->last;
}

}  // namespace kavro
