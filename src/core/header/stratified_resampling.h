#pragma once
// Stratified resampling: relevés that share a grid cell of latitude and
// longitude and a relevé group (the syntaxon) form a stratum; in each the
// relevés of best priority by their header data are kept, the others get a
// colour.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/model/table.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"
#include "core/synoptic/groups.h"

namespace kavro {

// The ticked boxes of the resampling dialog.
struct ResamplingCriteria {
    bool withinGroups = true;  // "Within groups defined by separators"
    bool year = true, bias = true, mosses = true, treeCover = true, shrubCover = true, herbCover = true,
         mossCover = true, area = true, slope = true;
};

// "Necessary columns in the header data: Latitude, Longitude, ..." for the ticked boxes.
std::string requiredColumnsText(const ResamplingCriteria& criteria);

// The fields the priority criteria are read from (0 when absent).
struct ResamplingFields {
    std::int32_t year = 0, bias = 0, mosses = 0, treeCover = 0, shrubCover = 0, herbCover = 0, mossCover = 0,
                 area = 0, slope = 0;
};
ResamplingFields findResamplingFields(const HeaderFieldTable& fields);

// The first ticked criterion whose field the structure lacks, by its name in
// capitals (empty for the grouping, which needs any field); nothing when
// every one is there.
std::optional<std::string> missingResamplingField(const HeaderFieldTable& fields, const ResamplingCriteria& criteria);

// A relevé's priority from its record (lower is better): the failed tests'
// penalties decide first, then the later year.
double resamplingKey(std::string_view record, const HeaderFieldTable& fields, const ResamplingFields& at,
                     const ResamplingCriteria& criteria);

struct ResamplingOptions {
    ResamplingCriteria criteria;
    std::int32_t keep = 1;  // relevés kept per stratum
    std::int64_t latitudeSeconds = 45, longitudeSeconds = 75;
    GroupCut cut;           // the relevé groups (the syntaxa)
    ColourEntry surplus;    // the colour of the relevés not kept
    ColourEntry none;       // no colour
    bool smallGroupRule = true;  // at least 8 relevés of each group stay uncoloured
};

struct ResamplingResult {
    std::vector<ColourEntry> colours;        // by display column
    std::vector<std::int32_t> groupNumbers;  // by display column
};

// Random choices draw from `random`. Nothing when cancelled.
std::optional<ResamplingResult> stratifiedResampling(const Table& t, const HeaderFieldTable& fields,
                                                     const HeaderDataFile& data, const ResamplingOptions& options,
                                                     Clock& random, const ProgressReport& report = {});

}  // namespace kavro
