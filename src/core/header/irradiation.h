#pragma once
// Potential annual direct incident radiation and heat load from latitude,
// slope and aspect (McCune and Keon 2002, three regression models).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro {

struct Irradiation {
    double radiation = 0;
    double heatLoad = 0;
};

// A packed latitude DDMMSS (6 digits) or DDDMMSS (7; blanks around allowed)
// in degrees: minutes and seconds below 60, at most 90 degrees in all.
// Nothing for any other text.
std::optional<double> packedLatitude(std::string_view text);
// The message refusing a typed latitude, naming the box and the form it takes.
std::string latitudeRefusal(std::string_view typed);

// Model 0 and 1 give ln of the values, model 2 the values themselves.
Irradiation irradiation(double latitudeDegrees, double slopeDegrees, double aspectDegrees, int model);

// Whether the header has fields for latitude, slope and aspect (names
// containing the words; a name with two words counts twice).
bool hasIrradiationFields(const HeaderFieldTable& fields);

struct IrradiationValues {
    std::vector<std::string> valuesById;  // "0.000", or "------" without usable data
    std::int32_t refusedLatitudes = 0;    // relevés whose latitude has the wrong length
};

// Nothing when cancelled.
std::optional<IrradiationValues> irradiationValues(const Table& t, const HeaderFieldTable& fields,
                                                   const HeaderDataFile& data, int model, bool heatLoad,
                                                   const ProgressReport& report = {});

}  // namespace kavro
