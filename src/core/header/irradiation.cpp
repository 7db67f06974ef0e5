/*
 * Computes radiation and heat load from latitude, slope and aspect, either for given angles or for
 * all relevés of a table. For a table, the header fields are picked by words in their names, each
 * record is read once over the span of those fields, and the latitude passes through
 * packedLatitude before irradiation evaluates the regression. Relevés without three usable values,
 * or with a refused latitude, keep a row of dashes. Results are stored by relevé ID, not by
 * display column.
 */
#include "core/header/irradiation.h"

#include <algorithm>
#include <cmath>

#include "core/header/header_fields.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr double kPi = 3.1415927;

struct Coefficients {
    double c0, c1, c2, c3, c4;
};

// The sines and cosines of latitude and slope, taken once per relevé.
struct Angles {
    double cosL, sinL, cosS, sinS;
};

Angles anglesOf(double l, double s) { return {std::cos(l), std::sin(l), std::cos(s), std::sin(s)}; }

// On level ground sinS is 0, so the aspect drops out and c0 + c1 * cosL remains: at latitude 0 the
// model 0 coefficients give -1.467 + 1.582 = 0.115.
double logModel(const Coefficients& k, const Angles& g, double a) {
    return k.c0 + k.c1 * g.cosL * g.cosS - k.c2 * std::cos(a) * g.sinS * g.sinL - k.c3 * g.sinL * g.sinS +
           k.c4 * std::sin(a) * g.sinS;
}

double radians(double degrees) { return kPi * degrees / 180; }

}  // namespace

std::optional<double> packedLatitude(std::string_view text) {
    const std::string t = trim(text);
    // Length and digits are checked first because the digits helper indexes the text and subtracts
    // '0' without checks of its own.
    if (t.size() != 6 && t.size() != 7) return std::nullopt;
    if (!std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const auto digits = [&](std::size_t from, std::size_t count) {
        int v = 0;
        for (std::size_t i = from; i < from + count; ++i) v = 10 * v + (t[i] - '0');
        return v;
    };
    // "0485020" has three degree digits and "485020" two; both give 48 + 50 / 60 + 20 / 3600,
    // about 48.839 degrees.
    const std::size_t d = t.size() == 6 ? 2 : 3;
    const int degrees = digits(0, d), minutes = digits(d, 2), seconds = digits(d + 2, 2);
    if (minutes >= 60 || seconds >= 60) return std::nullopt;
    // 900000 still passes as exactly 90 degrees, while 900001 is refused.
    if (degrees > 90 || (degrees == 90 && minutes + seconds > 0)) return std::nullopt;
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

std::string latitudeRefusal(std::string_view typed) {
    const std::string t = trim(typed);
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
    // so the 50 would become part of it.
    return std::string("Latitude: ") + (t.empty() ? std::string("nothing was typed") : "\"" + t + "\" is not accepted") +
           ".\rType the latitude packed as DDMMSS or DDDMMSS, digits only (485020 = 48\xB0" "50'20''): degrees up to 90, "
           "minutes and seconds below 60.";
}

Irradiation irradiation(double latitudeDegrees, double slopeDegrees, double aspectDegrees, int model) {
    const Angles g = anglesOf(radians(latitudeDegrees), radians(slopeDegrees));
    if (model == 2) {
        // Here the angle is 0 at aspect 180 (or 225 for heat load), the reverse of the folds
        // below, which is why the cosine term is added. Only the cosine is used, so angles above
        // 180 need no folding: 225 and 135 degrees give the same value.
        auto rad = [&](double a) {
            return 0.339 + 0.808 * g.cosL * g.cosS - 0.196 * g.sinL * g.sinS + 0.482 * std::cos(a) * g.sinS;
        };
        return {rad(radians(std::abs(aspectDegrees - 180))), rad(radians(std::abs(aspectDegrees - 225)))};
    }
    // Every model number other than 1 and 2 takes the second set, that of model 0.
    const Coefficients k = model == 1 ? Coefficients{-1.236, 1.350, 1.376, 0.331, 0.375}
                                      : Coefficients{-1.467, 1.582, 1.5, 0.262, 0.607};
    // Both folds map onto 0..180; the heat-load one keeps aspects 0 and 360 alike.
    const double radiationAspect = 180 - std::abs(aspectDegrees - 180);
    // Aspect 0 gives 180 - 225 = -45 and aspect 360 gives 180 - 135 = 45. The outer abs makes both
    // 45, which matters because logModel also uses the sine, whose sign would differ.
    const double heatAspect = std::abs(180 - std::abs(aspectDegrees - 225));
    return {logModel(k, g, radians(radiationAspect)), logModel(k, g, radians(heatAspect))};
}

bool hasIrradiationFields(const HeaderFieldTable& fields) {
    int count = 0;
    for (std::int32_t j = 1; j <= fields.fieldCount && static_cast<std::size_t>(j) < fields.fields.size(); ++j) {
        const std::string name = toUpperAscii(fields.fields[static_cast<std::size_t>(j)].name);
        for (const char* word : {"LATITUDE", "SLOPE", "ASPECT"}) count += name.find(word) != std::string::npos;
    }
    return count >= 3;
}

std::optional<IrradiationValues> irradiationValues(const Table& t, const HeaderFieldTable& fields,
                                                   const HeaderDataFile& data, int model, bool heatLoad,
                                                   const ProgressReport& report) {
    struct Role {
        std::int32_t start, width;
        bool latitude, aspect, slope;
    };
    std::vector<Role> roles;
    for (std::int32_t j = 1; j <= fields.fieldCount && static_cast<std::size_t>(j) < fields.fields.size(); ++j) {
        const std::string name = toUpperAscii(fields.fields[static_cast<std::size_t>(j)].name);
        const Role r{fields.fields[static_cast<std::size_t>(j)].start, fields.fieldLength(j),
                     name.find("LATITUDE") != std::string::npos, name.find("ASPECT") != std::string::npos,
                     name.find("SLOPE") != std::string::npos};
        if (r.latitude || r.aspect || r.slope) roles.push_back(r);
    }
    // One read per relevé spans every field used (fields read apart would
    // each cost a seek); a field without a place reads as blank.
    std::int32_t from = 0, to = 0;
    for (const Role& r : roles)
        if (r.start >= 1 && r.width >= 1) {
            // A from of 0 means no field placed yet. Fields at 11 (width 7) and 30 (width 3) give
            // from 11 and to 32: 22 bytes are read, and the second field sits at offset 19 of the
            // span.
            from = from == 0 ? r.start : std::min(from, r.start);
            to = std::max(to, r.start + r.width - 1);
        }
    const std::string blanks(static_cast<std::size_t>(std::max(to - from + 1, 0)), ' ');
    std::string span;
    IrradiationValues out;
    out.valuesById.assign(static_cast<std::size_t>(t.releveCount) + 1, "");
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        if (!reportProgress(report, j - 1, t.releveCount)) return std::nullopt;
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(j)].id;
        span = from >= 1 && id >= 1 ? data.bytesAt((id - 1) * data.stride() + from - 1, to - from + 1) : blanks;
        int k = 0;
        double latitude = 0, aspect = 0, slope = 0;
        for (const Role& r : roles) {
            const std::string_view text = r.start >= 1 && r.width >= 1
                                              ? std::string_view(span).substr(static_cast<std::size_t>(r.start - from),
                                                                              static_cast<std::size_t>(r.width))
                                              : std::string_view();
            // A blank latitude is not counted, so it leads to dashes rather than to a calculation
            // for the equator.
            if (r.latitude && !trim(text).empty()) {
                latitude = readLeadingNumber(text);
                ++k;
            }
            // Blank text reads as 0 and therefore counts as aspect or slope 0. A value of -1 or
            // lower does not count, which leaves the relevé without a result.
            if (r.aspect && (aspect = readLeadingNumber(text)) > -1) ++k;
            if (r.slope && (slope = readLeadingNumber(text)) > -1) ++k;
        }
        std::string value = "------";
        // Exactly three counted values are required; a fourth matching field with a usable value
        // also leaves the dashes.
        if (k == 3) {
            // The latitude as a number: a leading zero of DDDMMSS drops out.
            if (const auto degrees = packedLatitude(generalNumber(latitude))) {
                const Irradiation v = irradiation(*degrees, slope, aspect, model);
                value = formatNumber(heatLoad ? v.heatLoad : v.radiation, "0.000");
            } else {
                // Reached only when all three values were present, so relevés with a blank
                // latitude are not in this count.
                ++out.refusedLatitudes;
            }
        }
        // IDs outside 1..releveCount have no slot and are skipped; a slot that no relevé claims
        // stays empty.
        if (id >= 1 && static_cast<std::size_t>(id) < out.valuesById.size())
            out.valuesById[static_cast<std::size_t>(id)] = value;
    }
    return out;
}

}  // namespace kavro
