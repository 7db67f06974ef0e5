#pragma once
// What the response-curve and optimum-model runs hand R and take back: the
// data text (the gradient line and one line per species or relevé), the
// call words of the script, the texts of the result values, the output
// file of the all-species mode, and the soil-reaction trials of a relevé.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/table.h"

namespace kavro {

// The relevé IDs, ascending, whose column has the colour index.
std::vector<std::int32_t> releveIdsOfColour(const Table& table, std::int32_t colourIndex);

// The name a species line carries: the name with its trailing blanks removed.
std::string responseSpeciesName(const Table& table, std::int32_t row);

// The data text: "Gradient functions", the gradient line (the name trimmed,
// then each relevé's short header trimmed) and one line per species row
// (its name, then its cover in each relevé as a fraction written "0.00"),
// lines ended by CR LF; a field holding ";" or a quote stands in quotes.
std::string responseDataText(const Table& table, std::span<const std::int32_t> releves, std::string_view gradientName,
                             std::span<const std::int32_t> speciesRows);

// The models of a call. A choice is 0 (not fitted), 1 (automatic) or the
// fixed model's option index (GLM 11..13, GAM 13..15, HOF 11..15).
struct ResponseModels {
    bool gauss = false;
    int glm = 0;
    int gam = 0;
    int hof = 0;
    int count() const { return (gauss ? 1 : 0) + (glm != 0 ? 1 : 0) + (gam != 0 ? 1 : 0) + (hof != 0 ? 1 : 0); }
};

struct ResponseCall {
    int typeOfMode = 1;  // 1 every line on its own, 2 a group in one graph
    bool printGraph = false;
    ResponseModels models;
    int transform = 0;  // trans.gr: 0 none, 1 ln x, 2 square root
    bool binomialTrials = false;
};

// The words after the run folder: "type.of.mode=1", "print.graph=TRUE", ...
std::vector<std::string> responseCallWords(const ResponseCall& call);

// The value texts: a number with one to eight decimals ("0.0#######"), in
// the output file with three to six ("0.000###"), on the short header with
// two ("0.00"); a text that is no number stays as it is.
std::string resultValueText(std::string_view field);
std::string outputValueText(std::string_view field);
std::string shortHeaderValueText(std::string_view field);

// The output file of the all-species mode: its heading line (145
// characters) and one line per species (160), each without its CR LF.
std::string responseOutputHeading();
struct ResponseOutputRow {
    std::string name;
    int layer = 0;
    std::int64_t frequency = 0;
    std::array<std::string, 6> values;  // result fields 1..6
};
std::string responseOutputLine(const ResponseOutputRow& row);

// The group list's order: the exchange sort of the graph window, by the
// number each row's field reads as (a text without one counts 0).
void sortResponseRows(std::vector<std::vector<std::string>>& rows, std::size_t field);

// Soil reaction (indicator 5) of the species present in a relevé: the count
// per class 1..9 (index 0 unused). Only shown species rows count, with a
// cover of at least 1 %; the value is rounded, halves to even.
std::array<int, 10> reactionClassCounts(const Table& table, std::int32_t releveId);
// Whether any shown species has a reaction value in classes 1..9.
bool anyReactionValue(const Table& table);
inline constexpr int kReactionTrials = 40;

// The optimum models' data text: the gradient line "Gradient of Soil
// Reaction" with 40 positions per class 1..9, then one line per relevé ID
// 1..N named by its source number: per class k ones and 40 - k zeros.
std::string optimumDataText(const Table& table);
// The names of its lines, in order.
std::vector<std::string> optimumLineNames(const Table& table);

}  // namespace kavro
