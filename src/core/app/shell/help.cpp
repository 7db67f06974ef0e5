/*
 * Carries out the Help menu items and gathers the values of the Program Info window. The table
 * kPages ties an item number to a setting and to either a manual page or a web address;
 * openHelpPage tries the web address first and turns to the manual only when there is none. The
 * manual is looked for on disk, relative to the program file, at each opening. A page that cannot
 * be found or shown ends in a message box, while the functions that open a dialog only return a
 * GuiRequest naming it.
 */
#include "core/app/shell/help.h"

#include <ctime>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"
#include "core/synoptic/groups.h"

namespace kavro {

namespace {

// Each row of the table sets either manualPage or builtIn and leaves the other nullptr; the two
// lookups below tell the kinds of item apart by that.
struct Page {
    int index;
    Setting setting;
    const char* manualPage;  // nullptr: a web page of an outside program
    const char* anchor;
    const char* builtIn;     // the web page's address
};

// The manual page of each item, or the built-in address of an outside
// program's home page. A settings line that is not empty overrides either.
constexpr Page kPages[] = {
    {0, Setting::mainWebPage, "index.html", "", nullptr},
    {21, Setting::mainWebPage, "index.html", "", nullptr},
    {1, Setting::helpContentsPage, "index.html", "contents", nullptr},
    {2, Setting::mouseHelpPage, "mouse.html", "mouse", nullptr},
    {10, Setting::fidelityInfoPage, "fidelity.html", "fidelity", nullptr},
    {22, Setting::turbovegPage, nullptr, "", "https://www.synbiosys.alterra.nl/turboveg/"},
    {23, Setting::dmapPage, nullptr, "", "https://www.dmap.co.uk/"},
    {24, Setting::pcOrdPage, nullptr, "", "https://www.wildblueberrymedia.net/pcord"},
    {25, Setting::mulvaPage, "programs.html", "mulva", nullptr},
};

// The pointer leads into the static table and stays valid for the whole run. A number without a
// row, such as 19, gives nullptr.
const Page* findPage(int index) {
    for (const Page& page : kPages)
        if (page.index == index) return &page;
    return nullptr;
}

constexpr int kUpdateItem = 19;

// Where the installed program keeps the manual, from its bin folder.
constexpr const char* kInstalledManual = "../share/kavro/manual";
constexpr const char* kBuildManual = "manual";

// With the error_code overload a missing or unreadable folder does not throw; it counts as not
// holding the manual.
bool holdsManual(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "index.html", error);
}

std::string localDateTime(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

// An empty result means either that the item has no row or that it shows a manual page and its
// setting is empty. openHelpPage settles which by asking helpManualPage next.
std::string helpPageAddress(const AppState& state, int index) {
    const Page* page = findPage(index);
    if (!page) return {};
    const std::string configured = trim(settingText(state, page->setting));
    if (!configured.empty()) return configured;
    return page->builtIn ? std::string(page->builtIn) : std::string();
}

// Reads only the table, not the settings, so a caller that honours a configured address must ask
// helpPageAddress first.
std::optional<ManualPage> helpManualPage(int index) {
    const Page* page = findPage(index);
    if (!page || !page->manualPage) return std::nullopt;
    return ManualPage{page->manualPage, page->anchor};
}

// Tries the build tree before the installation. For /opt/bin/kavro the candidates are
// /opt/bin/manual and then /opt/share/kavro/manual, the ".." being resolved in the text of the
// path alone, without following links.
std::string manualFolder(const std::string& programFile) {
    if (programFile.empty()) return {};
    const std::filesystem::path folder = std::filesystem::path(programFile).parent_path();
    for (const char* relative : {kBuildManual, kInstalledManual}) {
        const std::filesystem::path candidate = (folder / relative).lexically_normal();
        if (holdsManual(candidate)) return candidate.string();
    }
    return {};
}

void openManual(const AppState& state, Platform& platform, const ManualPage& page) {
    const std::string folder = manualFolder(state.shell.programFile);
    if (folder.empty()) {
        std::string text = "The manual was not found.";
        // Without a program file there is no folder to derive the installed path from, so the
        // message stays at its first sentence.
        if (!state.shell.programFile.empty()) {
            const std::filesystem::path installed =
                (std::filesystem::path(state.shell.programFile).parent_path() / kInstalledManual / "index.html")
                    .lexically_normal();
            text += "\rIt is installed with the program as\r" + utf8ToCp1250(installed.string());
        }
        platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Information, "KAVRO Manual");
        return;
    }
    const std::string file = (std::filesystem::path(folder) / page.page).string();
    if (platform.ui.openLocalFile(file, page.anchor)) return;
    platform.ui.messageBox("No program to show the manual could be started.\rThe manual is the file\r" +
                               utf8ToCp1250(file) + "\rOpen it in a web browser.",
                           MsgButtons::Ok, MsgIcon::Information, "KAVRO Manual");
}

GuiRequest openHelpPage(AppState& state, Platform& platform, int item) {
    // The update item has no row in kPages and must be caught before the lookups, which would find
    // nothing and show nothing.
    if (item == kUpdateItem) {
        platform.ui.messageBox(
            "KAVRO does not update itself and downloads nothing.\rTo update it, get the new version of its source "
            "and build it again in the source folder: bash scripts/run.sh",
            MsgButtons::Ok, MsgIcon::Information, "Quick KAVRO Update");
        return {};
    }
    const std::string address = helpPageAddress(state, item);
    // A web address settles the item even if no browser starts: the user gets the address to copy,
    // and the manual is not opened in its place.
    if (!address.empty()) {
        if (!platform.ui.openUrl(address))
            platform.ui.messageBox("No web browser could be started to show\r" + address, MsgButtons::Ok,
                                   MsgIcon::Information, "KAVRO");
        return {};
    }
    if (const auto page = helpManualPage(item)) openManual(state, platform, *page);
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

// Calls the overload that takes a table and a cut, not itself. The cut carries the hierarchy
// switch and the current separator level, so both must be set before the call.
void numberReleveGroups(AppState& state) {
    numberReleveGroups(state.table, GroupCut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()});
}

// For example, 7500 seconds give 7500 / 3600 = 2 hours and (7500 % 3600) / 60 = 5 minutes, padded
// to two digits as 2:05 h.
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
        // Both installed fields are set together; when the clock has no time for the folder, the
        // text keeps its default and installedTime stays empty.
        if (const auto changed = platform.clock.fileModified(folder)) {
            info.installedTime = *changed;
            info.installed = localDateTime(*changed);
        }
    }
    info.releveLimit = std::to_string(state.table.maxReleves);
    info.speciesLimit = std::to_string(state.table.maxSpecies);
    // A userTime setting that is not a number leaves the default text, and the running total is
    // then not computed at all.
    if (settingIsNumber(settingText(state, Setting::userTime)))
        info.totalRunningTime = runningTimeHours(runningTotal(state, platform));
    return info;
}

}  // namespace kavro
