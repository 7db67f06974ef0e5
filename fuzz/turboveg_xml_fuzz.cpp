// TURBOVEG XML: the table import and, when it is taken, Finish of the
// header-field dialog with the fields it offers. A refused file leaves the
// program as it was.
#include "core/app/import/import_xml_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("turboveg_xml");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    ui.fileAnswers = {scene.input("table.xml", std::string_view(reinterpret_cast<const char*>(data), size))};
    const Fingerprint before = scene.fingerprint(state);
    const XmlImportSession session = importTurbovegXml(state, ui);
    Scene::check(session.imported, state, before, scene.fingerprint(state));
    if (session.imported) {
        const Fingerprint imported = scene.fingerprint(state);
        const bool written = finishXmlHeaders(state, ui, session);
        Scene::check(written, state, imported, scene.fingerprint(state));
    }
    return 0;
}
