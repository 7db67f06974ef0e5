#pragma once
// The ecological values export: the unweighted indicator averages of many
// relevés, one ";"-separated line each, per relevé of a colour with the
// Shannon-Wiener index or for every relevé with its group number.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/indicators/releve_averages.h"
#include "core/platform/progress.h"

namespace kavro {

enum class EcologicalExport { PerReleve, PerGroup };

// The header line, without its line end.
std::string ecologicalExportHeader(EcologicalExport kind);

// -sum p ln p over the covers (p = cover / total); 0 for fewer than two.
double shannonWiener(std::span<const int> covers);
// The index as the export writes it from S x 100 (S = sum p ln p): rounded
// to a whole number with halves to even, negated, divided by 100.
double shannonIndexFromScaledSum(double sTimes100);
double roundedShannonWiener(std::span<const int> covers);
// -shannonWiener(covers) x 100 as the export rounds it: the same whole
// hundredths, from one logarithm per relevé instead of one per cover.
double scaledShannonSum(std::span<const int> covers);
// generalNumber(shannonIndexFromScaledSum(sTimes100)) appended to out, or
// written at out (at most kShannonIndexRoom characters) returning its end,
// nullptr with nothing written for an index beyond whole hundredths.
void appendShannonIndex(std::string& out, double sTimes100);
inline constexpr std::size_t kShannonIndexRoom = 24;
char* writeShannonIndex(char* out, double sTimes100);

struct EcologicalExportInput {
    EcologicalExport kind = EcologicalExport::PerReleve;
    int colourIndex = 0;  // the relevés exported per relevé
};

// Receives the file's bytes in pieces; false stops the export.
using ByteSink = std::function<bool(std::string_view)>;

// Writes the header and one line per exported column to sink, with a
// progress report every 256 columns. False when the sink failed or the user
// cancelled. The per-group export reads releveGroupNumbers as they stand.
bool writeEcologicalExport(const Table& table, const IndicatorInputs& inputs, const EcologicalExportInput& input,
                           const ByteSink& sink, const ProgressReport& progress = {});

}  // namespace kavro
