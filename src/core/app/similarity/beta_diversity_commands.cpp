/*
 * Draws repeated samples of relevés from one group or colour, has each sample measured and
 * averages the measures. calculateBetaDiversity checks the iterations, the selection and the
 * sample size in that order, then counts in a vector how often each column was drawn and passes it
 * to measureBetaSample. Sums and list rows stay local until the last iteration is done, so a
 * cancelled run hands out no partial figures. The group helpers share one vector of group numbers,
 * indexed by display column from 1.
 */
#include "core/app/similarity/beta_diversity_commands.h"

#include <cmath>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/synoptic/groups.h"
#include "core/util/numtext.h"

namespace kavro {

std::vector<std::int32_t> betaGroupNumbers(const AppState& state) {
    const Table& t = state.table;
    const GroupCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    return numberReleveGroups(t.releveSeparatorLevels, t.releveCount, cut);
}

// Group numbers rise from left to right, so the last column holds the count: {0, 1, 1, 2} gives 2.
// A vector with slot 0 alone has no columns and gives 0.
std::int32_t betaGroupCount(const std::vector<std::int32_t>& numbers) {
    return numbers.size() > 1 ? numbers.back() : 0;
}

// Starts at 1 because slot 0 belongs to no column. Each comparison adds 0 or 1, so group 1 in {0,
// 1, 1, 2} has size 2.
std::int32_t betaGroupSize(const std::vector<std::int32_t>& numbers, std::int32_t group) {
    std::int32_t size = 0;
    for (std::size_t c = 1; c < numbers.size(); ++c) size += numbers[c] == group;
    return size;
}

// Uses the same test as the colour branch of calculateBetaDiversity, so this count equals the
// number of columns that can be drawn.
std::int32_t betaColourCount(const AppState& state, std::int32_t colour) {
    std::int32_t count = 0;
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c) count += state.table.releveColours[c].index == colour;
    return count;
}

// The number and order of headings must match the cells of the rows that calculateBetaDiversity
// builds.
std::vector<std::string> betaListHeadings(BetaSavedData saved) {
    if (saved == BetaSavedData::JaccardPairs) return {"Relev\xE9", "Relev\xE9", "Jaccard dissimilarity"};
    // In the order of the result labels.
    return {"Inertia", "Euclidean", "Whittaker", "Jaccard", "Sorensen", "Harrison", "Williams"};
}

// The one place that sets the range; reading the number and wording the refusal both use it, so
// they cannot disagree.
NumberField betaIterationsField() { return NumberField("No of iterations", 1, 1000).wholeOnly(); }

std::optional<std::int32_t> betaIterationCount(const std::string& text) {
    const std::optional<double> v = numberInField(text, betaIterationsField());
    if (!v) return std::nullopt;
    // The cast loses nothing, since the field takes whole numbers up to 1000 only.
    return static_cast<std::int32_t>(*v);
}

bool checkBetaIterations(Platform& platform, const std::string& text) {
    if (betaIterationCount(text)) return true;
    platform.ui.messageBox(numberRefusal(text, betaIterationsField()), MsgButtons::Ok, MsgIcon::Critical,
                           "Program Info");
    return false;
}

namespace {

// A measure that could not be formed shows as a dash, which keeps it apart from a true zero.
std::string resultText(const std::optional<double>& value, std::string_view pattern) {
    return value ? formatNumber(*value, pattern) : std::string("-");
}

// Random selection draws each relevé of the selection once at most.
std::string tooManyRelevesText(const BetaDiversityParams& params, std::int32_t chosen, std::int32_t held) {
    const std::string selection = params.mode == BetaSelectionMode::Colour ? "the chosen colour" : "the chosen group";
    const std::string heldText = std::to_string(held) + (held == 1 ? " relev\xE9" : " relev\xE9s");
    std::string text = "No. of relev\xE9s: " + std::to_string(chosen) + " is more than the " + heldText + " of " +
                       selection + ", and Random selection draws each relev\xE9 once.\r";
    // A limit is suggested only if it meets the least sample size. With 6 relevés held the advice
    // is at most 6; with 1 held that advice would be refused in turn, so Bootstrap or a larger
    // selection is named.
    if (held >= kBetaLeastReleves)
        return text + "Set No. of relev\xE9s to at most " + std::to_string(held) + ", or choose Bootstrap.";
    return text + "Choose Bootstrap, or a selection of at least " + std::to_string(kBetaLeastReleves) + " relev\xE9s.";
}

// The group or colour the user chose, by its number or name.
std::string emptySelectionText(const BetaDiversityParams& params) {
    const std::string selection = params.mode == BetaSelectionMode::Colour
                                      ? "The chosen colour, " + releveColourName(params.colour) + ","
                                      : "The chosen group, " + std::to_string(params.group) + ",";
    return selection + " holds no relev\xE9: there is nothing to draw a sample from.\rChoose a " +
           (params.mode == BetaSelectionMode::Colour ? "colour" : "group") + " with relev\xE9s.";
}

}  // namespace

BetaDiversityOutcome calculateBetaDiversity(const AppState& state, Platform& platform,
                                            const BetaDiversityParams& params) {
    using Status = BetaDiversityOutcome::Status;
    BetaDiversityOutcome out;
    const auto iterations = betaIterationCount(params.iterations);
    if (!iterations) {
        // Called for its message only; the text is already known to be refused.
        checkBetaIterations(platform, params.iterations);
        out.status = Status::Refused;
        return out;
    }
    const Table& t = state.table;

    // The columns the draws pick from, in display order.
    std::vector<std::int32_t> selection;
    // Either branch collects column numbers, not relevé data, so the drawing below is the same for
    // groups and colours.
    if (params.mode == BetaSelectionMode::Group) {
        const std::vector<std::int32_t> numbers = betaGroupNumbers(state);
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            if (numbers[static_cast<std::size_t>(c)] == params.group) selection.push_back(c);
    } else {
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            if (t.releveColours[c].index == params.colour) selection.push_back(c);
    }
    const auto s = static_cast<std::int32_t>(selection.size());
    // Told before the sample size: with nothing to draw from, the size the dialog shows means nothing.
    if (s == 0) {
        platform.ui.messageBox(emptySelectionText(params), MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
        out.status = Status::EmptySelection;
        return out;
    }
    const std::int32_t chosen = params.releves;
    // The default of 1 in BetaDiversityParams is refused here too.
    if (chosen < kBetaLeastReleves) {
        platform.ui.messageBox("Set No. of relev\xE9s to at least " + std::to_string(kBetaLeastReleves) +
                                   ": the measures compare the relev\xE9s of a sample in pairs.",
                               MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
        out.status = Status::TooFewReleves;
        return out;
    }
    // The draw loop relies on this check: without repeats, 5 different relevés can never be drawn
    // from 3, and it would not end. Bootstrap may repeat, so it needs no such limit.
    if (params.sampling == BetaSampling::RandomSelection && s < chosen) {
        platform.ui.messageBox(tooManyRelevesText(params, chosen, s), MsgButtons::Ok, MsgIcon::Exclamation,
                               "Program Info");
        out.status = Status::TooManyReleves;
        return out;
    }

    // Seeded once per run, so the iterations continue one random sequence. At 45296.7 seconds the
    // seed is 296.
    platform.clock.seedRandom(static_cast<std::uint64_t>(std::floor(platform.clock.secondsSinceMidnight())) % 1000);
    // Pair rows are made for a single iteration only; with more, the list holds one row of
    // measures per iteration even if pairs were chosen.
    const BetaSampleOptions options{.transformation = params.transformation,
                                    .pairLines = params.saved == BetaSavedData::JaccardPairs && *iterations == 1};
    std::vector<std::int32_t> multiplicities(static_cast<std::size_t>(t.releveCount) + 1, 0);
    std::array<double, kBetaResults> sums{};
    std::int32_t inertiaCount = 0, whittakerCount = 0;
    std::vector<std::vector<std::string>> list;
    std::vector<BetaPairLine> pairs;

    ProgressScope scope(platform.ui, "Total Inertia/Euclidean Distance/Beta-Diversity");
    const std::int64_t whole = static_cast<std::int64_t>(*iterations) * 1000;
    for (std::int32_t it = 0; it < *iterations; ++it) {
        // Resetting the selected columns is enough, as no other column ever rises above 0.
        for (std::int32_t c : selection) multiplicities[static_cast<std::size_t>(c)] = 0;
        // The counter moves only when a draw is accepted, so a rejected repeat is simply drawn
        // again.
        for (std::int32_t drawn = 0; drawn < chosen;) {
            // With 5 columns, a random value of 0.5 gives 2.5 and so index 2, the third column.
            // The min on the next line keeps the index inside the selection even if the value
            // reaches 1.
            const auto k = static_cast<std::int32_t>(std::floor(s * platform.clock.random()));
            const std::int32_t column = selection[static_cast<std::size_t>(std::min(k, s - 1))];
            std::int32_t& m = multiplicities[static_cast<std::size_t>(column)];
            if (params.sampling == BetaSampling::RandomSelection && m > 0) continue;
            ++m;
            ++drawn;
        }
        // Each iteration gets 1000 steps of the bar: halfway through the third one it stands at
        // 2000 + 500. The max prevents a division by zero when the total is 0.
        const ProgressReport report = [&](std::int64_t done, std::int64_t total) {
            return scope.report(static_cast<std::int64_t>(it) * 1000 + done * 1000 / std::max<std::int64_t>(total, 1),
                                whole);
        };
        BetaSampleResult r = measureBetaSample(t, multiplicities, options, report);
        if (r.status == BetaSampleResult::Status::Stopped || scope.cancelled()) {
            out.status = Status::Cancelled;
            out.labels = {};
            return out;
        }
        const BetaMeasures& m = r.measures;
        // Inertia and Whittaker can be missing for a sample, so each has its own counter. Two
        // values, 1.5 and 2.5, out of three iterations average to 2, not to 4 divided by 3.
        if (m.totalInertia) {
            sums[0] += *m.totalInertia;
            ++inertiaCount;
        }
        if (m.whittaker) {
            sums[2] += *m.whittaker;
            ++whittakerCount;
        }
        sums[1] += m.euclideanDistance;
        sums[3] += m.jaccard;
        sums[4] += m.sorensen;
        sums[5] += m.harrison;
        sums[6] += m.williams;
        if (options.pairLines) {
            for (const BetaPairLine& pair : r.pairs) {
                const std::array<std::string, 3> cells = pairListCells(pair);
                list.emplace_back(cells.begin(), cells.end());
            }
            // Moving the pairs out is possible because this branch runs for one iteration only,
            // and the cells have been made by then.
            pairs = std::move(r.pairs);
        } else {
            list.push_back({resultText(m.totalInertia, "0.000"), formatNumber(m.euclideanDistance, "0.000"),
                            resultText(m.whittaker, "0.000"), formatNumber(m.jaccard, "0.000"),
                            formatNumber(m.sorensen, "0.000"), formatNumber(m.harrison, "0.000"),
                            formatNumber(m.williams, "0.000")});
        }
    }

    // Never 0, as the accepted count starts at 1; the five measures that every sample has are
    // divided by it.
    const double n = *iterations;
    out.labels[0] = inertiaCount > 0 ? formatNumber(sums[0] / inertiaCount, "0.0000") : "-";
    out.labels[2] = whittakerCount > 0 ? formatNumber(sums[2] / whittakerCount, "0.0000") : "-";
    for (int k : {1, 3, 4, 5, 6}) out.labels[static_cast<std::size_t>(k)] = formatNumber(sums[static_cast<std::size_t>(k)] / n, "0.0000");
    out.list = std::move(list);
    out.headings = betaListHeadings(options.pairLines ? BetaSavedData::JaccardPairs : BetaSavedData::Averages);
    out.status = Status::Measured;
    // The old clipboard text is read and put back in front, so results of several runs collect
    // there. The Whittaker entry is a dash if no iteration gave a value.
    platform.ui.setClipboardText(platform.ui.clipboardText() + pairClipboardText(pairs) + out.labels[2] + "\n");
    return out;
}

GuiRequest openBetaDiversity(AppState&, Platform&) { return GuiRequest{.dialog = "BetaDiversityDialog"}; }

}  // namespace kavro
