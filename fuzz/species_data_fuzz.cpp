// Species data from a text info file, in data mode and, by the first byte,
// in colour mode: a refused file leaves the program as it was.
#include "core/app/import/import_table_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("species_data");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    SpeciesDataParams p;
    p.path = scene.input("info.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    p.nameRange = {1, 12};
    p.valueRange = {14, 20};
    if (size > 0 && (data[0] & 1)) {
        p.colourMode = true;
        p.value = "1";
        p.paintColour = 3;
    }
    const Fingerprint before = scene.fingerprint(state);
    const bool accepted = importSpeciesData(state, ui, p) == ImportOutcome::Imported;
    Scene::check(accepted, state, before, scene.fingerprint(state));
    return 0;
}
