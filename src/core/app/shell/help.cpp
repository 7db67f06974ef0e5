#include "core/app/shell/help.h"

#include <ctime>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

struct Page {
    int index;
    Setting setting;
    const char* builtIn;
};

// Built-in addresses, used while the settings line is empty.
constexpr Page kPages[] = {
    {0, Setting::mainWebPage, "https://kavro.example.org/"},
    {21, Setting::mainWebPage, "https://kavro.example.org/"},
    {1, Setting::helpContentsPage, "https://kavro.example.org/manual/"},
    {2, Setting::mouseHelpPage, "https://kavro.example.org/manual/mouse.html"},
    {10, Setting::fidelityInfoPage, "https://kavro.example.org/manual/fidelity.html#fidelity"},
    {19, Setting::downloadPage, "https://kavro.example.org/download/"},
    {22, Setting::turbovegPage, "https://www.synbiosys.alterra.nl/turboveg/"},
    {23, Setting::dmapPage, "https://www.dmap.co.uk/"},
    {24, Setting::pcOrdPage, "https://www.wildblueberrymedia.net/pcord"},
    {25, Setting::mulvaPage, "https://kavro.example.org/links/mulva.html"},
};

std::string localDateTime(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::string helpPageAddress(const AppState& state, int index) {
    for (const Page& page : kPages) {
        if (page.index != index) continue;
        const std::string configured = trim(settingText(state, page.setting));
        return configured.empty() ? std::string(page.builtIn) : configured;
    }
    return {};
}

GuiRequest openHelpPage(AppState& state, Platform& platform, int item) {
    const std::string address = helpPageAddress(state, item);
    if (!address.empty()) platform.ui.openUrl(address);
    return {};
}

GuiRequest showProgramInfo(AppState&, Platform&) {
    GuiRequest request;
    request.dialog = "ProgramInfoDialog";
    return request;
}

GuiRequest showFidelityTest(AppState&, Platform&) {
    GuiRequest request;
    request.dialog = "FidelityMeasureTestDialog";
    return request;
}

GuiRequest advancedFidelityTest(AppState& state, Platform&) {
    numberReleveGroups(state);
    return {};
}

void numberReleveGroups(AppState& state) {
    Table& table = state.table;
    const bool hierarchy = state.selectors.separatorHierarchy;
    const int level = state.currentSeparatorLevel();
    std::int32_t group = 1;
    for (std::int32_t j = 1; j <= table.releveCount; ++j) {
        table.releveGroupNumbers[static_cast<std::size_t>(j)] = group;
        const int s = table.releveSeparatorLevels[static_cast<std::size_t>(j)];
        if (s > 0 && (!hierarchy || s <= level)) ++group;
    }
}

std::string runningTimeHours(double seconds) {
    const std::int64_t hours = static_cast<std::int64_t>(seconds) / 3600;
    const std::int64_t minutes = (static_cast<std::int64_t>(roundHalfEven(seconds)) % 3600) / 60;
    return printNumber(static_cast<double>(hours)) + ":" + formatNumber(static_cast<double>(minutes), "00") + " h";
}

ProgramInfo programInformation(AppState& state, Platform& platform) {
    ProgramInfo info;
    info.version = printNumber(KAVRO_VERSION_MAJOR) + "." + printNumber(KAVRO_VERSION_MINOR) + "." +
                   printNumber(KAVRO_VERSION_PATCH);
    if (!state.shell.programFile.empty()) {
        const std::string folder = std::filesystem::path(state.shell.programFile).parent_path().string();
        if (const auto changed = platform.clock.fileModified(folder)) {
            info.installedTime = *changed;
            info.installed = localDateTime(*changed);
        }
    }
    info.releveLimit = std::to_string(state.table.maxReleves);
    info.speciesLimit = std::to_string(state.table.maxSpecies);
    if (settingIsNumber(settingText(state, Setting::userTime)))
        info.totalRunningTime = runningTimeHours(runningTotal(state, platform));
    return info;
}

}  // namespace kavro
