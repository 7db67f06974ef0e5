// Check list: the list the settings name (its layout chosen by the first
// byte) read by the import manager for a small Cornell condensed table and
// by Full Species Names for the loaded table. A refused list leaves the
// program as it was.
#include "core/app/import/import_manager.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

namespace {
// A rejected list is taken out of the settings (and their file); nothing else may change.
Fingerprint withoutSettings(Fingerprint f) {
    f.settings.clear();
    std::erase_if(f.files, [](const auto& file) { return file.first.starts_with("program/"); });
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("checklist");
    static const CheckListLayout layouts[] = {
        {false, true, 5, 7, 26, false}, {false, false, 99, 7, 38, false},
        {true, true, 5, 7, 38, false},  {true, false, 5, 7, 38, false},
        {false, true, 5, 7, 26, true},
    };
    if (size == 0) return 0;
    const CheckListLayout& layout = layouts[data[0] % std::size(layouts)];
    const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        AppState state = scene.fresh();
        storeCheckListLayout(state, layout);
        setSettingText(state, Setting::checkListFile, scene.input("list.txt", list));
        setSettingText(state, Setting::importCcPercentages, "0");
        ScriptedPlatform ui;
        ui.fileAnswers = {scene.input("table.cc!", readFile(fixture("import/turboveg/cornell_multiline.cc!")))};
        const Fingerprint before = scene.fingerprint(state);
        ImportManager manager;
        openImportManager(manager, state, ui);
        for (int press = 0; press < 6 && !manager.finished; ++press) {
            const int step = manager.step;
            ui.messageAnswers = {MsgResult::Yes};
            importManagerNext(manager, state, ui);
            if (manager.step <= step && !manager.finished) break;
        }
        Scene::check(manager.finished, state, withoutSettings(before), withoutSettings(scene.fingerprint(state)));
    }
    {
        AppState state = scene.fresh();
        storeCheckListLayout(state, layout);
        setSettingText(state, Setting::checkListFile, scene.input("list.txt", list));
        ScriptedPlatform ui;
        const Fingerprint before = scene.fingerprint(state);
        const bool expanded = expandAbbreviations(state, ui);
        Scene::check(expanded, state, withoutSettings(before), withoutSettings(scene.fingerprint(state)));
    }
    return 0;
}
