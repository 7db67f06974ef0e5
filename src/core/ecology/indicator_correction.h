#pragma once
// The correction of a species' indicator values: every shown species row is
// ranked by its fidelity to a target group (the relevés of the current
// species, or one synoptic column), the most faithful are listed, and the
// stored values of those selected are averaged, plainly or weighted, into
// recalculated values shown beside the species' own. Nothing is stored.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/model/table.h"

namespace kavro::ecology {

struct CorrectionChoice {
    bool speciesAnalysis = true;      // else one synoptic column
    std::int32_t synopticColumn = 1;  // the column's number, 1..synopticColumns
    std::int32_t synopticColumns = 1; // how many the separators make
    bool byCount = false;             // "Count", else "Fidelity cut level"
    double number = 20;               // the count or the cut level
    bool weighted = true;             // "Weighted", else "Normal"
};

// The counts of the 2 x 2 tables: N, Np, and per shown row (1..shown) the
// relevés holding the species (n) and those of the target group holding it (np).
struct TargetCounts {
    std::int32_t N = 0;
    std::int32_t Np = 0;
    std::vector<std::int32_t> n;
    std::vector<std::int32_t> np;
};

// The fidelity core for N, Np, n, np (phi as 100 x the correlation); 0 where
// the counts admit no value.
using FidelityOf = std::function<double(double N, double Np, double n, double np)>;

enum class CorrectionStop {
    None,
    OneSynopticColumn,  // "More than one synoptic column is needed!!!"
    EmptyTarget,        // Np below 1
    WholeTable,         // N - Np below 1
    CutLevelTooHigh,    // weighted with a cut level of 100 or more
    Cancelled,          // the counting was cancelled; nothing to tell
};

struct CorrectionLine {
    std::string text;
    std::int32_t speciesId = 0;
};

struct CorrectionResult {
    CorrectionStop stop = CorrectionStop::None;
    std::string message;  // the text of the stop, for the message box
    std::string title;    // its title
    std::string speciesName;
    std::int32_t N = 0;
    std::int32_t Np = 0;
    std::string maximumFidelity = "-";    // the current species' fidelity, "0.00"
    std::array<std::string, 7> stored;    // k 1..6: the stored text or "-"
    std::array<std::string, 7> recalculated;  // "-" without weight
    std::array<std::string, 7> emptyCounts;
    std::int32_t selectedSpecies = 0;
    std::vector<CorrectionLine> lines;
};

// The target group of a choice, for the counting: per display column whether
// it belongs (species analysis: the current species grows there; synoptic:
// its group number is the column's). releveGroups: per display column.
std::vector<char> targetColumns(const Table& table, std::int32_t currentRow, const CorrectionChoice& choice,
                                const std::vector<std::int32_t>& releveGroups);

// The stops that come before any counting (one synoptic column, the cut level).
CorrectionResult checkCorrectionChoice(const Table& table, std::int32_t currentRow, const CorrectionChoice& choice);

// The computation for current row `currentRow` (clamped to 1..shown) on the
// counts. Group rows ("###") are no species and take no rank. Lists at most
// 100 ranks (half the species rows up to 200 of them); without listLines the
// result carries no lines (the export reads only the labels).
CorrectionResult correctIndicatorValues(const Table& table, std::int32_t currentRow, const CorrectionChoice& choice,
                                        const TargetCounts& counts, const FidelityOf& fidelity,
                                        bool listLines = true);
// The same on fidelities the caller formed (by shown row; 0 where n is 0).
CorrectionResult correctIndicatorValues(const Table& table, std::int32_t currentRow, const CorrectionChoice& choice,
                                        const TargetCounts& counts, std::span<const double> fidelityByRow,
                                        bool listLines = true);

// The list line's fields as the clipboard table takes them (fidelity,
// name, layer, six codes), TAB-separated.
std::string correctionClipboardLine(const std::string& listLine);
inline constexpr const char* kCorrectionClipboardHeader =
    "Fidelity\tSpecies name\tLayer\tLight\tTemperature\tContinentality\tMoisture\tSoil Reaction\tNutrients";

// The export line of one result: 22 fields, each followed by ";", then CR LF.
std::string correctionExportLine(const CorrectionResult& result, const std::string& name);

}  // namespace kavro::ecology
