// Compares a synoptic table with an image of one species in many groups, as
// Load Image and Compare does, in a fresh process, so that its time and peak
// memory (also under /usr/bin/time -v) can be read.
//
//   synoptic_image_compare TABLE GROUPS IMAGE_GROUPS
//
// opens TABLE, appends it to itself until it has GROUPS relevés (GROUPS 0
// keeps the table's own groups), makes every relevé a group of its own up to
// GROUPS, shows the constancy table and compares it with an image of its
// first shown species in IMAGE_GROUPS groups. Prints the time, the peak
// memory before and after and the size of the text for the clipboard (which
// keeps no copy here).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/model/table.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace {

using namespace kavro;
namespace fs = std::filesystem;

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::strlen(key) + 1, nullptr) / 1024.0;
    return 0;
}

// The scripted user interface, but the clipboard keeps only the size of
// its text, so that the peak is the comparison's own.
class SizeOnlyClipboard final : public UserInterface {
public:
    explicit SizeOnlyClipboard(ScriptedPlatform& s) : s_(s) {}
    std::size_t size = 0;

    MsgResult messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override {
        return s_.messageBox(text, buttons, icon, title);
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override {
        return s_.inputBox(prompt, title, defaultText);
    }
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override { return s_.fileDialog(request); }
    void setClipboardText(const std::string& text) override { size = text.size(); }
    std::string clipboardText() override { return {}; }
    void setHourglass(bool on) override { s_.setHourglass(on); }
    void showProgress(bool visible) override { s_.showProgress(visible); }
    void drawProgress(int percent, double fraction) override { s_.drawProgress(percent, fraction); }
    void beginLongWork(const std::string& caption) override { s_.beginLongWork(caption); }
    bool longWorkCancelled() override { return s_.longWorkCancelled(); }
    void endLongWork() override { s_.endLongWork(); }
    void setTopmost(const std::string& window, bool on) override { s_.setTopmost(window, on); }
    bool openUrl(const std::string& url) override { return s_.openUrl(url); }
    bool openLocalFile(const std::string& path, const std::string& anchor) override {
        return s_.openLocalFile(path, anchor);
    }

private:
    ScriptedPlatform& s_;
};

int usage() {
    std::fprintf(stderr, "usage: synoptic_image_compare TABLE GROUPS IMAGE_GROUPS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string table = argv[1];
    const long groups = std::atol(argv[2]);
    const long imageGroups = std::atol(argv[3]);
    if (groups < 0 || imageGroups < 1) return usage();
    const fs::path run = fs::temp_directory_path() / ("kavro-image-" + std::to_string(::getpid()));
    fs::create_directories(run);
    ScriptedPlatform platform;
    AppState state;
    state.runFolder = run.string();
    if (openTableFile(state, platform, table).status != LoadStatus::Loaded) {
        std::fprintf(stderr, "%s was not opened\n", table.c_str());
        return 1;
    }
    Table& t = state.table;
    while (t.releveCount < groups)
        if (appendTable(state, platform, table) != LoadStatus::Loaded) {
            std::fprintf(stderr, "%s was not appended\n", table.c_str());
            return 1;
        }
    if (groups > 0) {
        state.selectors.separatorHierarchy = false;
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            t.releveSeparatorLevels[static_cast<std::size_t>(c)] = c < groups ? 1 : 0;
    }
    toggleSynopticTable(state, 1);

    const fs::path image = run / "image.txt";
    {
        std::ofstream out(image, std::ios::binary);
        out << "Synoptic table image\r\nTable type: 1\r\nNo. of species: 1\r\nNo. of groups: " << imageGroups
            << "\r\n";
        const std::size_t first = 1;
        out << t.speciesRecords[first].name << "\r\n"
            << printNumber(t.speciesLayers[first]) << " \r\n";
        for (long k = 0; k < imageGroups; ++k) out << (k % 10) << "\n";
    }
    const double peakBefore = statusMegabytes("VmHWM:");
    const auto start = std::chrono::steady_clock::now();
    SizeOnlyClipboard ui(platform);
    Platform measured{ui, platform.platform().processes, platform.platform().locale, platform.platform().clock,
                      platform.platform().errors};
    const std::optional<double> similarity = compareWithSynopticImage(state, measured, image.string());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d relevés, %lld bytes of image; compare %.2f s; peak %.0f MB before, %.0f MB after; clipboard "
                "%.1f MB; similarity %s\n",
                t.releveCount, static_cast<long long>(fs::file_size(image)), seconds, peakBefore,
                statusMegabytes("VmHWM:"), static_cast<double>(ui.size) / 1e6,
                similarity ? generalNumber(*similarity).c_str() : "none");
    if (!platform.messages.empty()) std::printf("last message: %s\n", platform.lastMessage().c_str());
    fs::remove_all(run);
    return 0;
}
