// Header data of a loaded table from a structure and data file pair: the
// input is the structure file, a NUL byte, then the data file. The pair is
// chosen, tested and imported as the header data dialog does; a refused
// pair leaves the program as it was.
#include "core/app/import/import_xml_commands.h"
#include "import_scene.h"

using namespace kavro;
using namespace kavro::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene("header_pair");
    AppState state = scene.fresh();
    ScriptedPlatform ui;
    const auto parts = pieces(data, size, 2);
    scene.input("pair.str", parts[0]);
    const std::string exp = scene.input("pair.exp", parts.size() > 1 ? parts[1] : std::string_view());
    ui.fileAnswers = {exp};
    const Fingerprint before = scene.fingerprint(state);
    HeaderImportDialog dialog;
    continueHeaderImport(state, ui, dialog);
    testHeaderDialog(state, ui, dialog);
    if (!(scene.fingerprint(state) == before)) std::abort();  // choosing and testing change nothing
    const bool closed = continueHeaderImport(state, ui, dialog);
    const Fingerprint after = scene.fingerprint(state);
    // Only the header work files may change, and only when the import ran.
    Fingerprint same = after;
    same.files = before.files;
    if (!(same == before)) std::abort();
    if (!closed && !(after == before)) std::abort();
    return 0;
}
