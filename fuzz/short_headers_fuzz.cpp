// Short headers from a text file (relevé number and value on each line): a
// refused file leaves the program as it was.
#include "core/app/import/import_table_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("short_headers");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    ShortHeaderParams p;
    p.path = scene.input("short.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    const Fingerprint before = scene.fingerprint(state);
    const bool accepted = importShortHeaders(state, ui, p) == ImportOutcome::Imported;
    Scene::check(accepted, state, before, scene.fingerprint(state));
    return 0;
}
