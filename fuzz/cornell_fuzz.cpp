// Cornell condensed table through the import manager: the file test, the
// steps without a check list and header files, and the import. A file
// refused at any step leaves the program as it was.
#include "core/app/import/import_manager.h"
#include "core/app/settings.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("cornell");
    AppState state = scene.fresh();
    setSettingText(state, Setting::checkListFile, "");
    // The file test sets the wizard's scale back to percentages: it is the wizard's choice, not the file's.
    setSettingText(state, Setting::importCcPercentages, "0");
    ScriptedPlatform ui;
    ui.fileAnswers = {scene.input("table.cc!", std::string_view(reinterpret_cast<const char*>(data), size))};
    const Fingerprint before = scene.fingerprint(state);
    ImportManager manager;
    openImportManager(manager, state, ui);
    for (int press = 0; press < 6 && !manager.finished; ++press) {
        const int step = manager.step;
        ui.messageAnswers = {MsgResult::Yes};
        importManagerNext(manager, state, ui);
        if (manager.step <= step && !manager.finished) break;  // refused: back at a step
    }
    if (std::getenv("KAVRO_FUZZ_VERBOSE"))
        for (const auto& m : ui.messages) std::fprintf(stderr, "step %d: %s\n", manager.step, m.text.c_str());
    Scene::check(manager.finished, state, before, scene.fingerprint(state));
    return 0;
}
