// Synoptic table image: read whole and by its table type alone, then
// compared with the percentage constancy table of the loaded table. The
// comparison never changes the program.
#include "core/app/synoptic/synoptic_commands.h"
#include "core/synoptic/image_file.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("synoptic_image");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)readSynopticImage(bytes, true);
    const auto read = readSynopticImage(bytes);
    if (const auto* image = std::get_if<SynopticImage>(&read)) {
        if (image->names.size() != static_cast<std::size_t>(image->speciesCount) ||
            image->values.size() != static_cast<std::size_t>(image->speciesCount) * static_cast<std::size_t>(image->groupCount))
            std::abort();
    }
    AppState state = scene.fresh();
    state.view.synopticTableType = 1;
    ScriptedPlatform ui;
    const Fingerprint before = scene.fingerprint(state);
    (void)compareWithSynopticImage(state, ui, scene.input("image.txt", bytes));
    Scene::check(false, state, before, scene.fingerprint(state));
    return 0;
}
