/*
 * Works out potential irradiation and heat load, either for three typed numbers or for the relevés
 * of the table. The test changes no application state and stops at the first input it refuses.
 * Writing reads the header data work file, computes into a separate result and installs that in
 * the short headers only once it is there.
 */
#include "core/app/head/irradiation_commands.h"

#include "core/app/app_state.h"
#include "core/app/head/head_commands.h"
#include "core/app/table/work_files.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

void latitudeRefused(Platform& platform, const std::string& extra) {
    platform.ui.messageBox("Latitude has incorrect format!" + extra, MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
}

}  // namespace

std::optional<Irradiation> testIrradiation(Platform& platform, const IrradiationTestParams& params) {
    const auto latitude = packedLatitude(params.latitude);
    if (!latitude) {
        platform.ui.messageBox(latitudeRefusal(params.latitude), MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return std::nullopt;
    }
    // acceptNumber tells the user about a refusal itself, so here it only ends the test.
    const auto slope = acceptNumber(platform.ui, params.slope, NumberField("Slope (\xB0)", 0, 90));
    if (!slope) return std::nullopt;
    const auto aspect = acceptNumber(platform.ui, params.aspect, NumberField("Aspect (\xB0)", 0, 360));
    if (!aspect) return std::nullopt;
    return irradiation(*latitude, *slope, *aspect, params.model);
}

bool canWriteIrradiation(const AppState& state) { return hasIrradiationFields(state.headerFieldTable); }

void writeIrradiation(AppState& state, Platform& platform, const IrradiationWriteParams& params) {
    if (!canWriteIrradiation(state)) return;
    const auto data = HeaderDataFile::open(headerDataWorkFile(state));
    if (!data.ok()) {
        platform.ui.messageBox("The header data file cannot be read.", MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return;
    }
    std::optional<IrradiationValues> values;
    {
        // The inner block ends the progress scope before the short headers change and before the
        // latitude message.
        ProgressScope scope(platform.ui, "Irradiation and Heat Load");
        values = irradiationValues(state.table, state.headerFieldTable, *data.staged, params.model, params.heatLoad,
                                   scope.callback());
    }
    // Without a result the short headers stay as they were.
    if (!values) return;
    installShortHeaderValues(state, values->valuesById, false);
    // Refused latitudes do not stop the writing: the values are already installed, and the message
    // only counts the relevés concerned.
    if (values->refusedLatitudes > 0)
        latitudeRefused(platform, " Relev\xE9s marked ------: " + std::to_string(values->refusedLatitudes));
}

}  // namespace kavro
