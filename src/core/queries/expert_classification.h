#pragma once
// Classification of relevés with a loaded expert file: the relevé analysis
// (species covers and the section-2 groups present), the section-3 group
// formulas, and the similarity to the units of the frequency table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/formats/expert_system_file.h"
#include "core/platform/progress.h"
#include "core/queries/query_language.h"
#include "core/similarity/matching_model.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct Table;

// One entry of the relevé summary: a qualifying group (its header line cut
// to 50 characters) or a species present, with its cover.
struct SummaryEntry {
    std::string name;
    double cover = 0;
};

// A formula line of section 3 read once.
struct CompiledFormula {
    QueryTokens tokens;
    ParsedQuery parsed;
    // Outside the grammar (or beyond its limits): reported, never holds.
    bool incorrect = false;
};
CompiledFormula compileFormula(std::string_view line);
// Whether the line holds for a relevé summary: a group term when the group
// is in it, a species term when its cover exceeds the threshold.
bool formulaHolds(const CompiledFormula& formula, const std::vector<SummaryEntry>& summary);

// A species group of section 2.
struct ExpertGroup {
    std::string field;  // the header line cut or padded to 50 characters
    std::vector<std::string> members;
};

struct Section3Line {
    bool unit = false;     // a unit line (its first five characters read above 0)
    std::string text;
    CompiledFormula formula;
};

// The loaded expert file.
struct ExpertSystem {
    ExpertSections sections;
    std::vector<ExpertGroup> groups;     // the groups closed by an empty line
    std::vector<Section3Line> section3;  // skipped lines left out
    // Formula lines outside the grammar, each once, in file order.
    std::vector<std::string> incorrectLines;
    // The frequency table when section 4 is complete and well formed.
    std::optional<UnitFrequencyTable> frequencies;
    // What is wrong with a malformed section 4 ("" when nothing).
    std::string frequencyError;
};
ExpertSystem loadExpertSystem(std::string_view bytes);

// What one run (a Classify Relevé, or a whole Classify Table) computes once:
// names as dense numbers, each row's frequency-table species, the unit
// totals of the similarity.
struct ClassificationContext {
    std::unordered_map<std::string, std::int32_t> nameIds;
    std::vector<std::int32_t> rowNameId;       // by species row; -1 for rows that never count
    std::vector<std::int32_t> rowUnitSpecies;  // by species row: frequency-table species, -1 none
    std::vector<std::vector<std::int32_t>> groupMemberIds;  // per group
    std::vector<std::int32_t> groupNameIds;
    // Per section-3 formula line: the name number of each term.
    std::vector<std::vector<std::int32_t>> formulaTermIds;
    // Similarity: the matching model of the frequency table (its species
    // k + 1 are the table's species k, its groups the units).
    MatchingModel similarityModel;
    // Each unit's name cut or padded to 56 characters, and its first five.
    std::vector<std::string> unitLabels;
    std::vector<std::string> unitCodes;
    bool similarityReady = false;
};
// Nothing when the report says stop.
std::optional<ClassificationContext> classificationContext(const Table& table, const ExpertSystem& system,
                                                           const FidelitySettings& fidelity,
                                                           const ProgressReport& report = {});

struct ReleveClassification {
    std::vector<std::string> listLines;
    std::vector<SummaryEntry> summary;
    // The units whose formula lines held, each as its line without its first
    // character and leading blanks, once per holding line.
    std::vector<std::string> matchedUnits;
    // Their codes, columns 12 to 16 of the unit line, by which the similarity
    // finds them among the units of the frequency table.
    std::vector<std::string> matchedCodes;
    std::string lastMatchedUnitLine;
    int coverErrors = 0;  // cells whose cover is below 1 %, met by the analysis and the similarity
    // Table mode: the best unit's code and "+" or "x", "------" below the limit,
    // "     +" when the similarity did not run.
    std::string bestUnitResult = "     +";
};

struct ClassifyOptions {
    bool tableMode = false;  // Classify Table: no list but the best unit's line
    double limitPercent = 0;
    std::string releveLabel;  // as the dialog shows it
};
// Classifies the relevé of that ID (below 1: "Select relevé!").
ReleveClassification classifyReleve(const Table& table, const ExpertSystem& system,
                                    const ClassificationContext& context, std::int32_t releveId,
                                    const ClassifyOptions& options);

// The short-header value Classify Table gives a classified relevé.
std::string classificationHeader(const ReleveClassification& result);

}  // namespace kavro
