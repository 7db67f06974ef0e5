/*
 * Carries out the Options dialog's commands on the settings and the table. Confirming limits and
 * closing the dialog both change the state first and call vajicka last. Choosing the find function
 * only stores its setting.
 */
#include "core/app/options_commands.h"

#include "core/app/app_state.h"
#include "core/app/fidelity_commands.h"
#include "core/app/settings.h"
#include "core/app/table_commands.h"

namespace kavro {

namespace {

// A limit typed in its open range (low, high), rounded; nothing otherwise.
std::optional<std::int32_t> typedLimit(const std::string& text, double low, double high) {
    // The bounds themselves are refused, so 29999 and 1000001 admit 30000 up to 1000000. Written
    // as a negation, the test also turns away a NaN.
    const double value = settingNumber(text);
    if (!(value > low && value < high)) return std::nullopt;
    return wholeInRange(value, low, high);
}

}  // namespace

GuiRequest confirmTableLimits(AppState& state, Platform& platform, const TableLimitsParams& params) {
    platform.ui.setTopmost("Form57", false);
    const MsgResult answer = platform.ui.messageBox(
        "WARNING!!! The confirmation will close currently loaded table. Are you sure to continue?", MsgButtons::YesNo,
        MsgIcon::Exclamation, "Program Info");
    // Restored before the answer is looked at, so No leaves the dialog topmost too.
    platform.ui.setTopmost("Form57", true);
    if (answer != MsgResult::Yes) return {};
    Table& t = state.table;
    // Each limit stands alone: a refused text keeps the former limit, yet the other is still taken
    // and the table is still cleared.
    if (const auto releves = typedLimit(params.releves, 29999, 1000001)) {
        t.maxReleves = *releves;
        setSettingText(state, Setting::releveDimension, std::to_string(t.maxReleves));
    }
    if (const auto species = typedLimit(params.species, 4999, 15001)) {
        t.maxSpecies = *species;
        setSettingText(state, Setting::speciesDimension, std::to_string(t.maxSpecies));
    }
    // The dropped table takes its groups, header data and editing steps along.
    clearTable(state);
    state.tableModified = false;
    vajicka(state, platform);
    return {};
}

GuiRequest closeOptions(AppState& state, Platform& platform, const OptionsView& view) {
    applyOptionsView(state, view);
    nazevpole(state);
    vajicka(state, platform);
    return {};
}

GuiRequest chooseFindFunction(AppState& state, Platform&, int option) {
    // Any option other than 1 is stored as "0".
    setSettingText(state, Setting::findFunctionType, option == 1 ? "1" : "0");
    return {};
}

}  // namespace kavro
