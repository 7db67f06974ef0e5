/*
 * Makes "." the decimal separator of this process when the locale reports another single
 * character, and later puts the found character back. checkDecimalSeparator looks up the
 * remembered answer first, then leaves quietly, switches without a question or asks the user. The
 * outcome goes into the shell state only; nothing here writes the settings file. A successful
 * switch also records the old character and a flag in AppState, and restoreDecimalSeparator
 * depends on both.
 */
#include "core/app/options/decimal_separator.h"

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kAnswerDeclined = "1";
constexpr const char* kAnswerAccepted = "2";

// Line 74 of the settings file, read before the settings themselves are.
std::string storedAnswer(const AppState& state) {
    const auto bytes = readWholeFile(settingsFilePath(state));
    if (!bytes) return {};
    const auto lines = splitTextLines(*bytes);
    const auto number = static_cast<std::size_t>(Setting::decimalSeparatorTested);
    if (lines.size() < number) return {};
    const std::string& current = lines[number - 1];
    const auto pos = current.find("::");
    // A line such as "label::2" gives "2"; a line without "::" is taken whole.
    return trim(pos == std::string::npos ? current : current.substr(pos + 2));
}

bool switchToPoint(AppState& state, Platform& platform, char found) {
    platform.locale.setDecimalSeparator('.');
    // Reads the separator back to learn whether the change took effect. The flag is set only after
    // that, so a failed switch leaves nothing to restore.
    if (platform.locale.decimalSeparator() != '.') return false;
    state.decimalSeparatorChanged = true;
    state.previousDecimalSeparator = found;
    return true;
}

void tellFailure(Platform& platform) {
    platform.ui.messageBox(
        "The operation was not successful!!! Please change decimal separator to '.' manually in your "
        "WINDOWS system.",
        MsgButtons::Ok, MsgIcon::Information, "KAVRO");
}

}  // namespace

void checkDecimalSeparator(AppState& state, Platform& platform) {
    const char found = platform.locale.decimalSeparator();
    // A separator of two or more characters (reported as NUL) cannot be
    // shown in the question nor set back later: nothing is asked.
    if (found == '\0') return;
    const std::string shown = trim(std::string(1, found));
    if (shown == ".") return;

    const std::string answer = storedAnswer(state);
    if (settingNumber(answer) == 1.0) return;
    if (settingNumber(answer) == 2.0) {
        // Accepted before: this process is switched again without asking.
        if (!switchToPoint(state, platform, found)) {
            tellFailure(platform);
            // Replaces the remembered "2", so that once the settings are saved a later start
            // returns at the check for 1 instead of failing again.
            state.shell.decimalSeparatorAnswer = kAnswerDeclined;
        }
        return;
    }

    const MsgResult reply = platform.ui.messageBox(
        "The decimal character in your WINDOWS system is unexpected: '" + shown + "'.\r"
        "The communication with external programs and some exports can be\r"
        "incorrect. The program will change the decimal separator into '.'.\r"
        "\r"
        "Do you want to finish this system change?\r",
        MsgButtons::YesNo, MsgIcon::Information, "KAVRO");
    if (reply != MsgResult::Yes) {
        state.shell.decimalSeparatorAnswer = kAnswerDeclined;
        return;
    }
    if (switchToPoint(state, platform, found)) {
        platform.ui.messageBox(
            "The operation was successful. WINDOWS system is using '.' decimal separator now.\r"
            "After program finishing the previous decimal character will be used.",
            MsgButtons::Ok, MsgIcon::Information, "KAVRO");
        state.shell.decimalSeparatorAnswer = kAnswerAccepted;
    } else {
        tellFailure(platform);
        state.shell.decimalSeparatorAnswer = kAnswerDeclined;
    }
}

void restoreDecimalSeparator(AppState& state, Platform& platform) {
    if (!state.decimalSeparatorChanged) return;
    platform.locale.setDecimalSeparator(state.previousDecimalSeparator);
    // Clearing the flag makes a second call do nothing.
    state.decimalSeparatorChanged = false;
}

}  // namespace kavro
