// Header data from a comma-separated file: a refused file leaves the program
// (the header work files above all) as it was.
#include "core/app/import/import_table_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("header_csv");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    ui.fileAnswers = {scene.input("head.csv", std::string_view(reinterpret_cast<const char*>(data), size))};
    const Fingerprint before = scene.fingerprint(state);
    const bool accepted = importHeaderCsv(state, ui) == ImportOutcome::Imported;
    Scene::check(accepted, state, before, scene.fingerprint(state));
    return 0;
}
