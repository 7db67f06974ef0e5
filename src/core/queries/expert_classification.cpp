/*
 * Loads an expert file into groups, unit lines and compiled formulas, and classifies relevés with
 * them. loadExpertSystem() comes first, then classificationContext() once per run, which turns
 * names into numbers and the frequency table into a matching model. classifyReleve() reads both,
 * and its context must come from the same table and expert system because their indexes run in
 * parallel. Within a relevé, covers give the qualifying groups, groups and covers decide the
 * formulas, and the codes of units whose formulas held raise scores in the similarity.
 * classificationHeader() turns the result into the short-header value.
 */
#include "core/queries/expert_classification.h"

#include <algorithm>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// A formula may be one bracketed term, (<A>), but not one bracketed operation: (<A>OR<B>) as a
// whole line is incorrect, while <A>OR<B> is fine.
const QueryGrammar kFormulaGrammar{.bracketedTopOperation = false, .bracketedTopTerm = true};

bool beginsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A name as the expert system compares it: trimmed, a leading "(S)" mark and
// the character after it taken off.
std::string comparedName(std::string_view name) {
    std::string n = trim(name);
    if (beginsWith(n, "(S)")) n = trim(n.size() > 4 ? std::string_view(n).substr(4) : std::string_view());
    return n;
}

// A table row's name as the frequency table holds it: a leading "(S)" and
// the character after it taken off.
std::string frequencyName(const std::string& name) {
    // Unlike in comparedName() nothing is trimmed, so the lookup among the frequency table's
    // species is exact down to the blanks. "(S)" with at most one character after it gives an
    // empty name.
    if (!beginsWith(name, "(S)")) return name;
    return name.size() > 4 ? name.substr(4) : std::string();
}

bool above3Blanks(std::string_view line) { return !sortsBelowBlanks(line, 3) && line != "   "; }

std::string oneDecimal(double value) { return trim(formatNumber(value, "0.0")); }

std::vector<std::string> withoutEndLine(const std::vector<std::string>& lines) {
    return lines.empty() ? lines : std::vector<std::string>(lines.begin(), lines.end() - 1);
}

std::vector<ExpertGroup> readGroups(const std::vector<std::string>& lines) {
    std::vector<ExpertGroup> groups;
    std::optional<ExpertGroup> open;
    for (const std::string& raw : lines) {
        // Trimmed on the right first, so a line of blanks only becomes empty and closes the group
        // instead of passing for a member line.
        const std::string line = trimRight(raw);
        if (beginsWith(line, "###")) {
            // A group joins the list only at its closing line: a new header before that replaces
            // the open group, and one still open at the end is left out.
            open = ExpertGroup{leftAlign(line, 50), {}};
        } else if (beginsWith(line, "     ")) {
            if (open) open->members.push_back(comparedName(line));
        } else if (sortsBelowBlanks(line, 3)) {
            if (open) groups.push_back(std::move(*open));
            // A moved-from optional still holds a value; without the reset a second closing line
            // would add an emptied group.
            open.reset();
        }
    }
    return groups;
}

}  // namespace

CompiledFormula compileFormula(std::string_view line) {
    CompiledFormula f;
    f.tokens = tokenizeQuery(line);
    f.parsed = parseQuery(f.tokens, kFormulaGrammar);
    f.incorrect = f.parsed.fault != QueryFault::None;
    return f;
}

// The first summary entry of the name decides, even when a later one has more cover. The cover
// must exceed the threshold: 25 % does not meet a threshold of 25. classifyReleve() applies the
// same rule through name numbers, so the two must change together.
bool formulaHolds(const CompiledFormula& formula, const std::vector<SummaryEntry>& summary) {
    if (formula.incorrect) return false;
    return evaluateQueryNode(formula.parsed, formula.parsed.root, [&](int t) {
        const QueryTerm& term = formula.tokens.terms[static_cast<std::size_t>(t)];
        const std::string name = trim(term.name);
        for (const SummaryEntry& e : summary)
            if (trim(e.name) == name) return beginsWith(name, "###") || e.cover > term.threshold;
        return false;
    });
}

ExpertSystem loadExpertSystem(std::string_view bytes) {
    ExpertSystem system;
    system.sections = indexExpertSections(bytes);
    system.groups = readGroups(withoutEndLine(system.sections.lines[1]));
    for (const std::string& line : withoutEndLine(system.sections.lines[2])) {
        if (!above3Blanks(line)) continue;
        Section3Line entry;
        entry.text = line;
        entry.unit = readLeadingNumber(std::string_view(line).substr(0, 5)) > 0;
        if (!entry.unit) {
            entry.formula = compileFormula(line);
            if (entry.formula.incorrect) system.incorrectLines.push_back(line);
        }
        system.section3.push_back(std::move(entry));
    }
    // A malformed frequency table leaves the groups and formulas usable; only the similarity is
    // then missing.
    if (system.sections.frequencyTableReady) {
        ReadResult<UnitFrequencyTable> read = readUnitFrequencyTable(system.sections.lines[3], system.sections.lines[2]);
        if (read.ok())
            system.frequencies = std::move(*read.staged);
        else if (read.error)
            system.frequencyError = read.error->problem;
    }
    return system;
}

std::optional<ClassificationContext> classificationContext(const Table& t, const ExpertSystem& system,
                                                           const FidelitySettings& fidelity,
                                                           const ProgressReport& report) {
    ClassificationContext c;
    auto idOf = [&](const std::string& name) {
        // The size is read before the insert, so new names get 0, 1, 2 and so on, while a known
        // name keeps its number. Equal names from rows, groups and formulas thus meet in one
        // number.
        const auto [it, added] = c.nameIds.emplace(name, static_cast<std::int32_t>(c.nameIds.size()));
        return it->second;
    };
    std::unordered_map<std::string, std::int32_t> unitSpecies;
    if (system.frequencies)
        for (std::size_t k = 0; k < system.frequencies->speciesCount(); ++k)
            unitSpecies.emplace(system.frequencies->speciesNames[k], static_cast<std::int32_t>(k));
    c.rowNameId.assign(static_cast<std::size_t>(t.shownSpeciesCount) + 1, -1);
    c.rowUnitSpecies.assign(static_cast<std::size_t>(t.shownSpeciesCount) + 1, -1);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::string& name = t.speciesRecords[static_cast<std::size_t>(r)].name;
        // Rows left at -1 are passed over by both the analysis and the similarity.
        if (beginsWith(name, "#")) continue;
        c.rowNameId[static_cast<std::size_t>(r)] = idOf(comparedName(name));
        if (const auto it = unitSpecies.find(frequencyName(name)); it != unitSpecies.end())
            c.rowUnitSpecies[static_cast<std::size_t>(r)] = it->second;
    }
    for (const ExpertGroup& g : system.groups) {
        c.groupNameIds.push_back(idOf(trim(g.field)));
        std::vector<std::int32_t> members;
        for (const std::string& m : g.members) members.push_back(idOf(m));
        c.groupMemberIds.push_back(std::move(members));
    }
    // A unit line gets an empty entry, so that formulaTermIds has the same index as section3.
    for (const Section3Line& line : system.section3) {
        std::vector<std::int32_t> ids;
        if (!line.unit)
            for (const QueryTerm& term : line.formula.tokens.terms) ids.push_back(idOf(trim(term.name)));
        c.formulaTermIds.push_back(std::move(ids));
    }

    const UnitFrequencyTable* f = system.frequencies ? &*system.frequencies : nullptr;
    // Without a usable frequency table the context still serves the formulas; an empty optional is
    // kept for a stopped report.
    if (!f || !system.sections.frequencyTableReady || f->referenceReleveCount < 1 || f->unitCount() == 0) return c;
    const std::size_t U = f->unitCount();
    const std::size_t S = f->speciesCount();
    // The file's counts as matching counts: species k + 1, units as groups.
    SpeciesGroupCounts counts;
    counts.releveCount = f->referenceReleveCount;
    counts.groupCount = static_cast<std::int32_t>(U);
    counts.groupSizes.assign(U + 1, 0);
    for (std::size_t i = 0; i < U; ++i) counts.groupSizes[i + 1] = f->unitSizes[i];
    counts.idLimit = static_cast<std::int32_t>(S) + 1;
    counts.counted.assign(S + 1, 1);
    counts.counted[0] = 0;
    counts.totals.assign(S + 1, 0);
    counts.counts.assign((S + 1) * U, 0);
    for (std::size_t k = 0; k < S; ++k) {
        counts.totals[k + 1] = f->speciesTotals[k];
        // The row moves down by one species while the units stay counted from 0: with 3 units, k =
        // 1 and i = 2 go from place 5 to place 8. The group sizes, in contrast, have a slot 0 in
        // front.
        for (std::size_t i = 0; i < U; ++i) counts.counts[(k + 1) * U + i] = f->frequencies[k * U + i];
    }
    // The similarity's fidelity has no Fisher filter.
    MatchingOptions options;
    options.standardisation = kStandardisationA;
    options.fidelity = fidelity;
    options.fidelity.fisherFilter = false;
    std::optional<MatchingModel> model = matchingModelFromCounts(std::move(counts), options, report);
    if (!model) return std::nullopt;
    c.similarityModel = std::move(*model);
    for (std::size_t i = 0; i < U; ++i) {
        // Padding by 63 blanks before the cut gives 56 characters even for an empty name, which
        // keeps the list columns in line.
        c.unitLabels.push_back((f->unitNames[i] + std::string(63, ' ')).substr(0, 56));
        c.unitCodes.push_back(c.unitLabels.back().substr(0, 5));
    }
    c.similarityReady = true;
    return c;
}

namespace {

struct PresentRow {
    std::int32_t row;
    std::int32_t nameId;
    double cover;
};

// The similarity lines of one relevé, sorted by score as the units are exchanged.
void similarity(const Table& t, const ClassificationContext& c, std::int32_t releveId,
                std::int32_t sourceNumber, const ClassifyOptions& options, ReleveClassification& out) {
    const MatchingModel& model = c.similarityModel;
    const auto U = static_cast<std::size_t>(model.groupCount());
    std::vector<MatchingTerms> sums(U);
    const std::string& s = t.releveOccurrences[static_cast<std::size_t>(releveId)];
    for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
        const std::int32_t id = packedCellAt(s, p).number;
        if (id < 1 || static_cast<std::size_t>(id) >= t.speciesRowById.size()) continue;
        const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
        if (row < 1 || row > t.shownSpeciesCount || c.rowNameId[static_cast<std::size_t>(row)] < 0) continue;
        // A cover below 1 % is counted here again after the analysis, yet the cell still adds to
        // the sums, which depend on the species being present and not on its cover.
        if (coverPercent(packedCellAt(s, p).cover) < 1) ++out.coverErrors;
        const std::int32_t k = c.rowUnitSpecies[static_cast<std::size_t>(row)];
        if (k < 0) continue;
        // The terms lie species by species with U units each, so species k of the frequency table
        // is found in block k + 1.
        const MatchingTerms* terms = model.terms.data() + (static_cast<std::size_t>(k) + 1) * U;
        for (std::size_t i = 0; i < U; ++i) {
            sums[i].constancy += terms[i].constancy;
            sums[i].positive += terms[i].positive;
        }
    }
    if (!options.tableMode) {
        for (const char* line : {"", "", "", "SIMILARITY INDICES:", "", "", ""}) out.listLines.push_back(line);
        const std::size_t at = out.listLines.size() - 7;
        out.listLines[at + 1] = std::string(74, '-');
        out.listLines[at + 5] = "----- Vegetation unit ---------------------------------  FPFI- PFDI- FQI--";
    }
    // The indices in percent; the scores compare fractions, a unit whose
    // formula held one more.
    std::vector<float> scores(U);
    std::vector<double> fpfis(U), pfdis(U), fqis(U);
    for (std::size_t i = 0; i < U; ++i) {
        const auto index = [&](MatchingIndex which) {
            return matchingIndexValue(which, sums[i].constancy, model.constancyTotals[i + 1], sums[i].positive,
                                      model.positiveTotals[i + 1]);
        };
        fqis[i] = index(MatchingIndex::FQI);
        pfdis[i] = index(MatchingIndex::PFDI);
        fpfis[i] = index(MatchingIndex::FPFI);
        scores[i] = static_cast<float>(fpfis[i] / 100);
        for (const std::string& code : out.matchedCodes)
            if (code == c.unitCodes[i]) {
                scores[i] += 1.0f;
                fpfis[i] += 100.0;
            }
    }
    auto lineOf = [&](std::size_t i) {
        return c.unitLabels[i] + rightAlign(oneDecimal(fpfis[i]), 6) + rightAlign(oneDecimal(pfdis[i]), 6) +
               rightAlign(oneDecimal(fqis[i]), 6) + "   " + rightAlign(std::to_string(sourceNumber), 6);
    };
    // The units exchanged into descending order of score; the first place
    // ends with the first unit of the highest score.
    std::vector<std::size_t> order(U);
    for (std::size_t i = 0; i < U; ++i) order[i] = i;
    if (options.tableMode) {
        for (std::size_t j = 1; j < U; ++j)
            if (scores[order[0]] < scores[j]) order[0] = j;
    } else {
        // The exchange leaves ties in an order of its own, which a stable sort would change:
        // scores 1, 1, 2 of units A, B, C end as C, B, A.
        for (std::size_t i = 0; i + 1 < U; ++i)
            for (std::size_t j = i; j < U; ++j)
                if (scores[order[i]] < scores[order[j]]) std::swap(order[i], order[j]);
        for (const std::size_t i : order) out.listLines.push_back(lineOf(i));
        return;
    }
    // There is a first place because similarityReady is set only with at least one unit.
    const std::size_t best = order[0];
    const std::string bestLine = lineOf(best);
    // Above 1 means that a formula of the unit held, and the limit is not asked. Otherwise a limit
    // of 20 % lets a score of 0.25 through with "x", while 0.15 gives the dashes and no line.
    if (scores[best] > 1.0f) {
        out.bestUnitResult = bestLine.substr(0, 5) + "+";
        out.listLines.push_back("+" + bestLine);
    } else if (static_cast<float>(options.limitPercent / 100) <= scores[best]) {
        out.bestUnitResult = bestLine.substr(0, 5) + "x";
        out.listLines.push_back("x" + bestLine);
    } else {
        out.bestUnitResult = "------";
    }
}

}  // namespace

ReleveClassification classifyReleve(const Table& t, const ExpertSystem& system, const ClassificationContext& c,
                                    std::int32_t releveId, const ClassifyOptions& options) {
    ReleveClassification out;
    const bool list = !options.tableMode;
    if (list) {
        out.listLines = {"", "CLASSIFIED RELEVE: " + options.releveLabel, "", std::string(74, '-'),
                         "          FREQ.--- COVER--     GROUP NAME-----------------------"};
    }
    const bool known = releveId >= 1 && releveId <= t.releveCount;
    std::vector<PresentRow> present;
    std::vector<std::pair<std::int32_t, double>> summaryGroups;
    // An unknown relevé has no covers, but the formulas below are still evaluated, with no term
    // found; only the similarity is skipped.
    if (!known) {
        if (list) out.listLines.push_back("Select relev\xE9!");
    } else {
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(releveId)];
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const std::int32_t id = packedCellAt(s, p).number;
            if (id < 1 || static_cast<std::size_t>(id) >= t.speciesRowById.size()) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
            if (row < 1 || row > t.shownSpeciesCount) continue;
            const std::int32_t nameId = c.rowNameId[static_cast<std::size_t>(row)];
            if (nameId < 0) continue;
            const int cover = coverPercent(packedCellAt(s, p).cover);
            if (cover < 1) {
                ++out.coverErrors;
                continue;
            }
            present.push_back({row, nameId, static_cast<double>(cover)});
        }
        // The cells come in stored order; sorting by row puts the species of the summary in table
        // order and makes the upper row the first entry of a species that stands in several
        // layers.
        std::sort(present.begin(), present.end(),
                  [](const PresentRow& a, const PresentRow& b) { return a.row < b.row; });
        std::vector<PresentRow> byName = present;
        // equal_range needs the rows of one name side by side, which is why a second copy is
        // sorted by name number.
        std::stable_sort(byName.begin(), byName.end(),
                         [](const PresentRow& a, const PresentRow& b) { return a.nameId < b.nameId; });
        for (std::size_t g = 0; g < system.groups.size(); ++g) {
            const ExpertGroup& group = system.groups[g];
            int presentCount = 0;
            double cumulative = 0;
            for (const std::int32_t member : c.groupMemberIds[g]) {
                auto [from, to] = std::equal_range(
                    byName.begin(), byName.end(), PresentRow{0, member, 0},
                    [](const PresentRow& a, const PresentRow& b) { return a.nameId < b.nameId; });
                // A species in several layers counts once; each of its covers joins the cover.
                if (from != to) ++presentCount;
                // Each cover takes its share of what is still free: 50 % and 40 % give 50 + 40 *
                // 50 / 100 = 70 %.
                for (auto it = from; it != to; ++it) cumulative += it->cover * (100 - cumulative) / 100;
            }
            // This also keeps a group without members from the division below.
            if (presentCount == 0) continue;
            const double members = static_cast<double>(group.members.size());
            if (list)
                out.listLines.push_back(rightAlign(oneDecimal(100.0 * presentCount / members), 16) + " %" +
                                        rightAlign(oneDecimal(cumulative), 6) + " %     " + group.field);
            // Half is enough: 2 of 4 members qualify a group, 1 of 3 does not. The list shows the
            // group in either case.
            if (presentCount / members >= 0.5) {
                out.summary.push_back({group.field, cumulative});
                summaryGroups.emplace_back(c.groupNameIds[g], cumulative);
            }
        }
        if (list) out.listLines.push_back(std::string(74, '-'));
        for (const PresentRow& p : present)
            out.summary.push_back({comparedName(t.speciesRecords[static_cast<std::size_t>(p.row)].name), p.cover});
    }

    // The first summary entry of each name, as the formulas read it.
    std::unordered_map<std::int32_t, double> firstCover;
    // emplace does not overwrite, so groups go in first and then species by row, the order of the
    // summary.
    for (const auto& [nameId, cover] : summaryGroups) firstCover.emplace(nameId, cover);
    for (const PresentRow& p : present) firstCover.emplace(p.nameId, p.cover);

    if (list) {
        out.listLines.push_back("");
        out.listLines.push_back("COCKTAIL CLASSIFICATION: ");
        out.listLines.push_back("");
    }
    // Formula lines belong to the nearest unit line above them; those before the first unit line
    // are passed over.
    const std::string* unitLine = nullptr;
    for (std::size_t v = 0; v < system.section3.size(); ++v) {
        const Section3Line& line = system.section3[v];
        if (line.unit) {
            unitLine = &line.text;
            continue;
        }
        if (!unitLine || line.formula.incorrect) continue;
        const std::vector<std::int32_t>& ids = c.formulaTermIds[v];
        const bool holds = evaluateQueryNode(line.formula.parsed, line.formula.parsed.root, [&](int term) {
            const auto it = firstCover.find(ids[static_cast<std::size_t>(term)]);
            if (it == firstCover.end()) return false;
            const QueryTerm& q = line.formula.tokens.terms[static_cast<std::size_t>(term)];
            return beginsWith(trim(q.name), "###") || it->second > q.threshold;
        });
        if (!holds) continue;
        const std::string rest = unitLine->substr(1);
        if (list) out.listLines.push_back(" " + rest);
        const std::size_t first = rest.find_first_not_of(' ');
        out.matchedUnits.push_back(first == std::string::npos ? std::string() : rest.substr(first));
        // Padded to five characters so that a short code can equal an entry of unitCodes, which is
        // cut from a padded name.
        out.matchedCodes.push_back(leftAlign(unitLine->size() > 11 ? std::string_view(*unitLine).substr(11, 5) : "", 5));
        out.lastMatchedUnitLine = *unitLine;
    }

    // In table mode a single match already gives the header value, so the similarity is spared.
    const bool runSimilarity = !options.tableMode || out.matchedUnits.size() != 1;
    if (runSimilarity && known && c.similarityReady) {
        // The caller has rebuilt releveColumnById from the display order.
        const std::int32_t col = t.releveColumnById[static_cast<std::size_t>(releveId)];
        const std::int32_t source =
            col >= 1 && col <= t.releveCount ? t.releveNumbers[static_cast<std::size_t>(col)].sourceNumber : 0;
        similarity(t, c, releveId, source, options, out);
    }
    return out;
}

// One match gives columns 11 to 16 of its unit line, trimmed and followed by a blank; several give
// the best unit of the similarity, and none gives six blanks whatever the similarity found.
// matchedUnits counts holding lines, so one unit with two of them counts as several.
std::string classificationHeader(const ReleveClassification& result) {
    if (result.matchedUnits.size() == 1) {
        const std::string& line = result.lastMatchedUnitLine;
        return trim(line.size() > 10 ? std::string_view(line).substr(10, 6) : std::string_view()) + " ";
    }
    if (result.matchedUnits.size() > 1) return result.bestUnitResult;
    return std::string(6, ' ');
}

}  // namespace kavro
