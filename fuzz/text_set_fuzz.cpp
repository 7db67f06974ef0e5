// Table import from a text file set: the input is the text file (.TXT), a
// NUL byte, the relevé-number file (.TAB) and, after two more NUL bytes,
// the header structure and data side files when both are there. A refused
// set leaves the program as it was.
#include "core/app/import/import_table_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("text_set");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    const auto parts = pieces(data, size, 4);
    const std::string text = scene.input("set.TXT", parts[0]);
    if (parts.size() > 1) scene.input("set.tab", parts[1]);
    if (parts.size() > 3) {
        scene.input("set.str", parts[2]);
        scene.input("set.exp", parts[3]);
    }
    ui.fileAnswers = {text};
    const Fingerprint before = scene.fingerprint(state);
    bool accepted = false;
    if (const auto set = readTextTableSet(state, ui)) {
        if (!(scene.fingerprint(state) == before)) std::abort();  // reading the set changes nothing
        accepted = importTextTable(state, ui, *set, set->pending.coverValues) == ImportOutcome::Imported;
    }
    Scene::check(accepted, state, before, scene.fingerprint(state));
    return 0;
}
