/*
 * Runs the fidelity core on four typed counts. Opening the dialog empties the clipboard, fills the
 * boxes from the settings and calculates once through uuu, which checks, computes, stores the
 * counts and adds a line to the clipboard.
 */
#include "core/stats/fidelity_test_dialog.h"

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/stats/fidelity.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {
constexpr Setting kCountLines[4] = {Setting::fidelityTestN, Setting::fidelityTestNp, Setting::fidelityTestSmallN,
                                    Setting::fidelityTestSmallNp};
}

FidelityTestDialog openFidelityTest(AppState& state, Platform& platform) {
    FidelityTestDialog dialog;
    dialog.measureCaption = state.fidelityButtonCaption;
    platform.ui.setClipboardText("");
    for (int i = 0; i < 4; ++i) {
        const std::string& line = settingText(state, kCountLines[i]);
        // A stored count of 0 or less leaves the box at its default.
        if (Val(line) > 0) dialog.counts[static_cast<std::size_t>(i)] = line;
    }
    uuu(state, platform, dialog);
    return dialog;
}

bool uuu(AppState& state, Platform& platform, FidelityTestDialog& dialog) {
    const double N = Val(dialog.counts[0]);
    const double Np = Val(dialog.counts[1]);
    const double n = Val(dialog.counts[2]);
    const double np = Val(dialog.counts[3]);
    // No cell of the 2 x 2 table may be negative, and some relevés must lie outside the group. N =
    // 100, Np = 60, n = 50, np = 5 is refused: 45 occurrences do not fit into 40 relevés. A
    // refusal leaves the settings, the shown value and the clipboard as they were.
    if (Np >= N || n < np || Np < np || n > N || N - Np < n - np) {
        platform.ui.messageBox("Values are not correct!!!", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    }

    // Standardisation A and no Fisher inputs, whatever the Options hold.
    FidelityWork work;
    const FidelityValue value = uvalue(N, Np, n, np, kStandardisationA, fidelitySettings(state), work, nullptr);
    state.fidelityWork = work;
    dialog.valueText = value ? formatNumber(*value, "0.000") : kNoFidelityValueText;

    const double counts[4] = {N, Np, n, np};
    for (int i = 0; i < 4; ++i)
        setSettingNumber(state, kCountLines[i], counts[i]);

    const std::string line = "N = " + generalNumber(N) + "; Np = " + generalNumber(Np) + "; n = " +
                             generalNumber(n) + "; np = " + generalNumber(np) + "; FIDELITY = " + dialog.valueText +
                             "\r";
    // The text is read back first, so earlier lines stay in front of the new one.
    platform.ui.setClipboardText(platform.ui.clipboardText() + line);
    return true;
}

}  // namespace kavro
