// The settings file: read at start, every line through the accessors the
// program uses (the cluster dialogs' lines as those dialogs read them),
// written back and read again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/app_state.h"
#include "core/app/classification/pcord_commands.h"
#include "core/app/classification/weighted_twinspan_commands.h"
#include "core/app/settings.h"
#include "support/scripted_platform.h"

using namespace kavro;
namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kavro-fuzz-settings-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(folder() / kSettingsFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ScriptedPlatform platform;
    AppState state;
    state.programFolder = folder().string();
    state.runFolder = folder().string();
    readSettingsFile(state, platform);
    for (const SettingSpec& spec : settingsTable()) {
        if (spec.type == SettingType::Whole) (void)settingWhole(state, spec.id);
        if (spec.type != SettingType::Text) (void)settingValue(state, spec.id);
    }
    (void)runningTotal(state, platform);
    // The cluster dialogs read their lines as they open.
    (void)storedPcOrdParams(state);
    (void)storedWeightedTwinspanParams(state);
    (void)openWeightedTwinspan(state, platform);
    if (!writeSettingsFile(state, platform)) std::abort();
    AppState again;
    again.programFolder = state.programFolder;
    again.runFolder = state.runFolder;
    readSettingsFile(again, platform);
    return 0;
}
