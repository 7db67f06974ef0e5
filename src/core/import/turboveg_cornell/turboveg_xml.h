#pragma once
// TURBOVEG XML export, read only. A few elements are found by name
// ("Plots/Plot", "Template", "Lookup_tables", "species_record",
// "coverscale_record"); inside them children and attributes are taken by
// position, in document order. An element with fewer attributes than the
// positions read is refused, so a missing attribute is never read as the
// next one. DTDs and external entities are never loaded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/import_problem.h"
#include "core/model/table.h"

namespace kavro {

// A header field the file offers for the header data.
struct XmlHeaderField {
    std::string name;         // template display name, or the additional field's name
    std::int32_t width = 0;   // characters
    std::string key;          // attribute of the header record, or the additional field's name
};

struct TurbovegXmlLimits {
    std::int32_t maxReleves = kDefaultMaxReleves;
    std::int32_t maxSpecies = kDefaultMaxSpecies;
};

inline constexpr int kMaxXmlCoverScales = 20;
inline constexpr int kMaxXmlScaleEntries = 200;
inline constexpr int kMaxXmlAdditionalFields = 200;
inline constexpr int kMaxXmlOfferedFields = 1001;

struct TurbovegXmlImport {
    Table table;  // staged: counts, strings, rows, numbers, frequencies filled
    std::vector<XmlHeaderField> offered;  // template fields, then additional ones
    std::vector<int> preselected;         // positions in offered of the relevé-number fields
    // Entries whose species number stands nowhere in the species list.
    std::int64_t unknownEntries = 0;
    std::vector<std::int32_t> unknownNumbers;  // the first few distinct ones
    // Entries that met a cell of their species and layer in the same plot.
    std::int64_t mergedEntries = 0;
};

struct TurbovegXmlRead {
    std::optional<ImportProblem> problem;
    bool notParsed = false;  // the problem is that the file is no XML document the reader takes
    TurbovegXmlImport import;
};

// True for the display names that mark the relevé-number field of the template.
bool isXmlReleveNumberName(std::string_view name);

// Reads the file's bytes into a staged table sized by the limits.
TurbovegXmlRead readTurbovegXml(std::string_view bytes, const std::string& path, const TurbovegXmlLimits& limits,
                                const ImportProgress& progress = {});

// Header values of every plot for the given keys (values trimmed; "" when
// missing), in plot order: the header record's attribute named by the key in
// lower case, else the value of the last additional header field of that
// name.
struct XmlHeaderValues {
    std::optional<ImportProblem> problem;
    std::vector<std::vector<std::string>> plots;
};
// A cancelled read leaves a problem marked cancelled.
XmlHeaderValues readXmlHeaderValues(std::string_view bytes, const std::string& path,
                                    const std::vector<std::string>& keys, const ImportProgress& progress = {});

// Percentage text to cover code: rounded halves to even, at most 255; a
// recorded species never falls below the smallest code (161, 1 %).
unsigned char xmlCoverCode(double percentage);

}  // namespace kavro
